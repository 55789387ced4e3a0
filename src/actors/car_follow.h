#pragma once

#include <vector>

#include "platform/core/reflect.h"
#include "platform/core/routine.h"

namespace hs {

class Button;
class Image;

// The follow-the-car task: the player must keep within `maxDistance` of `carToFollow` until it
// reaches the end of its route (CarAI); the meter `distanceFill` shows how close they are.
class CarFollow final : public Component {
  HS_COMPONENT(CarFollow)
 public:
  Handle<SceneObject> carToFollow;
  std::vector<Handle<SceneObject>> follower;
  Handle<Image> distanceFill;
  float minDistance = 0.f;
  float maxDistance = 0.f;
  float waitTime = 2.f;
  Handle<SceneObject> tutorial;
  Handle<SceneObject> carDistance;
  Handle<Button> tutorialOk;
  // Run time.
  float distance = 0.f;
  Handle<SceneObject> player;
  bool fail = false;

  void ShowTutorial();
  void HideTutorial();
  void FailTask();
  void SuccessTask();

  void OnStarted() override;
  void Update() override;

 private:
  Routine tutorialRoutine();
  bool lostTheCar();
  void measure();
};

}  // namespace hs
