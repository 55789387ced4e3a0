#pragma once

#include <string>
#include <vector>

#include "platform/animation/animation_controller.h"
#include "platform/camera/camera.h"
#include "platform/core/reflect.h"
#include "platform/ui/widgets.h"

namespace hs {

class myPath;

// A stop of a cut-scene's camera at a waypoint of its path, with or without talk.
struct PausePoint {
  int pointNo = 0;
  std::string talkStatement;
  Handle<AnimationController> player;
  std::string animation;  // the animation state `player` jumps to; empty for none
  float waitTime = 0.f;
  std::vector<Handle<SceneObject>> startOn;
  std::vector<Handle<SceneObject>> startOff;
  std::vector<Handle<SceneObject>> endOn;
  std::vector<Handle<SceneObject>> endOff;
  HS_RECORD(PausePoint)
};

// One cut-scene: while its object is active its camera flies a path, stops at the pause points
// for talk, and after `sceneTime` of flight (stops not counted) fades out and hands over to
// play, to the next cut-scene or to the end of the level.
class CutScene final : public Component {
  HS_COMPONENT(CutScene)
 public:
  float elapsedTime = 0.f;
  int count = 0;
  bool pauseCamera = false;
  bool resumeCamera = true;
  bool showChat = true;
  bool hideChat = false;
  Handle<Camera> cutSceneCamera;
  Handle<SceneObject> cameraLookAt;
  float sceneTime = 0.f;
  bool middleScene = false;
  bool showInfo = false;
  bool levelFinish = false;
  bool skipOff = false;
  bool playerOff = false;
  Handle<SceneObject> objectToOn;
  bool mergeScene = false;
  Handle<SceneObject> mergedScene;
  Handle<Image> cutscenePanel;
  Handle<Image> cutsceneDialoguePanel;
  Handle<Text> cutsceneDialogueText;
  std::string cutsceneStatement;
  std::vector<PausePoint> pausePoint;
  std::vector<Handle<SceneObject>> EnableSt;
  std::vector<Handle<SceneObject>> DisableSt;
  std::vector<Handle<SceneObject>> EnableEnd;
  std::vector<Handle<SceneObject>> DisableEnd;
  std::vector<Handle<SceneObject>> Destroy;

  void ShowDialogue();
  // The current stop ends (run by name after its wait).
  void Action();
  void ResumePath();
  void EnableStart();
  void DisableStart();
  void StartOn();
  void StartOff();
  void EndOn();
  void EndOff();
  void EnableLast();
  void DisableLast();
  void DestroyObjects();

  // `count` names a stop, and each stop's `pointNo` a waypoint of the camera's path.
  void ValidateContent(Diagnostics& d) const;

  void OnEnabled() override;
  void OnStarted() override;
  void Update() override;

 private:
  bool countNamesAStop() const;
  Routine NoPauseScene();
  Routine Counter();
  Routine HideDialogue();
  myPath* follower() const;
  void fadeEnding();
  void endingLists();
  void hideStrip();
};

}  // namespace hs
