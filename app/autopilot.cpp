#include "autopilot.h"

#include "game/game_manager.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/widgets.h"

namespace hs {
namespace {
constexpr double kWalkSeconds = 2.0;
constexpr double kSkipAfterSeconds = 4.0;
}  // namespace

void Autopilot::startLevel(Engine& engine, GameManager& game) {
  game_ = &game;
  okPressedAt_ = -1.0;
  skipped_ = false;
  engine.input().setAxis("Vertical", 0.f);
}

void Autopilot::beforeFrame(Engine& engine) {
  Input& input = engine.input();
  input.setKey("z", false);
  GameManager* game = GameManager::Instance.get();
  if (!game) return;
  if (game_.get() != game) startLevel(engine, *game);

  const double now = engine.time().unscaledTime();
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
