#pragma once

#include "platform/core/reflect.h"

namespace hs {

// Reveals the children of an object one by one, then lights up a follow-up object.
class SceneObjectsON final : public Component {
  HS_COMPONENT(SceneObjectsON)
 public:
  int objectChilds = 0;
  Handle<SceneObject> parentObject;
  Handle<SceneObject> nextObject;

  void OnStarted() override;

 private:
  Routine reveal();
};

}  // namespace hs
