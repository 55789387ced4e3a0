/*
 * Leads the user through a make-up panel, a ring choice and an earring choice, then runs a closing
 * sequence and completes the level. MakeUp opens the first panel, and changeSprite counts option
 * clicks until ringshow brings in the rings. The flags ring and ering tell selectRingorEaring and
 * wait which choice is open. wait hands over from the rings to the earrings and, after the
 * earrings, closes the screen and returns the player to a standing position.
 */
#include "minigames/lets_do_make_up.h"

#include <fmt/format.h>

#include <stdexcept>

#include "actors/player_camera_move.h"
#include "game/fader.h"
#include "game/game_manager.h"
#include "game/sound_manager.h"
#include "minigames/activity_support.h"
#include "platform/animation/animation_controller.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/render_data/mesh_renderer.h"
#include "story/t_text.h"

namespace hs {

namespace {

// The fourth click on a make-up option opens the ring choice.
constexpr int kOptionsBeforeRings = 2;

// Only drives the animator: callers activate a panel before showing it, and deactivate it some
// time after hiding it so the animation can play.
void showPanel(const Handle<SceneObject>& panel, bool show) {
  if (AnimationController* animator = panel->getComponent<AnimationController>())
    animator->SetBool("show", show);
  else
    throw std::runtime_error(
        fmt::format("panel '{}' has no AnimationController with \"show\"", panel->path()));
}

// The material goes on before the jewel is activated, so it does not appear in its old look first.
void wear(const Handle<SceneObject>& jewel, const Handle<Material>& material) {
  if (MeshRenderer* renderer = jewel->getComponent<MeshRenderer>())
    renderer->setMaterial(material);
  else
    throw std::runtime_error(fmt::format("'{}' has no MeshRenderer to wear", jewel->path()));
  jewel->setActive(true);
}

}  // namespace

void LetsDoMakeUp::Reflect(Reflector<LetsDoMakeUp>& r) {
  r.field("count", &LetsDoMakeUp::count)
      .field("thiscanv", &LetsDoMakeUp::thiscanv)
      .field("makeupPanel", &LetsDoMakeUp::makeupPanel)
      .field("ringPanel", &LetsDoMakeUp::ringPanel)
      .field("earringsPanel", &LetsDoMakeUp::earringsPanel)
      .field("txt", &LetsDoMakeUp::txt)
      .field("Ring", &LetsDoMakeUp::Ring)
      .field("LEearing", &LetsDoMakeUp::LEearing)
      .field("REearing", &LetsDoMakeUp::REearing)
      .field("ring", &LetsDoMakeUp::ring)
      .field("ering", &LetsDoMakeUp::ering)
      .field("ringButton", &LetsDoMakeUp::ringButton)
      .field("ringMatrial", &LetsDoMakeUp::ringMatrial)
      .field("earringsButton", &LetsDoMakeUp::earringsButton)
      .field("earringsMaterial", &LetsDoMakeUp::earringsMaterial)
      .field("PlayerPosition", &LetsDoMakeUp::PlayerPosition)
      .op("MakeUp", &LetsDoMakeUp::MakeUp)
      .op("changeSprite", &LetsDoMakeUp::changeSprite)
      .op("selectRingorEaring", &LetsDoMakeUp::selectRingorEaring)
      .check(&LetsDoMakeUp::ValidateContent);
}
HS_DEFINE_COMPONENT(LetsDoMakeUp)

void LetsDoMakeUp::ValidateContent(Diagnostics& d) const {
  // The buttons pass their index into the materials, so the two come in pairs.
  if (ringButton.size() > ringMatrial.size()) {
    // Five buttons with four materials leave index 4 without a look, which is an error; spare
    // materials are accepted.
    auto at = d.at(".ringMatrial");
    d.error(fmt::format("{} ring buttons but {} materials", ringButton.size(), ringMatrial.size()));
  }
  if (earringsButton.size() > earringsMaterial.size()) {
    auto at = d.at(".earringsMaterial");
    d.error(fmt::format("{} earring buttons but {} materials", earringsButton.size(),
                        earringsMaterial.size()));
  }
}

void LetsDoMakeUp::say(const std::string& statement) {
  SceneObject& holder = txt->object();
  T_Text* typewriter = holder.getComponent<T_Text>();
  if (!typewriter)
    throw std::runtime_error(fmt::format("txt '{}' carries no T_Text", holder.path()));
  // Has to be set before showTxt, which is given no text of its own.
  typewriter->Statement = statement;
  typewriter->setEnabled(true);
  typewriter->showTxt();
}

void LetsDoMakeUp::MakeUp() {
  say(" Select all the options...");
  makeupPanel->setActive(true);
  showPanel(makeupPanel, true);
}

void LetsDoMakeUp::changeSprite(SceneObject* thisButton) {
  playFX(FXType::ButtonClick);
  if (!thisButton) {
    Log::error(
        fmt::format("LetsDoMakeUp on '{}': changeSprite was given no button", object().path()));
    return;
  }
  // Clicks while the panel goes out would open the ring choice again.
  if (ringShown_) return;
  if (AnimationController* animator = thisButton->getComponent<AnimationController>())
    animator->setEnabled(false);
  // A button without children has nothing to show, but its click still counts.
  const auto& children = thisButton->transform().children();
  if (!children.empty()) children.front()->object().setActive(true);
  // From count 0, three clicks raise it to 3 and the fourth finds 3 > 2. ringShown_ is set before
  // the routine starts, so it already blocks clicks during the two-second wait there.
  if (count > kOptionsBeforeRings) {
    txt->text.clear();
    ringShown_ = true;
    startRoutine(ringshow());
  } else {
    ++count;
  }
}

Routine LetsDoMakeUp::ringshow() {
  say("Select a ring from these sets...");
  showPanel(makeupPanel, false);
  co_await WaitSeconds{2.f};
  makeupPanel->setActive(false);
  // Set only after the make-up panel is gone; before this, selectRingorEaring finds no open choice
  // and changes no jewel.
  ring = true;
  ringPanel->setActive(true);
  showPanel(ringPanel, true);
}

// Makes a choice final: disabling the buttons keeps a second click from starting another wait().
// An empty entry is logged and skipped, and a button lacking either component is passed over
// without an error.
void LetsDoMakeUp::lockChoice(const std::vector<Handle<SceneObject>>& buttons,
                              std::string_view field) {
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (!buttons[i]) {
      Log::error(fmt::format("LetsDoMakeUp on '{}': {}[{}] is empty; the others are locked",
                             object().path(), field, i));
      continue;
    }
    if (auto* animator = buttons[i]->getComponent<AnimationController>())
      animator->setEnabled(false);
    if (auto* button = buttons[i]->getComponent<hs::Button>()) button->setEnabled(false);
  }
}

// The index x picks from the set that is open. A bad index is logged and gives an empty handle,
// yet the jewel is still activated and the sequence goes on.
void LetsDoMakeUp::selectRingorEaring(int x) {
  playFX(FXType::ButtonClick);
  const auto materialAt = [&](const std::vector<Handle<Material>>& materials,
                              std::string_view field) -> Handle<Material> {
    if (x >= 0 && static_cast<size_t>(x) < materials.size()) return materials[x];
    Log::error(
        fmt::format("LetsDoMakeUp on '{}': button index {} is past {} ({} given); "
                    "the jewel keeps its look",
                    object().path(), x, field, materials.size()));
    return {};
  };
  Handle<SceneObject> panel;
  if (ring) {
    lockChoice(ringButton, "ringButton");
    wear(Ring, materialAt(ringMatrial, "ringMatrial"));
    panel = ringPanel;
  } else if (ering) {
    lockChoice(earringsButton, "earringsButton");
    // Looked up once for both ears, so they match and a bad index is logged once.
    const Handle<Material> chosen = materialAt(earringsMaterial, "earringsMaterial");
    wear(LEearing, chosen);
    wear(REearing, chosen);
    panel = earringsPanel;
  } else {
    startRoutine(wait());
    return;
  }
  showPanel(panel, false);
  txt->text.clear();
  // Stops the typewriter's routines so an unfinished prompt does not write into the text just
  // cleared. A missing T_Text is tolerated here, though say() requires one.
  if (T_Text* typewriter = txt->object().getComponent<T_Text>()) {
    typewriter->Statement.clear();
    typewriter->stopAllRoutines();
  }
  startRoutine(wait());
}

// Carries on after a choice. For the ring, the earrings panel comes in after two seconds and the
// ring panel goes after three, and only then do the flags change over. For the earrings it runs
// the closing sequence, about eleven seconds of waits in all.
Routine LetsDoMakeUp::wait() {
  if (ring) {
    co_await WaitSeconds{1.f};
    say("Select an earrings or from these sets...");
    co_await WaitSeconds{1.f};
    earringsPanel->setActive(true);
    showPanel(earringsPanel, true);
    co_await WaitSeconds{1.f};
    ringPanel->setActive(false);
    ring = false;
    ering = true;
    co_return;
  }
  if (!ering) co_return;
  co_await WaitSeconds{1.f};
  GameManager& game = activity::game();
  ering = false;
  earringsPanel->setActive(false);
  thiscanv->setActive(false);
  txt->object().setActive(false);
  if (Fader::Instance) Fader::Instance->Fade(FadeAction::FadeIn);
  co_await WaitSeconds{1.f};
  if (Image* own = getComponent<Image>()) own->setEnabled(false);
  game.FadeText->text = "While the consumer changes into new clothes, kindly wait.";
  game.FadeText->object().setActive(true);
  co_await WaitSeconds{2.f};
  // The camera components change over and the player is moved between the two fades, while
  // FadeText is active. PlayerCameraMove stays on through the five-second wait below and is then
  // switched off.
  SceneObject& camera = *game.MainCamera;
  if (OrbitCamera* orbit = camera.getComponent<OrbitCamera>()) orbit->setEnabled(false);
  if (PlayerCameraMove* follow = camera.getComponent<PlayerCameraMove>()) follow->setEnabled(true);
  activity::playerCollisions(true);
  activity::playerAnimator().SetBool("sit", false);
  activity::placePlayer(PlayerPosition);
  co_await WaitSeconds{2.f};
  game.FadeText->object().setActive(false);
  if (Fader::Instance) Fader::Instance->Fade(FadeAction::FadeOut);
  game.MainCamera->setActive(true);
  co_await WaitSeconds{5.f};
  if (PlayerCameraMove* follow = camera.getComponent<PlayerCameraMove>()) follow->setEnabled(false);
  // No wait follows the deactivation, so LevelComplete runs in the same step.
  object().setActive(false);
  game.LevelComplete();
}

}  // namespace hs
