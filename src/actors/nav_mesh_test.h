#pragma once

#include <glm/glm.hpp>

#include "platform/core/reflect.h"

namespace hs {

class AnimationController;
class NavAgent;
class RigidBody;

// Walks a character (or drives a vehicle) to `Destination` with its navigation agent and
// plays its walk or run; on arrival it stops both, unless told to keep following.
class NavMeshTest final : public Component {
  HS_COMPONENT(NavMeshTest)
 public:
  Handle<NavAgent> agent;
  Handle<AnimationController> animator;
  Handle<NavMeshTest> navMeshTest;
  Handle<RigidBody> rigidBody;
  Handle<SceneObject> Destination;
  float distance = 0.f;
  bool car = false;
  bool KeepGoing = false;
  bool run = false;

  static constexpr float kArrival = 0.5f;
  static constexpr int kFreezeAll = 63;  // every position and rotation axis

  // The field as content and the driver see it: the object whose NavMeshTest it is (a field
  // of a class's own type cannot describe itself).
  Handle<SceneObject> navMeshTestObject() const;
  void setNavMeshTestObject(Handle<SceneObject> holder);

  void OnCreated() override;
  void OnEnabled() override;
  void Update() override;

 private:
  glm::vec3 sent_{0.f};
  bool hasSent_ = false;
};

}  // namespace hs
