#pragma once

#include "platform/core/handle.h"

namespace hs {

class Engine;
class GameManager;
class Component;

// Plays a plain headless run the way a newcomer would: through the menus to the next level to
// play (collecting a daily reward on the way), then closes the instructions, walks a little and
// skips to the next level with the development key, so the printed moments show play moving.
class Autopilot {
 public:
  // Call before each frame.
  void beforeFrame(Engine& engine);

 private:
  void startLevel(Engine& engine, GameManager& game);
  // One step through the front end's screens, at most one a second; false outside them.
  bool throughTheMenus(Engine& engine);

  Handle<GameManager> game_;
  double okPressedAt_ = -1.0;
  bool skipped_ = false;
  double lastMenuStep_ = -1.0;
  Handle<Component> menuScreen_;
};

}  // namespace hs
