#pragma once

#include <string>
#include <vector>

#include "platform/core/reflect.h"

namespace hs {

// The record on the root of a level zone: where the level starts, how it opens, and what the
// zone switches on and off.
class LevelManager final : public Component {
  HS_COMPONENT(LevelManager)
 public:
  Handle<SceneObject> playerPosition;
  Handle<SceneObject> cutscene;
  std::vector<Handle<SceneObject>> Level_Enables;
  std::vector<Handle<SceneObject>> Level_Disables;
  std::vector<Handle<SceneObject>> strtOk_Enables;
  bool InstructionAtStart = true;
  std::string levelStatement;
  std::string levelWinStatement;
  // Said instead when the level's offer was closed without buying; empty keeps the win statement.
  std::string levelDeclinedStatement;
  bool back = false;
  bool forwad = false;
  bool rotate = false;
  bool left = false;
  bool right = false;
  bool car = false;
  bool dad = false;

  void Enables();
  void Disables();
  void LevelStartOk();

  void OnStarted() override;
};

}  // namespace hs
