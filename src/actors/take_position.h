#pragma once

#include <string>
#include <vector>

#include "platform/core/reflect.h"

namespace hs {

// A marker that, when its level zone comes to life, puts `Obj` (a character or a car) on its
// pose and starts it walking, seated or driving; or, with no `Obj`, spawns short-lived copies
// of `instantiateObject` at `instantiatePosition`.
class TakePosition final : public Component {
  HS_COMPONENT(TakePosition)
 public:
  Handle<SceneObject> Obj;
  bool meshOn = false;
  bool run = false;
  float runSpeed = 0.f;
  Handle<SceneObject> Destination;
  bool aICar = false;
  bool aICarStart = false;
  Handle<SceneObject> waypointsContainer;
  bool sit = false;
  std::string sitAnimation;
  bool instantiate = false;
  Handle<SceneObject> instantiateObject;
  float waitTime = 0.f;
  std::vector<Handle<SceneObject>> instantiatePosition;

  // The field a computer driver names its route by: the car's driver is the component of
  // `Obj` that has one.
  static constexpr const char* kRouteField = "waypointsContainer";

  void OnCreated() override;
  void OnStarted() override;

 private:
  void placeObj();
  void AI_Car();
  void startWalking();
  void standOrSit();
  void spawnCopies();
};

}  // namespace hs
