#pragma once

#include <string>
#include <vector>

#include "game/level_scripting/held_enter.h"
#include "platform/core/reflect.h"
#include "platform/core/routine.h"
#include "platform/ui/widgets.h"

namespace hs {

class CharacterController;
class Collider;
class GameManager;
class UserSelection;

// A place task: the player walks in and a timed pair runs, the main step after `waitTime` and
// the closing step after `LateWaitTime`, both counted from the entry. It cooks and serves,
// starts a dialogue, opens the mini-games and the shop screens, offers a car or a tiger, or
// brakes the car while a scene plays. The zone stays: every later entry runs it again.
class KitchenTask final : public Component {
  HS_COMPONENT(KitchenTask)
 public:
  struct AIWalk {
    Handle<SceneObject> Model;
    Handle<SceneObject> Destination;
    Handle<CharacterController> characterController;
    static constexpr const char* kRecordName = "KitchenTask.AIWalk";
    static void Reflect(Reflector<AIWalk>& r);
  };

  Handle<SceneObject> tempPlayer;
  Handle<SceneObject> nextCheckpoint;
  std::vector<Handle<SceneObject>> EnableObjects;
  std::vector<Handle<SceneObject>> DisableObject;
  std::vector<Handle<SceneObject>> LateEnableObjects;
  std::vector<Handle<SceneObject>> LateDisableObject;
  bool Dialogue = false;
  bool chatCamera = false;
  std::string TaskAnim;  // the animation clip whose state the player plays
  std::string SetBoolAnim;
  bool OnCar = false;
  Handle<SceneObject> otherPlayer;
  std::string otherAnim;
  float waitTime = 0.f;
  float LateWaitTime = 0.f;
  bool WalkAfterTalk = false;
  bool RootMotion = false;
  Handle<SceneObject> chatPosition;
  std::vector<AIWalk> WalkModels;
  bool UseFade = false;
  bool FadeInAndOut = false;
  bool tray = false;
  bool characterControlsOff = false;
  bool otherAnimPlay = false;
  bool exercise = false;
  bool dance = false;
  Handle<Image> exercisePanel;
  bool showroom = false;
  bool car = false;
  int carNumber = 0;
  int carPrice = 0;
  bool jewelryShop = false;
  bool grocery = false;
  bool tiger = false;
  bool land = false;

  void Enable();
  void Disable();
  void LateEnable();
  void LateDisable();
  void RideAgain();

  void ValidateContent(Diagnostics& d) const;

  // The zone's minimap marker: off from the entry until the player leaves.
  bool markerShown() const { return markerShown_; }

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  struct PairMember;
  Routine WaitforTask();
  Routine LateEnablesDisables();
  void mainStep();
  void openShopScreen(GameManager& gm);
  void walkOthers();
  void handOthersToDialogue(GameManager& gm);
  void ShowCarInfo(GameManager& gm);
  void HideCarInfo(GameManager& gm);
  void ShowTigerInfo(GameManager& gm);
  void switchAll(const std::vector<Handle<SceneObject>>& objects, bool active, const char* field);
  void setPlayerBool(const std::string& parameter, bool value);
  std::string where() const;

  // Routines of the pair still running: an entry meanwhile is ignored.
  int pairsRunning_ = 0;
  HeldEnter held_;
  bool markerShown_ = true;
};

}  // namespace hs
