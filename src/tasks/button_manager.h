#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/core/routine.h"
#include "platform/ui/widgets.h"

namespace hs {

// The task button of the game scene: one on-screen button whose picture shows the current
// step of the level; a tap runs that step's routines and their ending advances the level.
class ButtonManager final : public Component {
  HS_COMPONENT(ButtonManager)
 public:
  struct ButtonLevelNumber {
    struct buttonManger {
      struct EnablesAndDisbablesObjects {
        std::vector<Handle<SceneObject>> enabeles;
        std::vector<Handle<SceneObject>> disables;
        std::vector<Handle<SceneObject>> latenabeles;
        std::vector<Handle<SceneObject>> latedisables;
        static constexpr const char* kRecordName =
            "ButtonManager.ButtonLevelNumber.buttonManger.EnablesAndDisbablesObjects";
        static void Reflect(Reflector<EnablesAndDisbablesObjects>& r);
      };
      struct standss {
        bool stand = false;
        Handle<SceneObject> StandPosition;
        static constexpr const char* kRecordName =
            "ButtonManager.ButtonLevelNumber.buttonManger.standss";
        static void Reflect(Reflector<standss>& r);
      };
      struct sits {
        bool dia = false;
        bool sit = false;
        bool sit2 = false;
        bool camechange = false;
        Handle<SceneObject> SitPostion;
        Handle<SceneObject> Cameposition;
        static constexpr const char* kRecordName =
            "ButtonManager.ButtonLevelNumber.buttonManger.sits";
        static void Reflect(Reflector<sits>& r);
      };
      struct CanvsTask {
        bool canv = false;
        bool camecan = false;
        Handle<SceneObject> Canvs;
        Handle<SceneObject> camePosition;
        static constexpr const char* kRecordName =
            "ButtonManager.ButtonLevelNumber.buttonManger.CanvsTask";
        static void Reflect(Reflector<CanvsTask>& r);
      };
      struct dress {
        bool dressing = false;
        int dressNum = 0;
        static constexpr const char* kRecordName =
            "ButtonManager.ButtonLevelNumber.buttonManger.dress";
        static void Reflect(Reflector<dress>& r);
      };
      struct TaskonAnimations {
        bool taskonFader = false;
        bool oMA = false;
        std::string text;
        std::vector<Handle<SceneObject>> ModelsAnim;
        static constexpr const char* kRecordName =
            "ButtonManager.ButtonLevelNumber.buttonManger.TaskonAnimations";
        static void Reflect(Reflector<TaskonAnimations>& r);
      };
      struct chnagePLayer {
        bool playeshift = false;
        bool chnagePlayer = false;
        bool onPlayerAI = false;
        bool fader = false;
        Handle<SceneObject> Model;
        std::string statemtent;
        static constexpr const char* kRecordName =
            "ButtonManager.ButtonLevelNumber.buttonManger.chnagePLayer";
        static void Reflect(Reflector<chnagePLayer>& r);
      };
      struct specificTasks {
        bool enable = false;
        bool disable = false;
        bool lenable = false;
        bool ldisable = false;
        bool inlevelUp = false;
        bool tanim = false;
        bool fanim = false;
        bool lonanim = false;
        bool lofanim = false;
        bool playercontrols = false;
        bool carControrl = false;
        bool againbtn = false;
        bool came = false;
        bool chat = false;
        bool AIP = false;
        bool pAninWithother = false;
        bool parlor = false;
        Handle<SceneObject> camePostion;
        static constexpr const char* kRecordName =
            "ButtonManager.ButtonLevelNumber.buttonManger.specificTasks";
        static void Reflect(Reflector<specificTasks>& r);
      };
      struct otherPlayer {
        Handle<SceneObject> Model;
        Handle<SceneObject> standposition;
        Handle<SceneObject> Desti;  // a marker whose transform is the destination
        bool sit = false;
        bool chngDesti = false;
        bool AI = false;
        std::string Anim;
        AudioClip playedAnim;
        static constexpr const char* kRecordName =
            "ButtonManager.ButtonLevelNumber.buttonManger.otherPlayer";
        static void Reflect(Reflector<otherPlayer>& r);
      };

      Sprite Icon;
      Handle<SceneObject> Models;
      Handle<SceneObject> Target;
      std::vector<EnablesAndDisbablesObjects> Items;
      standss toStand;
      sits tosit;
      CanvsTask canvswork;
      dress changeDress;
      Handle<SceneObject> nextpoint;
      TaskonAnimations faders;
      chnagePLayer pchange;
      bool taskSimple = false;
      bool headphone = false;
      specificTasks task;
      int timeAnim = 0;
      std::string taskanim;
      std::string layeranims;
      std::string otherAnim;
      std::string taskAnimation;  // clip name
      AudioClip playedAnim;
      std::vector<otherPlayer> otherModels;
      float time = 0.f;
      static constexpr const char* kRecordName = "ButtonManager.ButtonLevelNumber.buttonManger";
      static void Reflect(Reflector<buttonManger>& r);
    };
    std::vector<buttonManger> RequireButton;
    static constexpr const char* kRecordName = "ButtonManager.ButtonLevelNumber";
    static void Reflect(Reflector<ButtonLevelNumber>& r);
  };
  using Record = ButtonLevelNumber::buttonManger;

  static inline Handle<ButtonManager> Instance;

  int count = 0;
  std::vector<ButtonLevelNumber> ButtonsOfLevel;
  Handle<Button> TaskPerfromer;
  int taskNumber = 0;

  // Shows the task button with the current step's picture.
  void OnButton();
  // The tap: hides the button and starts the current step's routines.
  void ManageButton();
  // Called once at the end of every routine: how the level goes on, then the advance.
  void eitheFinshorNot();
  void manageTaskNumber();
  void Enable();
  void Disable();
  void lateEnable();
  void lateDisable();
  void otherModelONAI(int i);
  void Buttonoff(SceneObject* canvs);

  // The current step, or null after logging which level or step is missing.
  Record* current();

  // What the lookups and lists above would find missing, reported where the scene sets it.
  void ValidateContent(Diagnostics& d) const;

  void OnCreated() override;
  void OnStarted() override;
  void OnDestroyed() override;

 private:
  // Element 0 of Items for a flag that asks for a list; null, with an error, when there is none.
  Record::EnablesAndDisbablesObjects* flaggedLists(Record* record, std::string_view flag);

  Routine StandPlayer();
  Routine playwithOtherAnim();
  Routine sitPlayerTask();
  Routine taskontheFader();
  Routine simpleTask();
  Routine canvsworktoDone();
  Routine waitChangePlayer();
  Routine startP();
  Routine otherWalk();
};

}  // namespace hs
