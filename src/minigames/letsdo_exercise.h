#pragma once

#include "platform/core/reflect.h"

namespace hs {

// The exercise and dance activity, reduced for now to what a task zone hands over to it.
class LetsdoExercise final : public Component {
  HS_COMPONENT(LetsdoExercise)
 public:
  Handle<SceneObject> nxtp;  // activated once the activity is done
  bool dan = false;          // true: the activity is the dance

  void setPlyEPos();
  void letsDance();
};

}  // namespace hs
