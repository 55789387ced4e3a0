#include "ui/rotate.h"

#include "platform/core/engine.h"

namespace hs {

void Rotate::Reflect(Reflector<Rotate>& r) {
  r.field("x", &Rotate::x).field("y", &Rotate::y).field("z", &Rotate::z);
}
HS_DEFINE_COMPONENT(Rotate)

void Rotate::Update() {
  const float step = Engine::current().time().deltaTime() / 0.7f;
  if (step == 0.f || (x == 0.f && y == 0.f && z == 0.f)) return;
  Transform& transform = object().transform();
  // About the object's own axes: the turn is applied on the local side of its rotation.
  const glm::quat turn = quatFromEuler(glm::vec3(x, y, z) * step);
  transform.setLocalRotation(transform.localRotation() * turn);
}

}  // namespace hs
