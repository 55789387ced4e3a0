#include "game/level_scripting/scene_objects_on.h"

namespace hs {

void SceneObjectsON::Reflect(Reflector<SceneObjectsON>& r) {
  r.field("objectChilds", &SceneObjectsON::objectChilds)
      .field("parentObject", &SceneObjectsON::parentObject)
      .field("nextObject", &SceneObjectsON::nextObject);
}
HS_DEFINE_COMPONENT(SceneObjectsON)

void SceneObjectsON::OnStarted() {
  objectChilds = static_cast<int>(parentObject->transform().children().size());
  startRoutine(reveal());
}

Routine SceneObjectsON::reveal() {
  for (int i = 0; i < objectChilds; ++i) {
    // The parent may lose children while the reveal waits; stop at the last one left.
    SceneObject* parent = parentObject.get();
    if (!parent || i >= static_cast<int>(parent->transform().children().size())) break;
    parent->transform().children()[i]->object().setActive(true);
    co_await WaitSeconds{0.25f};
  }
  if (nextObject) nextObject->setActive(true);
  // Done for good: the engine has no way to detach a component, and a disabled one that has
  // started never runs again.
  setEnabled(false);
}

}  // namespace hs
