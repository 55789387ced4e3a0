#include "platform/physics/rigid_body.h"

namespace hs {

void RigidBody::Reflect(Reflector<RigidBody>& r) {
  r.field("isKinematic", &RigidBody::isKinematic).field("drag", &RigidBody::drag);
}
HS_DEFINE_COMPONENT(RigidBody)

}  // namespace hs
