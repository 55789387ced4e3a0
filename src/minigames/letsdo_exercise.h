#pragma once

#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/ui/widgets.h"

namespace hs {

// The exercise and dance activity a task zone hands over to: the character is put on a spot, a
// camera of its own shows it, and a bar fills. An exercise fills a share of the bar per press of
// the action button; a dance series fills it by itself, dance after dance. A full bar ends the
// activity, and the last one completes the level.
class LetsdoExercise final : public Component {
  HS_COMPONENT(LetsdoExercise)
 public:
  struct Dance {
    struct DanceInfo {
      std::string danceName;  // the animator parameter that plays it
      Handle<SceneObject> dancePosition;
      bool rootMotion = false;
      HS_RECORD(DanceInfo)
    };
    std::vector<DanceInfo> danceInfo;
    Handle<SceneObject> danceCamera;
    HS_RECORD(Dance)
  };

  int count = 0;
  float filledAmount = 0.25f;
  float elapsedFill = 0.f;
  Handle<SceneObject> exercisePanel;
  Handle<SceneObject> Button;
  Handle<SceneObject> ButtonArrows;
  Handle<Image> actionIcon;
  Handle<Image> actionObject;
  Handle<Image> actionFiller;
  Handle<SceneObject> nxtp;  // written by the starting zone
  Sprite exerciseAction;
  Sprite exerciseObject;
  Sprite exerciseFiller;
  Handle<SceneObject> exerciseCamera;
  Handle<SceneObject> exercisePosition;
  std::string exerciseName;  // the animator state the character jumps to on each press
  bool dan = false;
  Sprite danceAction;
  Sprite danceObject;
  Sprite danceFiller;
  Dance dance;

  void setPlyEPos();
  void letsDance();
  void DoExercise();
  void position();

 private:
  Routine waittofill();
  Routine waittofilldance();
  const Dance::DanceInfo& currentDance() const;
  void ValidateContent(Diagnostics& d) const;
};

}  // namespace hs
