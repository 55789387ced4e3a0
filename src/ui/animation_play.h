#pragma once

#include <string>

#include "platform/core/reflect.h"

namespace hs {

// A short scripted animation on a character: `anim` plays from the start; on request it stops
// and, with `rotatate`, the character turns to a new pose and plays `newanim` for a while.
class AnimationPlay final : public Component {
  HS_COMPONENT(AnimationPlay)
 public:
  std::string anim;
  std::string newanim;
  bool rotatate = false;
  bool assign = false;  // kept for the scenes that set it; nothing reads it
  Handle<SceneObject> rotation;

  // Starts the sequence; two calls run two sequences side by side.
  void animfalse();

  void OnStarted() override;

 private:
  Routine wait();
  void checkContent(Diagnostics& diag) const;
};

}  // namespace hs
