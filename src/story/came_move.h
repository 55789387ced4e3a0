#pragma once

#include "platform/core/reflect.h"

namespace hs {

// On a trigger point of cameMove (tagged "came"): where a camera that reaches it goes next.
// cameMove reads and rewrites it; it does nothing by itself.
class AssignNewPositon final : public Component {
  HS_COMPONENT(AssignNewPositon)
 public:
  Handle<SceneObject> newPosition;
};

// A camera that hops between trigger points: reaching one moves it in a straight line, over
// 10 s, to that point's `newPosition`, and turns the point round so that it sends the next
// camera back. Its character controller's collider is what touches the points.
class cameMove final : public Component {
  HS_COMPONENT(cameMove)
 public:
  Handle<SceneObject> sp;
  Handle<SceneObject> endp;
  float lerpr = 0.f;
  Handle<SceneObject> tempsp;
  Handle<SceneObject> target;

  // The camera's collider entered the trigger volume of `point`.
  void TriggerReached(SceneObject& point);

  void OnTriggerEnter(Collider& other) override;
  void Update() override;

 private:
  Routine wait(Handle<AssignNewPositon> point);
  Routine wait1();
};

// Moves its object from `sp` to `endp` in a straight line over 5 s while `move` is set.
class CameSmothMove final : public Component {
  HS_COMPONENT(CameSmothMove)
 public:
  Handle<SceneObject> sp;
  Handle<SceneObject> endp;
  float lerpr = 0.f;
  bool move = false;

  void Update() override;
};

}  // namespace hs
