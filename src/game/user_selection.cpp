/*
 * Runs the choice panels met during a level (dress, report, showroom, car, jewellery, groceries,
 * tiger, land) with one shared closing. Opening a panel or making a choice sets a mode flag; a
 * tap, a timer or the last step then leads to startDone. The Done routine hides the sub-panel,
 * applies the mode's effect, waits a second and hands over to the next checkpoint. The flags are
 * tested in a fixed order, so the flow counts on one mode at a time. A second component shows the
 * saved tiger at start and then removes itself.
 */
#include "game/user_selection.h"

#include <fmt/format.h>

#include <stdexcept>

#include "actors/player_manager.h"
#include "game/game_manager.h"
#include "game/saved_ints.h"
#include "game/score_manager.h"
#include "game/sound_manager.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/material/material.h"
#include "platform/render_data/mesh_renderer.h"
#include "platform/settings/settings_store.h"

namespace hs {

void UserSelection::Report::Reflect(Reflector<Report>& r) {
  r.field("reportStatement", &Report::reportStatement)
      .field("item", &Report::item)
      .field("view", &Report::view);
}

void UserSelection::Tiger::Reflect(Reflector<Tiger>& r) {
  r.field("price", &Tiger::price).field("image", &Tiger::image);
}

void UserSelection::Reflect(Reflector<UserSelection>& r) {
  r.field("nextCheckpoint", &UserSelection::nextCheckpoint)
      .field("prevDressNum", &UserSelection::prevDressNum)
      .field("nextDressNum", &UserSelection::nextDressNum)
      .field("changeDress", &UserSelection::changeDress)
      .field("report", &UserSelection::report)
      .field("reportImage", &UserSelection::reportImage)
      .field("reportText", &UserSelection::reportText)
      .field("reportButton", &UserSelection::reportButton)
      .field("reportInfo", &UserSelection::reportInfo)
      .field("carNum", &UserSelection::carNum)
      .field("showroom", &UserSelection::showroom)
      .field("car", &UserSelection::car)
      .field("showroomInfo", &UserSelection::showroomInfo)
      .field("carInfo", &UserSelection::carInfo)
      .field("carPrice", &UserSelection::carPrice)
      .field("carPriceText", &UserSelection::carPriceText)
      .field("jewelry", &UserSelection::jewelry)
      .field("necklace", &UserSelection::necklace)
      .field("bracelet", &UserSelection::bracelet)
      .field("jewelryItems", &UserSelection::jewelryItems)
      .field("jewelryText", &UserSelection::jewelryText)
      .field("jewelryItem", &UserSelection::jewelryItem)
      .field("necklaceImage", &UserSelection::necklaceImage)
      .field("braceletImage", &UserSelection::braceletImage)
      .field("necklaceWorn", &UserSelection::necklaceWorn)
      .field("necklaceMaterial", &UserSelection::necklaceMaterial)
      .field("braceletWorn", &UserSelection::braceletWorn)
      .field("braceletMaterial", &UserSelection::braceletMaterial)
      .field("grocery", &UserSelection::grocery)
      .field("groceryItems", &UserSelection::groceryItems)
      .field("groceryBuy", &UserSelection::groceryBuy)
      .field("groceryBill", &UserSelection::groceryBill)
      .field("tiger", &UserSelection::tiger)
      .field("tigerNum", &UserSelection::tigerNum)
      .field("tigerPrice", &UserSelection::tigerPrice)
      .field("tigerImage", &UserSelection::tigerImage)
      .field("tigerNext", &UserSelection::tigerNext)
      .field("tigerPrev", &UserSelection::tigerPrev)
      .field("tigerPriceText", &UserSelection::tigerPriceText)
      .field("tigers", &UserSelection::tigers)
      .field("land", &UserSelection::land)
      .field("landCamera", &UserSelection::landCamera)
      .field("landPrice", &UserSelection::landPrice)
      .field("landPriceText", &UserSelection::landPriceText)
      .field("landBought", &UserSelection::landBought)
      .op("ReportShow", &UserSelection::ReportShow)
      .op("ShowroomInfo", &UserSelection::ShowroomInfo)
      .op("CarInfo", &UserSelection::CarInfo)
      .op("JewelryShow", &UserSelection::JewelryShow)
      .op("GroceryShow", &UserSelection::GroceryShow)
      .op("TigerInfo", &UserSelection::TigerInfo)
      .op("LandShow", &UserSelection::LandShow)
      .op("ChangeDress", &UserSelection::ChangeDress)
      .op("NextReport", &UserSelection::NextReport)
      .op("SelectJewelry", &UserSelection::SelectJewelry)
      .op("TigerNext", &UserSelection::TigerNext)
      .op("TigerPrev", &UserSelection::TigerPrev)
      .op("Okay", &UserSelection::Okay)
      .op("Bought", &UserSelection::Bought)
      .check(&UserSelection::ValidateContent);
}
HS_DEFINE_COMPONENT(UserSelection)

void UserSelection::ValidateContent(Diagnostics& d) const {
  // Each item button passes its index into the worn item's looks, so the two come in pairs.
  const auto checkLooks = [&](const Handle<SceneObject>& worn,
                              const std::vector<Handle<Material>>& looks, const char* field) {
    // An unassigned worn item needs no looks, and spare looks are allowed. Four buttons with three
    // looks is an error, because the fourth index would have no material.
    if (!worn || looks.size() >= jewelryItem.size()) return;
    auto at = d.at(std::string(".") + field);
    d.error(fmt::format("{} jewelryItem buttons but {} looks", jewelryItem.size(), looks.size()));
  };
  checkLooks(necklaceWorn, necklaceMaterial, "necklaceMaterial");
  checkLooks(braceletWorn, braceletMaterial, "braceletMaterial");
}

namespace {

constexpr float kThanksShownSeconds = 1.5f;

// Throws instead of returning null, so callers use the reference unchecked. Code that can do
// without the manager tests GameManager::Instance itself.
GameManager& game() {
  if (!GameManager::Instance) throw std::runtime_error("there is no GameManager in the scene");
  return *GameManager::Instance;
}

// The player handle has to be set before this is called, which is why OnStarted tests it first.
PlayerManager& playerOf(GameManager& gm) {
  SceneObject& player = *gm.player;
  if (PlayerManager* p = player.getComponent<PlayerManager>()) return *p;
  throw std::runtime_error(fmt::format("player '{}' has no PlayerManager", player.path()));
}

// The current level's entry of the player's dress table, or null after an error.
int* levelDress(PlayerManager& player, int level) {
  // Hands out the address of the vector's own element, so a write through it changes the table.
  // The pointer holds only until the vector is resized.
  if (level >= 0 && static_cast<size_t>(level) < player.texture_Num.size())
    return &player.texture_Num[static_cast<size_t>(level)];
  Log::error(fmt::format("'{}': texture_Num has no entry for level index {} ({} given)",
                         player.object().path(), level, player.texture_Num.size()));
  return nullptr;
}

void setJoystickCanvasOrder(GameManager& gm, int order) {
  // The joystick may be hidden while its canvas is reordered.
  if (!gm.joystick) return;
  if (Canvas* canvas = gm.joystick->getComponentInParent<Canvas>(true))
    canvas->sortingOrder = order;
}

// Null is accepted, so objects left unassigned in content are skipped and the rest of the flow
// still runs.
void show(SceneObject* o, bool active) {
  if (o) o->setActive(active);
}
template <class C>
void show(const Handle<C>& c, bool active) {
  // Switches the whole object that carries the component, not the component alone.
  if (c) c->object().setActive(active);
}
void setText(const Handle<Text>& t, std::string text) {
  if (t) t->text = std::move(text);
}

void coinsShown() {
  if (ScoreManager::Instance) ScoreManager::Instance->ShowCoins();
}

}  // namespace

void UserSelection::OnStarted() {
  GameManager& gm = game();
  // Without a player there is no dress table to read, and prevDressNum keeps the number it has.
  if (!gm.player) return;
  if (int* dress = levelDress(playerOf(gm), gm.levelID)) prevDressNum = *dress;
}

// The panel sits on the popup canvas, which every opening brings up with it.
void UserSelection::showPanel() {
  object().setActive(true);
  SceneObject* parent = object().parent();
  if (!parent) return;
  // The canvas may be off at this point, since hidePanel switches it off, so the search has to
  // find inactive ones too.
  if (Canvas* canvas = parent->getComponentInParent<Canvas>(true)) canvas->object().setActive(true);
}

void UserSelection::hidePanel() {
  object().setActive(false);
  SceneObject* parent = object().parent();
  Canvas* canvas = parent ? parent->getComponentInParent<Canvas>(true) : nullptr;
  if (!canvas) return;
  // Another popup on the same canvas keeps it up; its backdrop alone does not.
  const auto& children = canvas->object().transform().children();
  // Child 0 is the backdrop, so the search starts at 1. The panel itself was switched off above
  // and therefore cannot keep its own canvas up.
  for (size_t i = 1; i < children.size(); ++i)
    if (children[i]->object().activeSelf()) return;
  canvas->object().setActive(false);
}

// ---- dress -------------------------------------------------------------------------------

void UserSelection::ChangeDress(int itemNumber) {
  // Each choice is tried on at once: the level's table entry is written, then the player is told
  // to change. Calling this again simply replaces the last choice, and applyMode later uses the
  // final one.
  GameManager& gm = game();
  PlayerManager& player = playerOf(gm);
  nextDressNum = itemNumber;
  if (int* dress = levelDress(player, gm.levelID)) *dress = nextDressNum;
  player.DressChange();
  changeDress = true;
}

void UserSelection::Okay() {
  if (changeDress) {
    GameManager& gm = game();
    if (int* dress = levelDress(playerOf(gm), gm.levelID)) *dress = prevDressNum;
  }
  startDone();
}

// ---- report pages ------------------------------------------------------------------------

void UserSelection::ReportShow() {
  showPanel();
  GameManager& gm = game();
  // The count is the index of the page to open and moves on by one at the end, so afterwards the
  // open page is count - 1.
  const int page = gm.count;
  if (page < 0 || static_cast<size_t>(page) >= reportInfo.size()) {
    // Nothing to read: close as the last page would, so the level is not stuck behind it.
    Log::error(fmt::format("'{}': report page {} asked for, {} in reportInfo", object().path(),
                           page, reportInfo.size()));
    // Set before closing, because the report branch of applyMode is what brings the main camera,
    // the GUI and the coins back.
    report = true;
    startDone();
    return;
  }
  const Report& shown = reportInfo[static_cast<size_t>(page)];
  for (const auto& item : shown.item) {
    if (item)
      item->setActive(true);
    else
      Log::warning(fmt::format("'{}': report page {} has an empty item", object().path(), page));
  }
  // The page's view takes over from the main camera, which stays off from page to page until
  // applyMode switches it on.
  show(gm.MainCamera.get(), false);
  show(shown.view.get(), true);
  setText(reportText, shown.reportStatement);
  show(reportImage, true);
  show(reportButton, true);
  gm.count = page + 1;
}

void UserSelection::NextReport() {
  if (doneRunning_) return;
  startRoutine(nextReportPage());
}

void UserSelection::hideReportPage(int page) {
  // A page out of range is ignored: a count of 0 asks for page -1, and nothing is hidden.
  if (page < 0 || static_cast<size_t>(page) >= reportInfo.size()) return;
  const Report& shown = reportInfo[static_cast<size_t>(page)];
  for (const auto& item : shown.item) show(item.get(), false);
  show(shown.view.get(), false);
}

// With three pages, leaving page 0 finds the count at 1: page 0 is hidden after half a second and
// page 1 opens. Leaving page 2 finds it at 3, which is not below the size, so the closing starts
// instead.
Routine UserSelection::nextReportPage() {
  report = true;
  show(reportImage, false);
  show(reportButton, false);
  setText(reportText, "");
  co_await WaitSeconds{0.5f};
  // Fetched after the wait, so no reference to the manager is carried across the suspension.
  GameManager& gm = game();
  hideReportPage(gm.count - 1);
  if (gm.count >= 0 && static_cast<size_t>(gm.count) < reportInfo.size())
    ReportShow();
  else
    startDone();
}

// ---- showroom and car --------------------------------------------------------------------

void UserSelection::ShowroomInfo() {
  showPanel();
  if (GameManager::Instance) show(GameManager::Instance->carPanel, true);
  show(showroomInfo, true);
  showroom = true;
  // The showroom closes by itself: Okay is called by name after three seconds, without a tap.
  invoke("Okay", 3.f);
}

void UserSelection::CarInfo() {
  showPanel();
  if (GameManager::Instance) show(GameManager::Instance->carPanel, true);
  show(carInfo, true);
  setText(carPriceText, std::to_string(carPrice));
  car = true;
  // A new offer starts as not declined; Done records the answer when the car's closing ends.
  carDeclined_ = false;
}

// ---- jewellery ---------------------------------------------------------------------------

void UserSelection::showJewelryPictures(const std::vector<Sprite>& pictures, const char* field) {
  if (pictures.size() < jewelryItem.size())
    Log::error(fmt::format("'{}': {} has {} pictures for {} jewelryItem buttons", object().path(),
                           field, pictures.size(), jewelryItem.size()));
  // Both sizes bound the loop: with four buttons and three pictures, the fourth button keeps the
  // picture it already has.
  for (size_t i = 0; i < jewelryItem.size() && i < pictures.size(); ++i) {
    if (!jewelryItem[i]) {
      Log::warning(fmt::format("'{}': jewelryItem[{}] is empty", object().path(), i));
      continue;
    }
    if (Image* picture = jewelryItem[i]->object().getComponent<Image>())
      picture->sprite = pictures[i];
  }
}

void UserSelection::JewelryShow() {
  showPanel();
  // On the first call both flags are off, so the necklace step starts. The call after the necklace
  // choice finds necklace set and moves on to the bracelet.
  if (!necklace) {
    setText(jewelryText, "Select a necklace from these sets...");
    necklace = true;
    showJewelryPictures(necklaceImage, "necklaceImage");
  } else if (!bracelet) {
    necklace = false;
    bracelet = true;
    showJewelryPictures(braceletImage, "braceletImage");
  }
  if (GameManager::Instance) show(GameManager::Instance->jewelryPanel, true);
  show(jewelryItems.get(), true);
}

void UserSelection::wearJewelry(const Handle<SceneObject>& worn,
                                const std::vector<Handle<Material>>& looks, int item,
                                const char* field) {
  if (!worn) return;
  // A bad index or a missing renderer costs only the material change: the item is activated after
  // all three branches, so the player still sees what was chosen.
  if (item < 0 || static_cast<size_t>(item) >= looks.size()) {
    Log::error(
        fmt::format("'{}': jewellery item {} is past {} ({} given); it is worn in its own "
                    "look",
                    object().path(), item, field, looks.size()));
  } else if (MeshRenderer* renderer = worn->getComponent<MeshRenderer>()) {
    renderer->setMaterial(looks[static_cast<size_t>(item)]);
  } else {
    Log::error(fmt::format("'{}': the worn '{}' has no MeshRenderer to take the look of {}[{}]",
                           object().path(), worn->path(), field, item));
  }
  worn->setActive(true);
}

void UserSelection::SelectJewelry(int x) {
  // One choice a step: the items are hidden until the next step shows them again.
  if (doneRunning_ || jewelryChosen_) return;
  playFX(FXType::ButtonClick);
  // Set before the routine starts, so a second tap during its one-second wait is dropped. The
  // routine lifts it before the next step shows the items.
  jewelryChosen_ = true;
  if (necklace)
    wearJewelry(necklaceWorn, necklaceMaterial, x, "necklaceMaterial");
  else if (bracelet)
    wearJewelry(braceletWorn, braceletMaterial, x, "braceletMaterial");
  startRoutine(nextJewelryStep());
}

Routine UserSelection::nextJewelryStep() {
  // The choice, not the opening of the panel, sets the mode that the closing later acts on.
  jewelry = true;
  show(jewelryItems.get(), false);
  setText(jewelryText, "");
  co_await WaitSeconds{1.f};
  jewelryChosen_ = false;
  // After the necklace this branch runs, and JewelryShow swaps the flags. After the bracelet the
  // other branch runs and leads to the closing.
  if (necklace) {
    setText(jewelryText, "Select a bracelet from these sets...");
    JewelryShow();
  } else if (bracelet) {
    // With both flags off again, a later JewelryShow begins with the necklace.
    bracelet = false;
    setText(jewelryText, "We appreciate you choosing to purchase from us.");
    // The closing hides the panel at once: the thanks would never be read.
    co_await WaitSeconds{kThanksShownSeconds};
    startDone();
  }
}

// ---- groceries, tiger, land --------------------------------------------------------------

void UserSelection::GroceryShow() {
  showPanel();
  if (GameManager::Instance) show(GameManager::Instance->groceryPanel, true);
  show(groceryItems.get(), true);
  show(groceryBuy, true);
  grocery = true;
}

void UserSelection::TigerInfo() {
  showPanel();
  if (tigers.empty()) {
    Log::error(fmt::format("'{}': the tiger offer has no tigers", object().path()));
    // Both arrows go off, since a step in either direction would have nothing to show.
    if (tigerPrev) tigerPrev->interactable = false;
    if (tigerNext) tigerNext->interactable = false;
    return;
  }
  const int last = static_cast<int>(tigers.size()) - 1;
  if (tigerNum < 0 || tigerNum > last) {
    Log::error(fmt::format("'{}': tigerNum {} is not one of the {} tigers; showing the nearest",
                           object().path(), tigerNum, tigers.size()));
    // With three tigers, 5 becomes 2 and -1 becomes 0. The indexing below relies on this
    // correction.
    tigerNum = tigerNum < 0 ? 0 : last;
  }
  // The previous arrow is only ever switched off here. The two step methods switch it on before
  // calling, so this line has the last word at the first tiger.
  if (tigerPrev && tigerNum == 0) tigerPrev->interactable = false;
  if (tigerNext) tigerNext->interactable = tigerNum != last;
  const Tiger& shown = tigers[static_cast<size_t>(tigerNum)];
  if (tigerImage) tigerImage->sprite = shown.image;
  show(tigerImage, true);
  // Taken from the entry shown, so tigerPrice follows the arrows and replaces whatever number it
  // held before.
  tigerPrice = shown.price;
  setText(tigerPriceText, std::to_string(tigerPrice));
  tiger = true;
}

void UserSelection::clearTiger() {
  // The flag drops while the index moves, and TigerInfo raises it again once a tiger is shown;
  // with an empty table it stays down.
  tiger = false;
  show(tigerImage, false);
  setText(tigerPriceText, "");
}

void UserSelection::TigerNext() {
  clearTiger();
  if (tigerPrev) tigerPrev->interactable = true;
  ++tigerNum;
  TigerInfo();
}

void UserSelection::TigerPrev() {
  clearTiger();
  // The previous arrow goes back on as the next one does: the look shown decides both.
  if (tigerPrev) tigerPrev->interactable = true;
  --tigerNum;
  TigerInfo();
}

void UserSelection::LandShow() {
  showPanel();
  setText(landPriceText,
          fmt::format("Are you sure that you would like to buy this land for ${}?", landPrice));
  GameManager& gm = game();
  show(gm.landPanel, true);
  // The land camera takes over from the main camera while the question is open, and applyMode
  // swaps the two back.
  show(gm.MainCamera.get(), false);
  show(landCamera, true);
  land = true;
}

// ---- closing -----------------------------------------------------------------------------

void UserSelection::Bought() {
  // Noted only while no closing runs. Done reads bought_ after its wait, so a late tap could
  // otherwise turn a declined car into a bought one.
  if (!doneRunning_) bought_ = true;
  startDone();
}

void UserSelection::startDone() {
  // A second closing while one runs would hand the level over twice.
  if (doneRunning_) return;
  startRoutine(Done());
}

void UserSelection::OnDisabled() {
  // A routine cut short by disabling would not reach its own reset. Left set, these flags would
  // make startDone and SelectJewelry refuse the next time the panel opens.
  doneRunning_ = false;
  jewelryChosen_ = false;
}

void UserSelection::hideSubPanel() {
  GameManager& gm = game();
  for (const Handle<Image>* panel :
       {&gm.dressPanel, &gm.reportPanel, &gm.carPanel, &gm.jewelryPanel, &gm.groceryPanel,
        &gm.tigerPanel, &gm.landPanel}) {
    if (*panel && (*panel)->isActiveAndEnabled()) {
      (*panel)->object().setActive(false);
      // Stops at the first active panel in the order above, as one sub-panel is expected to be
      // open at a time.
      return;
    }
  }
}

void UserSelection::applyMode() {
  // This half of the closing runs before the wait. The branches exclude each other and their order
  // decides: with changeDress and report both set, only the dress is handled.
  GameManager& gm = game();
  if (changeDress) {
    // The dress shown is the dress kept: the last one tried, in the level's table and saved.
    PlayerManager& player = playerOf(gm);
    if (int* dress = levelDress(player, gm.levelID)) *dress = nextDressNum;
    writeSavedInt(Engine::current().settings(), "Dress", nextDressNum, 0, kMaxItemNumber);
    player.DressChange();
  } else if (report) {
    show(gm.MainCamera.get(), true);
    gm.GuiOn();
    coinsShown();
  } else if (showroom) {
    // Showroom and grocery drop their flag here; the other modes keep theirs until Done clears it
    // after the wait.
    showroom = false;
    show(showroomInfo, false);
    setJoystickCanvasOrder(gm, 0);
  } else if (car) {
    gm.CharacterControlsOff();
    show(carInfo, false);
    carPrice = 0;
  } else if (jewelry) {
    gm.CharacterControlsOff();
  } else if (grocery) {
    grocery = false;
    show(groceryItems.get(), false);
    show(groceryBuy, false);
    groceryBill = 0;
  } else if (tiger) {
    gm.CharacterControlsOff();
  } else if (land) {
    show(landBought.get(), true);
    show(landCamera, false);
    show(gm.MainCamera.get(), true);
    gm.GuiOn();
    coinsShown();
  }
}

Routine UserSelection::Done() {
  // Stays up through the wait, so that startDone, NextReport, SelectJewelry and Bought can tell
  // that a closing is under way.
  doneRunning_ = true;
  hideSubPanel();
  // Done before the wait, so cameras and item displays change at once, while the checkpoint and
  // the level's completion follow a second later.
  applyMode();
  co_await WaitSeconds{1.f};
  // What the closing hands over is read now, as the mode stands a second later.
  const Handle<SceneObject> next = nextCheckpoint;
  const bool carClosing = car;
  // In these three modes the controls are left as they are when the next checkpoint comes on. The
  // remaining modes that reach it, such as report or land, switch them on first.
  const bool keepsControlsOff = changeDress || jewelry || tiger;
  GameManager& gm = game();
  hidePanel();
  if (next && !carClosing) {
    if (!keepsControlsOff) gm.CharacterControlsOn();
    next->setActive(true);
  } else if (next) {
    // A car closing turns the checkpoint off instead of on, and completes the level below.
    next->setActive(false);
  }
  if (changeDress) {
    changeDress = false;
  } else if (report) {
    report = false;
  } else if (car) {
    car = false;
    // Read before bought_ is cleared and set before LevelComplete, so code run by that call
    // already finds the answer. A closing through Bought gives false, one through Okay gives true.
    carDeclined_ = !bought_;
    gm.LevelComplete();
  } else if (jewelry) {
    jewelry = false;
  } else if (tiger) {
    tiger = false;
  } else if (land) {
    land = false;
  }
  // Cleared after every mode, so that buying land, for instance, does not count as the answer to a
  // later car offer.
  bought_ = false;
  doneRunning_ = false;
}

void UserSelected::Reflect(Reflector<UserSelected>& r) {
  r.field("tiger", &UserSelected::tiger)
      .field("tigerMeshRenderer", &UserSelected::tigerMeshRenderer)
      .field("tigerMaterial", &UserSelected::tigerMaterial);
}
HS_DEFINE_COMPONENT(UserSelected)

void UserSelected::OnStarted() {
  // No tiger was ever bought: there is none to show (a missing key is not the first look).
  const SettingsStore& saved = Engine::current().settings();
  if (tiger && saved.hasKey("Tiger")) showTiger(saved.getInt("Tiger", 0));
  // The saved look is applied once per start, so the component has no further work. Nothing after
  // this line touches it.
  object().removeComponent(*this);
}

void UserSelected::showTiger(int look) {
  // Only looks 0 and 1 are shown. Another saved number, such as 2, leaves the tiger object as it
  // is and logs nothing.
  if (look != 0 && look != 1) return;
  // The size is tested first, so the entry is read only when it exists. With one material, look 1
  // is logged and the tiger is not activated.
  if (static_cast<size_t>(look) >= tigerMaterial.size() ||
      !tigerMaterial[static_cast<size_t>(look)]) {
    Log::error(fmt::format("'{}': the saved tiger {} has no entry in tigerMaterial ({} given)",
                           object().path(), look, tigerMaterial.size()));
    return;
  }
  const Material& m = *tigerMaterial[static_cast<size_t>(look)];
  if (tigerMeshRenderer) {
    tigerMeshRenderer->texture = m.mainTexture;
    tigerMeshRenderer->color = m.color;
  }
  // Comes after the texture and colour are copied, so the tiger does not first appear in its old
  // look.
  tiger->setActive(true);
}

}  // namespace hs
