#pragma once

#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/ui/widgets.h"

namespace hs {

// A workout on its own canvas: groups of exercises whose bars fill by themselves, with a choice
// between exercises whether the user wants more, and a dance series. Group 0 hands play back
// to the next point; the later groups end the workout and complete the level.
class Exercise final : public Component {
  HS_COMPONENT(Exercise)
 public:
  struct ExerciseTask {
    struct eRequire {
      std::string Ename;  // animator parameter, true while the exercise runs
      std::string statement;
      Handle<SceneObject> Eposition;
      bool offCont = false;  // once: the character's capsule off for this exercise
      bool dis = false;      // entering its group: the group's camera on, `disable` off
      Handle<SceneObject> disable;
      HS_RECORD(eRequire)
    };
    std::vector<eRequire> eR;
    Handle<SceneObject> ECame;
    HS_RECORD(ExerciseTask)
  };
  struct dance {
    struct dancRequire {
      std::string dancname;
      std::string statement;
      Handle<SceneObject> Eposition;
      bool rott = false;  // root motion during this dance
      HS_RECORD(dancRequire)
    };
    std::vector<dancRequire> dr;
    Handle<SceneObject> ECame;
    HS_RECORD(dance)
  };

  std::vector<ExerciseTask> letsE;
  int Enum = 0;
  int count = 0;
  Handle<SceneObject> ExCanvs;
  Handle<SceneObject> playeCanvs;
  Handle<SceneObject> Button;
  Handle<SceneObject> selecCav;
  Handle<Text> txt;
  Handle<Image> fillImg;
  dance letsd;
  bool dan = false;
  Sprite image;
  Handle<SceneObject> FillParent;
  Handle<SceneObject> nxtp;

  void setPlyEPos();
  void letsDance();
  void DoExercise();
  void more(bool yes);
  void position();
  void cameOnoff();

 private:
  Routine waittoExercise();
  Routine waittodance();
  // Fades to the current exercise's or dance's spot, shows its statement and its camera.
  Routine waitToStation(bool dance);
  Routine waittofill();
  Routine waittofilldance();
  Routine waitnew();
  Routine waitsuccess();
  ExerciseTask& group(int index);
  ExerciseTask::eRequire& currentExercise();
  dance::dancRequire& currentDance();
  bool lastOfWorkout() const;
  void ValidateContent(Diagnostics& d) const;
};

}  // namespace hs
