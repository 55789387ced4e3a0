/*
 * Declares a component that is mostly configuration: groups of flags and object handles, set by
 * the scene, that choose which coroutine a zone runs once the character enters. The trigger
 * callbacks receive the contact, the private routines carry the work over time, and they meet in
 * one ending, EitherLevelUpornot followed by onOff. Some field names occur in several of the
 * nested records with separate storage, so a flag is identified by its record as well as its name.
 */
#pragma once

#include <string>
#include <vector>

#include "game/level_scripting/held_enter.h"
#include "platform/core/reflect.h"
#include "platform/core/routine.h"

namespace hs {

// Collider appears here only as a reference parameter, so a declaration is enough; a source file
// that uses its members needs the full header.
class AnimationController;
class Collider;

// The general task zone: a trigger volume the controlled character walks into. Its flags,
// tested in a fixed order at entry, start timed routines that each end by handing over to the
// level's next step, activating the next zone and destroying this one.
class TaskManager final : public Component {
  HS_COMPONENT(TaskManager)
 public:
  // The flags are independent, so several can be true at once and the type rules out no
  // combination. The handles start empty, so code that dereferences one needs a test or a
  // guarantee first.
  struct ChangeP {
    bool chanPlayer = false;
    bool down = false;
    bool up = false;
    bool boat = false;
    bool setpos = false;
    Handle<SceneObject> ptochange;
    Handle<SceneObject> posOfPlayer;
    Handle<SceneObject> setPosition;
    Handle<SceneObject> downp;
    Handle<SceneObject> uppos;
    Handle<SceneObject> upper;
    static constexpr const char* kRecordName = "TaskManager.ChangeP";
    static void Reflect(Reflector<ChangeP>& r);
  };
  struct EnablesAndDisbablesObjects {
    std::vector<Handle<SceneObject>> enabeles;
    std::vector<Handle<SceneObject>> disables;
    std::vector<Handle<SceneObject>> lable;
    std::vector<Handle<SceneObject>> ldisabel;
    static constexpr const char* kRecordName = "TaskManager.EnablesAndDisbablesObjects";
    static void Reflect(Reflector<EnablesAndDisbablesObjects>& r);
  };
  struct dialogs {
    bool canvers = false;
    bool dia = false;
    bool rotate = false;
    bool otherAnim = false;
    Handle<SceneObject> rotob;
    Handle<SceneObject> play;
    static constexpr const char* kRecordName = "TaskManager.dialogs";
    static void Reflect(Reflector<dialogs>& r);
  };
  struct PlayerChaningposition {
    // Keeps its three handles together in one entry of otherItems, so adding or removing an entry
    // cannot shift one of them against the others.
    struct otherPlayerss {
      Handle<SceneObject> othersstandPosition;
      Handle<SceneObject> Model;
      Handle<SceneObject> destination;
      static constexpr const char* kRecordName = "TaskManager.PlayerChaningposition.otherPlayerss";
      static void Reflect(Reflector<otherPlayerss>& r);
    };
    bool chat = false;
    bool changePostion = false;
    // Distinct from standPosition in TaskonAnimations: filling one leaves the other empty.
    Handle<SceneObject> standPosition;
    bool otherwalk = false;
    bool otherPlayer = false;
    std::vector<otherPlayerss> otherItems;
    static constexpr const char* kRecordName = "TaskManager.PlayerChaningposition";
    static void Reflect(Reflector<PlayerChaningposition>& r);
  };
  struct TaskonAnimations {
    bool simpletask = false;
    bool taskonFader = false;
    bool lookSome = false;
    bool Op = false;
    bool ball = false;
    bool ccamAF = false;
    Handle<SceneObject> standPosition;
    Handle<SceneObject> lookAt;
    static constexpr const char* kRecordName = "TaskManager.TaskonAnimations";
    static void Reflect(Reflector<TaskonAnimations>& r);
  };
  struct ButtonTask {
    bool btnRealted = false;
    bool onbutton = false;
    static constexpr const char* kRecordName = "TaskManager.ButtonTask";
    static void Reflect(Reflector<ButtonTask>& r);
  };
  struct specificTasks {
    bool enbale = false;
    bool disbable = false;
    bool collecting = false;
    bool inlevelUp = false;
    bool LevelUp = false;
    bool tanim = false;
    bool fanim = false;
    bool lonanim = false;
    bool lofanim = false;
    // Three members share this name: this flag, the flag in dialogs and the string in TaskManager
    // itself. Setting one changes neither of the others.
    bool otherAnim = false;
    bool changeCame = false;
    bool otherAnimf = false;
    bool OP = false;
    bool button = false;
    // chat and otherwalk also exist in PlayerChaningposition as separate flags, so a condition has
    // to name the record it means.
    bool chat = false;
    bool otherwalk = false;
    bool otherlook = false;
    bool single = false;
    bool changeDress = false;
    bool exer = false;
    bool dance = false;
    static constexpr const char* kRecordName = "TaskManager.specificTasks";
    static void Reflect(Reflector<specificTasks>& r);
  };

  Handle<SceneObject> player;
  Handle<SceneObject> NextPoint;
  bool noPoint = false;
  ChangeP cp;
  // firstItems returns a pointer into this vector, so adding or removing records while a caller
  // holds it, for instance across a co_await, can leave it dangling. With two records it gives the
  // one at index 0.
  std::vector<EnablesAndDisbablesObjects> Items;
  dialogs Dialogue;
  PlayerChaningposition CL;
  TaskonAnimations taskonAnim;
  ButtonTask ButtonWork;
  specificTasks task;
  Handle<SceneObject> camePosition;
  Handle<SceneObject> otheranimModel;
  std::string TaskAnim;
  std::string otherAnim;
  std::string LayerAnim;
  // WalkModels and WalkPosition are two lists whose lengths nothing in the type keeps equal; code
  // that pairs them by index must stay within the shorter one.
  std::vector<Handle<SceneObject>> WalkModels;
  std::vector<Handle<SceneObject>> WalkPosition;
  std::vector<Handle<SceneObject>> picUps;
  Handle<SceneObject> newposition;
  Handle<SceneObject> target;
  bool contrlson = false;
  int animtime = 0;
  Handle<SceneObject> FailCame;

  void Enable();
  void Disable();
  void lateEnable();
  void lateDisable();
  // The common ending of every routine: the level's next step, then onOff().
  void EitherLevelUpornot();
  // The hand-over destroys this zone, so a routine finishes its own work before it gets here.
  void onOff();
  void pickupsof();

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // Flags that switch the Items lists while there are none, reported where the scene sets them.
  void ValidateContent(Diagnostics& d) const;

 private:
  // The routines take no arguments and work from the component's fields, so a field changed while
  // one is suspended can affect its later steps.
  Routine conversation();
  Routine animationTask();
  Routine fadedTask();
  Routine buttonRoutine();
  Routine levelSuccess();
  Routine standPositionRoutine();
  Routine changePlayer();
  Routine collect();
  Routine carRoutine();
  Routine dressChange();

  // The first Items record, or null after one error naming the zone.
  EnablesAndDisbablesObjects* firstItems(const char* operation);
  void setBool(SceneObject& model, const std::string& parameter, bool value, const char* field);
  // The fanim, lonanim and lofanim settings of a routine's main step.
  void mainStepAnimations();
  void openConversation();
  void mainCameraAtCamePosition();
  std::string where() const;

  // Starts false so that the first failed firstItems call can report; it belongs to the instance,
  // so each zone reports for itself.
  bool itemsReported_ = false;
  HeldEnter held_;
};

}  // namespace hs
