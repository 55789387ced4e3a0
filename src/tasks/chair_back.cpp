/*
 * Slides the chair each frame along the first direction flag that is set, until the delayed call
 * scheduled in OnStarted raises the stop flag that Update checks first.
 */
#include "tasks/chair_back.h"

#include "platform/core/engine.h"

namespace hs {

void ChairBack::Reflect(Reflector<ChairBack>& r) {
  r.field("stop", &ChairBack::stop)
      .field("forward", &ChairBack::forward)
      .field("back", &ChairBack::back)
      .field("left", &ChairBack::left)
      .field("right", &ChairBack::right)
      .field("speed", &ChairBack::speed)
      .op("ChairStop", &ChairBack::ChairStop);
}
HS_DEFINE_COMPONENT(ChairBack)

// Started once: enabling the chair again does not slide it a second time.
void ChairBack::OnStarted() {
  // A speed of 2 gives two seconds of sliding, about 2 units in all, because the step per frame is
  // the bare frame time.
  invoke("ChairStop", speed);
}

void ChairBack::Update() {
  if (stop) return;
  const Transform& t = transform();
  glm::vec3 direction{0.f};
  if (forward)
    direction = t.forward();
  else if (back)
    direction = -t.forward();
  else if (right)
    direction = t.right();
  else if (left)
    direction = -t.right();
  else
    return;
  transform().setPosition(t.position() + direction * Engine::current().time().deltaTime());
}

void ChairBack::ChairStop() {
  stop = true;
}

}  // namespace hs
