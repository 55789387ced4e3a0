#pragma once

#include "platform/core/handle.h"

namespace hs {

class Engine;
class GameManager;

// Plays a plain headless run the way a newcomer would: closes the instructions, walks a little,
// then skips to the next level with the development key, so the printed moments show play moving.
class Autopilot {
 public:
  // Call before each frame.
  void beforeFrame(Engine& engine);

 private:
  void startLevel(Engine& engine, GameManager& game);

  Handle<GameManager> game_;
  double okPressedAt_ = -1.0;
  bool skipped_ = false;
};

}  // namespace hs
