#include "actors/nav_mesh_test.h"

#include "platform/animation/animation_controller.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/rigid_body.h"

namespace hs {

void NavMeshTest::Reflect(Reflector<NavMeshTest>& r) {
  r.field("agent", &NavMeshTest::agent)
      .field("animator", &NavMeshTest::animator)
      .property("navMeshTest", &NavMeshTest::navMeshTestObject, &NavMeshTest::setNavMeshTestObject)
      .field("rigidBody", &NavMeshTest::rigidBody)
      .field("Destination", &NavMeshTest::Destination)
      .field("distance", &NavMeshTest::distance)
      .field("car", &NavMeshTest::car)
      .field("KeepGoing", &NavMeshTest::KeepGoing)
      .field("run", &NavMeshTest::run);
}
HS_DEFINE_COMPONENT(NavMeshTest)

Handle<SceneObject> NavMeshTest::navMeshTestObject() const {
  return navMeshTest ? &navMeshTest->object() : nullptr;
}

void NavMeshTest::setNavMeshTestObject(Handle<SceneObject> holder) {
  navMeshTest = holder ? holder->getComponent<NavMeshTest>() : nullptr;
}

void NavMeshTest::OnCreated() {
  agent = getComponent<NavAgent>();
  animator = getComponent<AnimationController>();
  navMeshTest = this;
  rigidBody = getComponent<RigidBody>();
}

void NavMeshTest::OnEnabled() {
  // A new walk: the destination is sent again even if it did not move.
  hasSent_ = false;
}

void NavMeshTest::Update() {
  const glm::vec3 goal = Destination->transform().position();
  // The agent plans a path each time it is given a destination: only a moved one is sent.
  if (!hasSent_ || goal != sent_) {
    agent->SetDestination(goal);
    sent_ = goal;
    hasSent_ = true;
  }
  distance = glm::distance(transform().position(), goal);
  if (!car) {
    // A goal off the mesh is reached as near as the mesh allows: there she stands rather than
    // walking on the spot.
    const bool onTheWay =
        distance > kArrival && agent->hasPath() && agent->remainingDistance() > kArrival;
    if (onTheWay) {
      animator->SetBool("run", run);
      animator->SetBool("walk", !run);
    } else {
      animator->SetBool("run", false);
      animator->SetBool("walk", false);
      if (!KeepGoing) {
        agent->setEnabled(false);
        setEnabled(false);
      }
    }
  } else if (distance < kArrival && !KeepGoing) {
    agent->setEnabled(false);
    setEnabled(false);
    rigidBody->constraints = kFreezeAll;
  }
}

}  // namespace hs
