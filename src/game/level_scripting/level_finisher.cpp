#include "game/level_scripting/level_finisher.h"

#include <fmt/format.h>

#include "game/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"

namespace hs {

void LevelFinisher::Reflect(Reflector<LevelFinisher>& r) {
  r.field("WinDelay", &LevelFinisher::WinDelay).field("CarFinish", &LevelFinisher::CarFinish);
}
HS_DEFINE_COMPONENT(LevelFinisher)

void LevelFinisher::OnTriggerEnter(Collider& other) {
  if (object().destroyRequested()) return;
  GameManager& game = *GameManager::Instance;
  if (other.object().compareTag("Player")) {
    if (reached_ || !held_.admit(other)) return;
    if (CarFinish) finishByCar(game);
    reached_ = true;
    game.GuiOff();
    startRoutine(winAfterDelay());
  } else if (other.object().compareTag("OtherPlayers")) {
    // Once the player has won, a rival arriving during the win delay must not also fail the
    // level: both end sequences would run on top of each other.
    if (reached_) return;
    game.failLevel();
    Engine::current().destroy(object());
  }
}

// A scene mistake here is reported and the win still goes ahead: losing the finish would leave
// the level without an end.
void LevelFinisher::finishByCar(GameManager& game) {
  auto report = [this](std::string_view what) {
    Log::error(fmt::format("LevelFinisher on '{}' with 'CarFinish': {}", object().path(), what));
  };
  if (!game.Car)
    report("GameManager 'Car' is empty");
  else if (RigidBody* body = game.Car->getComponent<RigidBody>())
    body->drag = 6.f;
  else
    report("GameManager 'Car' has no RigidBody");
  if (game.CarControlCanvas)
    game.CarControlCanvas->setEnabled(false);
  else
    report("GameManager 'CarControlCanvas' is empty");
  game.levelManager->car = true;
}

Routine LevelFinisher::winAfterDelay() {
  co_await WaitSeconds{WinDelay};
  GameManager::Instance->LevelComplete();
  Engine::current().destroy(object());
}

void LevelFinisher::OnTriggerStay(Collider& other) {
  if (held_.release(other)) OnTriggerEnter(other);
}

void LevelFinisher::OnTriggerExit(Collider& other) {
  held_.exited(other);
}

}  // namespace hs
