#pragma once

#include <vector>

#include "platform/core/reflect.h"
#include "platform/core/routine.h"
#include "platform/ui/widgets.h"

namespace hs {

class Button;
class GameManager;

// A zone by a car that hands control between the walking character and the car: getting in
// (`carOn`), getting out (`carOff`), or starting and ending a ride the computer drives
// (`autoCarOn`, `autoCarOff`). Each hand-over runs once and ends by destroying the zone.
class CarEnableDisable final : public Component {
  HS_COMPONENT(CarEnableDisable)
 public:
  Handle<SceneObject> NextCheckPoint;
  Handle<SceneObject> playerPosition;
  Handle<SceneObject> car;
  Handle<Button> ActionButton;
  bool carOn = false;
  bool carOff = false;
  bool traypick = false;
  bool holdStretcher = false;
  bool autoCarOn = false;
  bool autoCarOff = false;
  std::vector<Handle<SceneObject>> wheel;
  bool passenger = false;
  Handle<SceneObject> passengerObject;
  Handle<SceneObject> passengerPosition;
  Handle<SceneObject> passengerDestination;
  std::vector<Handle<SceneObject>> OnItems;
  std::vector<Handle<SceneObject>> OffItems;
  std::vector<Handle<SceneObject>> nextCheckpoint;

  void ActionFun();
  void Enable();
  void Disable();

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnDestroyed() override;

 private:
  void listenToButton();
  void forgetButton();
  Routine gettingIn();
  Routine gettingOut();
  Routine autoRideStart();
  Routine autoRideEnd();
  static SceneObject& driver(GameManager& game);
  void placeCharacter(SceneObject& character);
  void letPassengerOut();
  void setCarDriven(GameManager& game, bool driven);

  bool acted_ = false;
  bool listening_ = false;
  Button::ListenerId listener_ = 0;
  bool reportedShort_ = false;
};

}  // namespace hs
