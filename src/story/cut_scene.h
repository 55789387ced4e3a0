#pragma once

#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/reflect.h"

namespace hs {

class CutScene final : public Component {
  HS_COMPONENT(CutScene)
 public:
  float elapsedTime = 0.f;
  Handle<Camera> cutSceneCamera;
  float sceneTime = 0.f;
  bool middleScene = false;
  bool showInfo = false;
  bool levelFinish = false;
  std::vector<Handle<SceneObject>> EnableSt;
  std::vector<Handle<SceneObject>> DisableSt;
  std::vector<Handle<SceneObject>> EnableEnd;
  std::vector<Handle<SceneObject>> DisableEnd;

  void EnableStart();
  void DisableStart();
  void EnableLast();
  void DisableLast();

  void OnEnabled() override;
  void OnStarted() override;

 private:
  Routine runToSceneTime();
  void handOver();
};

}  // namespace hs
