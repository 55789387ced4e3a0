#pragma once

#include <string>
#include <vector>

#include "game/level_scripting/held_enter.h"
#include "platform/core/reflect.h"

namespace hs {

class AnimationController;

// A seat: when the player (or the one character named `SitterName`) walks into its trigger,
// the chair slides back, the sitter is put on `SittingPosition` and sits down, and the level
// may complete. A player's seat is used once; another character's can be used again.
class SitWithChair final : public Component {
  HS_COMPONENT(SitWithChair)
 public:
  std::string anim;
  Handle<SceneObject> temp;
  Handle<SceneObject> SittingOnChair;
  Handle<SceneObject> Chair;
  std::string SitterName;
  bool PlayerSit = false;
  Handle<SceneObject> SittingPosition;
  bool levelFinish = false;
  std::vector<Handle<SceneObject>> Enables;
  std::vector<Handle<SceneObject>> Disables;

  void EnableObjects();
  void DisableObjects();

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  Routine SitNow();
  void seatPlayer();
  void seatOther(SceneObject& sitter);
  AnimationController* animatorOf(SceneObject& sitter) const;

  bool sitting_ = false;  // a sit-down is under way: a second enter must not start another
  HeldEnter held_;
};

}  // namespace hs
