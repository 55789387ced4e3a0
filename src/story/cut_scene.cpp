#include "story/cut_scene.h"

#include "game/game_manager.h"
#include "platform/core/engine.h"

namespace hs {
namespace {

void activateAll(const std::vector<Handle<SceneObject>>& objects, bool active) {
  for (const auto& o : objects) o->setActive(active);
}

GameManager& game() {
  return *GameManager::Instance;
}

}  // namespace

void CutScene::Reflect(Reflector<CutScene>& r) {
  r.field("elapsedTime", &CutScene::elapsedTime)
      .field("cutSceneCamera", &CutScene::cutSceneCamera)
      .field("sceneTime", &CutScene::sceneTime)
      .field("middleScene", &CutScene::middleScene)
      .field("showInfo", &CutScene::showInfo)
      .field("levelFinish", &CutScene::levelFinish)
      .field("EnableSt", &CutScene::EnableSt)
      .field("DisableSt", &CutScene::DisableSt)
      .field("EnableEnd", &CutScene::EnableEnd)
      .field("DisableEnd", &CutScene::DisableEnd)
      .op("EnableStart", &CutScene::EnableStart)
      .op("DisableStart", &CutScene::DisableStart)
      .op("EnableLast", &CutScene::EnableLast)
      .op("DisableLast", &CutScene::DisableLast);
}
HS_DEFINE_COMPONENT(CutScene)

void CutScene::OnEnabled() {
  cutSceneCamera->object().setActive(true);
  game().MainCamera->setActive(false);
}

void CutScene::OnStarted() {
  game().MapOff();
  game().GuiOff();
  startRoutine(runToSceneTime());
}

Routine CutScene::runToSceneTime() {
  EnableStart();
  DisableStart();
  Time& time = Engine::current().time();
  while (elapsedTime < sceneTime) {
    co_await EndOfFrame{};
    elapsedTime += time.deltaTime();
  }
  handOver();
}

void CutScene::handOver() {
  GameManager& gm = game();
  cutSceneCamera->object().setActive(false);
  if (showInfo) {
    gm.LevelInstructions();
    gm.LevelPositions();
    (gm.levelManager->car ? gm.CarCamera : gm.MainCamera)->setActive(true);
  } else if (levelFinish) {
    gm.LevelComplete();
  } else if (middleScene) {
    gm.MainCamera->setActive(true);
  }
  EnableLast();
  DisableLast();
  object().setActive(false);
}

void CutScene::EnableStart() {
  activateAll(EnableSt, true);
}

void CutScene::DisableStart() {
  activateAll(DisableSt, false);
}

void CutScene::EnableLast() {
  activateAll(EnableEnd, true);
}

void CutScene::DisableLast() {
  activateAll(DisableEnd, false);
}

}  // namespace hs
