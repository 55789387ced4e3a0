/*
 * Plays by setting input and clicking buttons just before a frame runs. While no GameManager
 * exists, beforeFrame hands each frame to throughTheMenus, which acts on one screen at a time.
 * Once there is one, okPressedAt_ and skipped_ carry the level's sequence from frame to frame:
 * wait for OK, walk, stop, tap z. A different GameManager starts that sequence over.
 */
#include "autopilot.h"

#include <algorithm>

#include "ads/ad_load.h"
#include "frontend/cl_manager.h"
#include "frontend/main_menu_manager.h"
#include "game/game_manager.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/widgets.h"

namespace hs {
namespace {
constexpr double kWalkSeconds = 2.0;
// Counted from the press of OK, as the walk is: the stick is up until 2 s, the player then stands,
// and z goes down at 4 s.
constexpr double kSkipAfterSeconds = 4.0;
constexpr double kMenuStepSeconds = 1.0;

bool shown(const Handle<SceneObject>& object) {
  return object && object->activeInHierarchy();
}
}  // namespace

bool Autopilot::throughTheMenus(Engine& engine) {
  MainMenuManager* menu = MainMenuManager::Instance.get();
  CLManager* grid = nullptr;
  ModeSelection* modes = nullptr;
  if (!menu) {
    for (SceneObject* root : engine.activeScene()->roots()) {
      if (!grid) grid = root->getComponentInChildren<CLManager>();
      if (!modes) modes = root->getComponentInChildren<ModeSelection>();
    }
  }
  if (!menu && !grid && !modes) return false;
  // The ad break runs to its end before the next tap.
  if (AdLoad::Instance && AdLoad::Instance->loadingCanvas &&
      AdLoad::Instance->loadingCanvas->object().activeInHierarchy())
    return true;
  const double now = engine.time().unscaledTime();
  // A screen just loaded has not started yet: look at it a moment first, as a person would.
  Component* screen = menu ? static_cast<Component*>(menu) : static_cast<Component*>(grid);
  if (!screen) screen = modes;
  if (menuScreen_.get() != screen) {
    // Restarts the wait: a screen first seen at 10.0 s gets its first tap at 11.0 s or later.
    menuScreen_ = screen;
    lastMenuStep_ = now;
    return true;
  }
  if (now - lastMenuStep_ < kMenuStepSeconds) return true;
  // The step is used up even if nothing below can be pressed, so the next try is a second away.
  lastMenuStep_ = now;
  if (menu) {
    if (menu->successPanel && menu->successPanel->object().activeInHierarchy()) {
      Log::notable("autopilot: daily reward collected");
      menu->RewardsCollected();
    } else if (menu->rewardsPanel && menu->rewardsPanel->object().activeInHierarchy()) {
      for (auto& day : menu->rewards)
        if (day.rewardButton && day.rewardButton->clickable()) day.rewardButton->click();
    } else if (menu->mainCanvas && menu->mainCanvas->object().activeInHierarchy()) {
      Log::notable("autopilot: play");
      menu->PlayLevel();
    }
    return true;
  }
  if (modes && shown(modes->ModeSelectio)) {
    Log::notable("autopilot: the story mode");
    modes->FirstMode();
  } else if (grid && modes && shown(modes->LevelSelection)) {
    // Levels count from 0: with 10 buttons, an unlocked level of 12 becomes 9.
    const int last = static_cast<int>(grid->levelButtons.size()) - 1;
    grid->LevelSelect(std::min(CLManager::unlockedLevel(), last));
  }
  return true;
}

// Centres the stick, since the level before may have ended while it was still held up.
void Autopilot::startLevel(Engine& engine, GameManager& game) {
  game_ = &game;
  okPressedAt_ = -1.0;
  skipped_ = false;
  engine.input().setAxis("Vertical", 0.f);
}

void Autopilot::beforeFrame(Engine& engine) {
  Input& input = engine.input();
  // Released at the start of each call, so the press below lasts for one frame.
  input.setKey("z", false);
  GameManager* game = GameManager::Instance.get();
  if (!game) {
    throughTheMenus(engine);
    return;
  }
  if (game_.get() != game) startLevel(engine, *game);

  const double now = engine.time().unscaledTime();
  // Negative until OK is pressed; without a clickable button the level waits here, with no time
  // limit.
  if (okPressedAt_ < 0.0) {
    SceneObject* ok = game->OkButton.get();
    Button* button = ok ? ok->getComponent<Button>() : nullptr;
    if (button && button->clickable()) {
      Log::notable("autopilot: pressed OK");
      button->click();
      okPressedAt_ = now;
      input.setAxis("Vertical", 1.f);
    }
    return;
  }
  if (now - okPressedAt_ >= kWalkSeconds) input.setAxis("Vertical", 0.f);
  if (!skipped_ && now - okPressedAt_ >= kSkipAfterSeconds) {
    Log::notable("autopilot: skipping to the next level (key z)");
    input.setKey("z", true);
    skipped_ = true;
  }
}

}  // namespace hs
