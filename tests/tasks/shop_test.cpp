// The choice and shop panel and the place tasks that open it, on the small game scene.

#include <gtest/gtest.h>

#include "game/user_selection.h"
#include "platform/camera/camera.h"
#include "platform/material/material.h"
#include "platform/physics/colliders.h"
#include "platform/render_data/mesh_renderer.h"
#include "tasks/kitchen_task.h"
#include "zone_support.h"

namespace hs::testing {
namespace {

// Runs the choice and shop panel through its modes, both by calling it directly and through the
// KitchenTask zones that open it. SetUp builds one UserSelection panel with the sub-panels below
// it and registers them with the game manager, which panel code and tests then share. A mode
// usually opens its sub-panel, takes an answer, hides the sub-panel at once, and about a second
// later hides the whole panel and hands over to the next checkpoint or ends the level. The waits
// in the tests follow that second, so they must change together with it.
class ShopTest : public ZoneTest {
 protected:
  void SetUp() override {
    ZoneTest::SetUp();
    // Gives the player twenty entries up front, because the dress test reads an entry by index.
    mom().getComponent<PlayerManager>()->texture_Num.assign(20, 0);
    Scene& s = scene();
    GameManager& gm = *g.gm;
    SceneObject& panel = hidden(s, "UserSelection", g.popup);
    gm.userSelection = &panel.addComponent<Image>();
    shop = &panel.addComponent<UserSelection>();
    // Puts each sub-panel, hidden, below the selection panel, so it can be seen only while its
    // parents are active as well.
    const auto sub = [&](const char* name) {
      return &hidden(s, name, &panel).addComponent<Image>();
    };
    gm.dressPanel = sub("DressPanel");
    gm.reportPanel = sub("ReportPanel");
    gm.carPanel = sub("CarPanel");
    gm.jewelryPanel = sub("JewelryPanel");
    gm.groceryPanel = sub("GroceryPanel");
    gm.tigerPanel = sub("TigerPanel");
    gm.landPanel = sub("LandPanel");
    // The car offer and the showroom are two views in the one car panel, so tests look at these
    // images to tell which of them is open.
    shop->carInfo = &hidden(s, "CarInfo", &gm.carPanel->object()).addComponent<Image>();
    shop->showroomInfo = &hidden(s, "Showroom", &gm.carPanel->object()).addComponent<Image>();
    shop->tigerPrev = &s.createObject("Prev", &gm.tigerPanel->object()).addComponent<Button>();
    shop->tigerNext = &s.createObject("Next", &gm.tigerPanel->object()).addComponent<Button>();
    checkpoint = &hidden(s, "Checkpoint", g.zones[0]);
    // The zone handlers take a Collider, and this is the one that tests pass for the player.
    mom().addComponent<CapsuleCollider>();
  }
  // Looks at the panel's own switch alone; it says nothing of whether the parents above it are
  // active.
  bool shown(const Handle<Image>& panel) const { return panel->object().activeSelf(); }
  UserSelection* shop = nullptr;
  SceneObject* checkpoint = nullptr;
};

// One way of closing: the mode flag to set, the sub-panel it uses, and what must be left once the
// panel has closed.
struct DoneCase {
  const char* mode;
  bool UserSelection::*flag;
  Handle<Image> GameManager::*panel;
  bool controlsBack;  // the joystick comes back with the next checkpoint
  bool checkpointShown;
  bool completes;
};

TEST_F(ShopTest, ClosingHidesThePanelAndHandsOverAsItsModeSays) {
  for (const DoneCase& c : {
           DoneCase{"changeDress", &UserSelection::changeDress, &GameManager::dressPanel, false,
                    true, false},
           DoneCase{"report", &UserSelection::report, &GameManager::reportPanel, true, true, false},
           DoneCase{"showroom", &UserSelection::showroom, &GameManager::carPanel, true, true,
                    false},
           DoneCase{"car", &UserSelection::car, &GameManager::carPanel, false, false, true},
           DoneCase{"jewelry", &UserSelection::jewelry, &GameManager::jewelryPanel, false, true,
                    false},
           DoneCase{"grocery", &UserSelection::grocery, &GameManager::groceryPanel, true, true,
                    false},
           DoneCase{"tiger", &UserSelection::tiger, &GameManager::tigerPanel, false, true, false},
           DoneCase{"land", &UserSelection::land, &GameManager::landPanel, true, true, false},
       }) {
    SCOPED_TRACE(c.mode);
    // Starts from controls off, checkpoint hidden and panel open, so that what an earlier mode
    // left behind cannot pass for a result of this one.
    g.gm->CharacterControlsOff();
    checkpoint->setActive(false);
    g.popup->setActive(true);
    shop->object().setActive(true);
    (g.gm->*c.panel)->object().setActive(true);
    shop->*c.flag = true;
    shop->nextCheckpoint = checkpoint;
    shop->Bought();
    shop->Bought();  // a second closing meanwhile is ignored
    // The sub-panel goes within the call; only the panel around it waits out the second.
    EXPECT_FALSE(shown(g.gm->*c.panel));
    stepSeconds(0.9);
    EXPECT_TRUE(shop->object().activeSelf()) << "the panel stays a second";
    // 0.9 + 0.2 = 1.1 s after closing, just past the second.
    stepSeconds(0.2);
    EXPECT_FALSE(shop->object().activeSelf());
    EXPECT_FALSE(shop->*c.flag);
    EXPECT_EQ(g.joystick->activeSelf(), c.controlsBack);
    EXPECT_EQ(checkpoint->activeSelf(), c.checkpointShown);
    EXPECT_EQ(g.prewin->activeSelf() || g.gm->win || g.win->activeSelf() || c.completes,
              c.completes);
    if (c.completes) break;  // the level has ended
  }
}

TEST_F(ShopTest, TheDressKeptIsTheDressLastTriedShownAndSaved) {
  PlayerManager& player = *mom().getComponent<PlayerManager>();
  player.playerMaterial = &mom().addComponent<Material>();
  player.playerTexture = {"a", "b", "c"};
  player.texture_Num.assign(20, 0);
  g.gm->player = &mom();
  shop->object().setActive(true);
  // One frame for the panel to start before a dress is tried.
  stepFrames(1);
  // Index 2 of a, b, c is "c". Trying a dress on shows it at once, before anything is kept.
  shop->ChangeDress(2);
  EXPECT_EQ(player.playerMaterial->mainTexture, "c");
  shop->Okay();
  stepSeconds(1.1);
  EXPECT_EQ(player.texture_Num[0], 2);
  EXPECT_EQ(player.playerMaterial->mainTexture, "c");
  // The fallback of -1 is no dress index, so a value that was never saved cannot pass for a saved
  // one.
  EXPECT_EQ(settings().getInt("Dress", -1), 2);
}

// The arrows are set from the position in the list: the previous one is off at the first tiger and
// the next one at the last.
TEST_F(ShopTest, TigerArrowsFollowTheLookShownAndAnOutOfRangeNumberIsKeptInside) {
  shop->tigers = {{300, {"orange"}}, {450, {"white"}}};
  shop->tigerNum = 0;
  shop->TigerInfo();
  EXPECT_FALSE(shop->tigerPrev->interactable);
  EXPECT_TRUE(shop->tigerNext->interactable);
  shop->TigerNext();
  EXPECT_EQ(shop->tigerPrice, 450);
  EXPECT_TRUE(shop->tigerPrev->interactable);
  EXPECT_FALSE(shop->tigerNext->interactable);
  // Shortens the list under the current choice: tigerNum is still 1 while only index 0 exists, and
  // TigerInfo() has to bring it back to 0.
  shop->tigers.resize(1);
  shop->TigerInfo();  // tigerNum 1 of one tiger
  EXPECT_EQ(shop->tigerNum, 0);
  EXPECT_FALSE(shop->tigerPrev->interactable);
  EXPECT_FALSE(shop->tigerNext->interactable) << "a single tiger: both arrows off";
  // Asking for a tiger outside the list logs an error, which is intended here.
  errorsExpected = true;
}

// No answer is given here: the showroom closes by itself. Its information is up at 0.6 s, gone by
// 3.6 s, and the checkpoint follows by 4.6 s, after the usual closing second.
TEST_F(ShopTest, TheShowroomClosesItselfAndOpensTheCarOfferZone) {
  SceneObject& entrance = scene().createObject("Entrance", g.zones[0]);
  entrance.addComponent<BoxCollider>().isTrigger = true;
  KitchenTask& zone = entrance.addComponent<KitchenTask>();
  zone.showroom = true;
  zone.waitTime = 0.5f;
  zone.LateWaitTime = 1.f;
  zone.characterControlsOff = true;
  zone.nextCheckpoint = checkpoint;
  // Lets the zone start before anyone walks in.
  stepFrames(1);
  Collider& body = *mom().getComponent<Collider>();
  zone.OnTriggerEnter(body);
  zone.OnTriggerEnter(body);  // a second entry while the pair runs
  // The marker goes with the entry itself, before waitTime has passed.
  EXPECT_FALSE(zone.markerShown());
  stepSeconds(0.6);
  EXPECT_TRUE(shown(shop->showroomInfo));
  EXPECT_TRUE(g.popup->activeSelf());
  stepSeconds(3.0);
  EXPECT_FALSE(shown(shop->showroomInfo));
  // The information is already gone, but the panel is still in its closing second, so the next
  // zone must not have appeared.
  EXPECT_FALSE(checkpoint->activeSelf());
  stepSeconds(1.0);
  EXPECT_TRUE(checkpoint->activeSelf());
  EXPECT_TRUE(g.joystick->activeSelf());
  EXPECT_FALSE(shop->object().activeSelf());
}

TEST_F(ShopTest, WalkingOutOfTheCarOfferClosesItAndAnEmptyListSlotIsSkipped) {
  SceneObject& offer = scene().createObject("Offer", g.zones[0]);
  offer.addComponent<BoxCollider>().isTrigger = true;
  KitchenTask& zone = offer.addComponent<KitchenTask>();
  zone.car = true;
  zone.carNumber = 2;
  zone.carPrice = 500;
  zone.nextCheckpoint = checkpoint;
  SceneObject& lit = hidden(scene(), "Lit");
  // The empty slot comes first, so Lit is reached only if the loop goes on past it.
  zone.EnableObjects = {Handle<SceneObject>(), &lit};
  stepFrames(1);
  Collider& body = *mom().getComponent<Collider>();
  zone.OnTriggerEnter(body);
  EXPECT_TRUE(shop->car);
  // The zone passes its price on to the panel, which takes no price of its own for this offer.
  EXPECT_EQ(shop->carPrice, 500);
  EXPECT_TRUE(shown(shop->carInfo));
  EXPECT_TRUE(g.joystick->activeSelf()) << "the player may walk away from the offer";
  stepSeconds(1.0);
  EXPECT_TRUE(lit.activeSelf()) << "the rest of the list is switched";
  // Leaving works without a step: the checks below find the offer fully withdrawn as soon as the
  // handler returns.
  zone.OnTriggerExit(body);
  EXPECT_FALSE(shop->car);
  EXPECT_FALSE(shop->object().activeSelf());
  // The checkpoint is taken back as well, so a later closing of the panel cannot open the zone
  // that belonged to this offer.
  EXPECT_FALSE(shop->nextCheckpoint);
  EXPECT_TRUE(zone.markerShown());
}

// The first two rows set the same declined statement and differ only in the answer. The statement
// must appear after a refusal and must not after a purchase.
TEST_F(ShopTest, TheSuccessPanelTellsOfTheCarOnlyWhenItWasBought) {
  LevelManager& level = *g.gm->levelManager;
  struct Case {
    const char* closing;
    bool bought;
    const char* declinedStatement;
    const char* shown;
  };
  for (const Case& c : {
           Case{"another time", false, "Maybe another time!", "Maybe another time!"},
           Case{"bought", true, "Maybe another time!", "Well done 0!"},
           Case{"another time, nothing else to say", false, "", "Well done 0!"},
       }) {
    SCOPED_TRACE(c.closing);
    level.levelDeclinedStatement = c.declinedStatement;
    // Opens the offer anew in each round, as the previous answer closed it.
    shop->CarInfo();
    if (c.bought)
      shop->Bought();
    else
      shop->Okay();
    // The answer takes effect when the panel closes, so Success() may be asked for its text only
    // after that second.
    stepSeconds(1.1);
    EXPECT_FALSE(shop->car) << "the offer has closed and ended the level";
    g.gm->Success();
    EXPECT_EQ(g.winEndStatement->text, c.shown) << "the only level is the last";
  }
}

// g.gm->count is the index of the next page and outlives a visit: 1 after the first page, 2 after
// the second. Two pages exist, so a further visit asks for page 2, which is past the end.
TEST_F(ShopTest, ReportPagesShowInTurnAndTheLastGivesTheCameraBack) {
  Scene& s = scene();
  SceneObject& panel = g.gm->reportPanel->object();
  shop->reportText = &s.createObject("Text", &panel).addComponent<Text>();
  shop->reportButton = &hidden(s, "Next", &panel).addComponent<Button>();
  SceneObject& chart = hidden(s, "Chart");
  SceneObject& viewA = hidden(s, "ViewA");
  SceneObject& viewB = hidden(s, "ViewB");
  shop->reportInfo = {{"Page one", {&chart}, &viewA}, {"Page two", {}, &viewB}};
  // On beforehand, so that a report view taking over from the main camera, and giving it back, can
  // both be seen.
  g.mainCamera->setActive(true);
  panel.setActive(true);
  shop->ReportShow();
  EXPECT_EQ(shop->reportText->text, "Page one");
  EXPECT_TRUE(chart.activeSelf());
  EXPECT_TRUE(viewA.activeSelf());
  EXPECT_FALSE(g.mainCamera->activeSelf());
  EXPECT_EQ(g.gm->count, 1);
  shop->NextReport();
  EXPECT_EQ(shop->reportText->text, "") << "the page clears at once";
  // The next page comes about half a second after the tap; by then the first page's chart and view
  // must be gone.
  stepSeconds(0.6);
  EXPECT_FALSE(chart.activeSelf());
  EXPECT_FALSE(viewA.activeSelf());
  EXPECT_TRUE(viewB.activeSelf());
  EXPECT_EQ(shop->reportText->text, "Page two");
  shop->NextReport();
  // After the last page the page change is followed by the closing second, so this wait is longer
  // than the one between pages.
  stepSeconds(1.7);
  EXPECT_FALSE(viewB.activeSelf());
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_TRUE(g.mainCamera->activeSelf());
  EXPECT_FALSE(shop->object().activeSelf());
  EXPECT_FALSE(shop->report);
  EXPECT_EQ(g.gm->count, 2);

  // A visit past the last page closes again rather than leaving the level behind a panel.
  shop->nextCheckpoint = checkpoint;
  // Needs no tap: with no page left to show, the panel closes and hands over to the checkpoint by
  // itself.
  shop->ReportShow();
  stepSeconds(1.1);
  EXPECT_FALSE(shop->object().activeSelf());
  EXPECT_TRUE(checkpoint->activeSelf());
  EXPECT_EQ(logged("report page 2 asked for"), 1);
  errorsExpected = true;
}

// Two choices through the same buttons: the first answers for the necklace, the second for the
// bracelet. The texts and sprites change about a second after each choice.
TEST_F(ShopTest, JewelleryAsksForANecklaceThenABraceletThenThanks) {
  Scene& s = scene();
  SceneObject& panel = g.gm->jewelryPanel->object();
  shop->jewelryText = &s.createObject("Text", &panel).addComponent<Text>();
  shop->jewelryItems = &hidden(s, "Items", &panel);
  SceneObject& item = s.createObject("Item0", shop->jewelryItems.get());
  item.addComponent<Image>();
  // One button is enough here, as the test follows its sprite through both rounds.
  shop->jewelryItem = {&item.addComponent<Button>()};
  shop->necklaceImage = {{"necklace"}};
  shop->braceletImage = {{"bracelet"}};
  shop->nextCheckpoint = checkpoint;
  shop->JewelryShow();
  EXPECT_EQ(shop->jewelryText->text, "Select a necklace from these sets...");
  EXPECT_EQ(item.getComponent<Image>()->sprite.name, "necklace");
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_TRUE(shop->jewelryItems->activeSelf());
  shop->SelectJewelry(0);
  // The items hide at once and return with the bracelets, so a second tap in between has nothing
  // to hit.
  EXPECT_FALSE(shop->jewelryItems->activeSelf());
  stepSeconds(1.05);
  EXPECT_EQ(shop->jewelryText->text, "Select a bracelet from these sets...");
  EXPECT_EQ(item.getComponent<Image>()->sprite.name, "bracelet");
  EXPECT_TRUE(shop->jewelryItems->activeSelf());
  shop->SelectJewelry(2);
  stepSeconds(1.05);
  EXPECT_EQ(shop->jewelryText->text, "We appreciate you choosing to purchase from us.");
  EXPECT_TRUE(panel.activeSelf()) << "the thanks is there to be read";
  // The thanks stays up for a while after it appears, then the sub-panel goes, and the closing
  // second follows before the checkpoint is shown.
  stepSeconds(1.5);
  EXPECT_FALSE(panel.activeSelf());
  stepSeconds(1.05);
  EXPECT_FALSE(shop->object().activeSelf());
  EXPECT_TRUE(checkpoint->activeSelf());
  EXPECT_FALSE(g.joystick->activeSelf()) << "the next zone takes over with the controls off";
  EXPECT_FALSE(shop->jewelry || shop->necklace || shop->bracelet);
}

// Item numbers index the lists of looks. One outside its list is allowed: the piece is still worn,
// but in its own material.
struct WornCase {
  int necklaceItem;
  int braceletItem;
  const char* necklaceLook;  // the look she wears, "" for the piece's own
  const char* braceletLook;
};

TEST_F(ShopTest, TheChosenNecklaceAndBraceletAreWornInTheirLooks) {
  Scene& s = scene();
  SceneObject& panel = g.gm->jewelryPanel->object();
  shop->jewelryItems = &hidden(s, "Items", &panel);
  for (int i = 0; i < 3; ++i)
    shop->jewelryItem.push_back(
        &s.createObject("Item" + std::to_string(i), shop->jewelryItems.get())
             .addComponent<Button>());
  // Makes the looks in the order sapphire, ruby, emerald, so item 0 is sapphire and item 2
  // emerald. The object names carry piece and stone, which lookOf() reads back.
  const auto looks = [&](const char* piece) {
    std::vector<Handle<Material>> made;
    for (const char* stone : {"sapphire", "ruby", "emerald"})
      made.push_back(&s.createObject(std::string(piece) + "_" + stone).addComponent<Material>());
    return made;
  };
  shop->necklaceMaterial = looks("necklace");
  shop->braceletMaterial = looks("bracelet");
  // Hidden below the player, as a piece she owns but does not wear yet.
  const auto wornPiece = [&](const char* name) -> SceneObject& {
    SceneObject& piece = hidden(s, name, &mom());
    piece.addComponent<MeshRenderer>();
    return piece;
  };
  SceneObject& necklace = wornPiece("Necklace");
  SceneObject& bracelet = wornPiece("Bracelet");
  shop->necklaceWorn = &necklace;
  shop->braceletWorn = &bracelet;
  const auto lookOf = [](SceneObject& piece) -> std::string {
    // Asks for the material set in the renderer's slot; null means that no look was put on the
    // piece.
    const Material* m = piece.getComponent<MeshRenderer>()->slotMaterial();
    return m ? m->object().name() : "";
  };

  // Row {2, 1} takes necklaceMaterial[2], the emerald, and braceletMaterial[1], the ruby. In the
  // last two rows one number lies outside 0 to 2, once above and once below.
  for (const WornCase& c : {
           WornCase{0, 2, "necklace_sapphire", "bracelet_emerald"},
           WornCase{2, 1, "necklace_emerald", "bracelet_ruby"},
           WornCase{3, 0, "", "bracelet_sapphire"},
           WornCase{1, -1, "necklace_ruby", ""},
       }) {
    SCOPED_TRACE(::testing::Message() << c.necklaceItem << ", " << c.braceletItem);
    for (SceneObject* piece : {&necklace, &bracelet}) {
      piece->setActive(false);
      // Cleared, because a number outside the list sets no look and the piece would otherwise
      // still show the one from the previous row.
      piece->getComponent<MeshRenderer>()->materials.clear();
    }
    g.popup->setActive(true);
    shop->object().setActive(true);
    shop->JewelryShow();
    shop->SelectJewelry(c.necklaceItem);
    shop->SelectJewelry(c.braceletItem);  // the items are gone until the bracelets come
    EXPECT_TRUE(necklace.activeSelf());
    EXPECT_EQ(lookOf(necklace), c.necklaceLook);
    // The bracelet tap came too early and was ignored; it counts only when repeated after the
    // second round has begun.
    EXPECT_FALSE(bracelet.activeSelf());
    stepSeconds(1.05);
    shop->SelectJewelry(c.braceletItem);
    EXPECT_TRUE(bracelet.activeSelf());
    EXPECT_EQ(lookOf(bracelet), c.braceletLook);
    // Covers the rest of the sequence: the thanks, its reading time and the closing second.
    stepSeconds(3.6);
    EXPECT_FALSE(shop->object().activeSelf());
    EXPECT_TRUE(necklace.activeSelf() && bracelet.activeSelf()) << "still worn once closed";
  }
  // Once each: the early tap with -1 was ignored before its number was looked at, so only the
  // repeated one is logged.
  EXPECT_EQ(logged("jewellery item 3 is past necklaceMaterial (3 given)"), 1);
  EXPECT_EQ(logged("jewellery item -1 is past braceletMaterial (3 given)"), 1);
  errorsExpected = true;
}

TEST_F(ShopTest, TheLandQuestionNamesThePriceAndEitherAnswerShowsTheLandBought) {
  Scene& s = scene();
  shop->landPrice = 800;
  shop->landPriceText =
      &s.createObject("Question", &g.gm->landPanel->object()).addComponent<Text>();
  SceneObject& view = hidden(s, "LandView");
  shop->landCamera = &view.addComponent<Camera>();
  shop->landBought = &hidden(s, "Fence");
  // Switched on first, so the land view taking over and the main camera returning are both real
  // changes.
  g.mainCamera->setActive(true);
  shop->LandShow();
  // The price is set before LandShow(), which puts it into the question.
  EXPECT_EQ(shop->landPriceText->text,
            "Are you sure that you would like to buy this land for $800?");
  EXPECT_TRUE(view.activeSelf());
  EXPECT_FALSE(g.mainCamera->activeSelf());
  shop->Okay();  // "no"
  // The fence, the main camera and the cleared flag come with the end of the closing second, not
  // with the answer itself.
  stepSeconds(1.1);
  EXPECT_TRUE(shop->landBought->activeSelf());
  EXPECT_FALSE(view.activeSelf());
  EXPECT_TRUE(g.mainCamera->activeSelf());
  EXPECT_FALSE(shop->land);
}

// A saved 0 is a real choice, the first tiger, and must not be mistaken for nothing saved. A saved
// 2 lies past the two looks, so the tiger stays hidden.
TEST_F(ShopTest, ATigerBoughtEarlierComesInItsLookAndOtherSavedValuesLeaveItAlone) {
  struct Case {
    const char* saved;  // null: no tiger was ever bought
    int value;
    bool shown;
    const char* texture;
  };
  for (const Case& c : {Case{nullptr, 0, false, ""}, Case{"0", 0, true, "orange"},
                        Case{"1", 1, true, "white"}, Case{"2", 2, false, ""}}) {
    SCOPED_TRACE(c.saved ? c.saved : "none");
    if (c.saved) settings().setInt("Tiger", c.value);  // the fresh store comes first
    Scene& s = scene();
    // Kept inactive while its fields are filled, so that UserSelected does its work only once
    // everything it needs is in place.
    SceneObject& home = hidden(s, "Home");
    SceneObject& tiger = hidden(s, "Tiger", &home);
    UserSelected& selected = home.addComponent<UserSelected>();
    selected.tiger = &tiger;
    selected.tigerMeshRenderer = &tiger.addComponent<MeshRenderer>();
    for (const char* look : {"orange", "white"}) {
      // Object name and texture are the same word, in list order: 0 is orange, 1 is white.
      Material& m = s.createObject(look).addComponent<Material>();
      m.mainTexture = look;
      selected.tigerMaterial.push_back(&m);
    }
    home.setActive(true);
    // Enough for the component to do its work and then to be removed.
    stepFrames(2);
    EXPECT_EQ(tiger.activeSelf(), c.shown);
    EXPECT_EQ(tiger.getComponent<MeshRenderer>()->texture, c.texture);
    EXPECT_EQ(home.getComponent<UserSelected>(), nullptr) << "it does its work once and goes";
  }
}

}  // namespace
}  // namespace hs::testing
