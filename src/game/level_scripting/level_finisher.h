#pragma once

#include "game/level_scripting/held_enter.h"
#include "platform/core/reflect.h"

namespace hs {

class GameManager;

// The finish of a race-like level: the player reaching it wins after a delay, anyone tagged
// "OtherPlayers" reaching it first loses the level.
class LevelFinisher final : public Component {
  HS_COMPONENT(LevelFinisher)
 public:
  float WinDelay = 0.f;
  bool CarFinish = false;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void finishByCar(GameManager& game);
  Routine winAfterDelay();
  bool reached_ = false;
  HeldEnter held_;
};

}  // namespace hs
