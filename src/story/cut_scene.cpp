/*
 * Runs a cut-scene from its opening lists to the hand-over. OnStarted chooses between a flight
 * without stops (NoPauseScene) and one with stops (Counter together with Update). With stops, the
 * myPath on the camera pauses itself at pauseIndex, Update notices this and opens the stop, and a
 * delayed Action moves count on, sets the next pauseIndex and lets the path fly again when the
 * waypoint changes. The flags pauseCamera, showChat and resumeCamera carry the state of a stop
 * between frames. Update starts HideDialogue once elapsedTime reaches sceneTime.
 */
#include "story/cut_scene.h"

#include <fmt/format.h>

#include <stdexcept>

#include "game/fader.h"
#include "game/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "story/my_path.h"
#include "story/skip_cutsceen.h"

namespace hs {
namespace {

void activateAll(const std::vector<Handle<SceneObject>>& objects, bool active) {
  for (const auto& o : objects) o->setActive(active);
}

GameManager& game() {
  return *GameManager::Instance;
}

// Throws rather than returning null, since the endings that do not merge into another scene need a
// Fader to darken the screen.
Fader& fader() {
  if (!Fader::Instance) throw std::runtime_error("there is no Fader in the scene");
  return *Fader::Instance;
}

}  // namespace

void PausePoint::Reflect(Reflector<PausePoint>& r) {
  r.field("pointNo", &PausePoint::pointNo)
      .field("talkStatement", &PausePoint::talkStatement)
      .field("player", &PausePoint::player)
      .field("animation", &PausePoint::animation)
      .field("waitTime", &PausePoint::waitTime)
      .field("startOn", &PausePoint::startOn)
      .field("startOff", &PausePoint::startOff)
      .field("endOn", &PausePoint::endOn)
      .field("endOff", &PausePoint::endOff);
}

void CutScene::Reflect(Reflector<CutScene>& r) {
  r.field("elapsedTime", &CutScene::elapsedTime)
      .field("count", &CutScene::count)
      .field("pauseCamera", &CutScene::pauseCamera)
      .field("resumeCamera", &CutScene::resumeCamera)
      .field("showChat", &CutScene::showChat)
      .field("hideChat", &CutScene::hideChat)
      .field("cutSceneCamera", &CutScene::cutSceneCamera)
      .field("cameraLookAt", &CutScene::cameraLookAt)
      .field("sceneTime", &CutScene::sceneTime)
      .field("middleScene", &CutScene::middleScene)
      .field("showInfo", &CutScene::showInfo)
      .field("levelFinish", &CutScene::levelFinish)
      .field("skipOff", &CutScene::skipOff)
      .field("playerOff", &CutScene::playerOff)
      .field("objectToOn", &CutScene::objectToOn)
      .field("mergeScene", &CutScene::mergeScene)
      .field("mergedScene", &CutScene::mergedScene)
      .field("cutscenePanel", &CutScene::cutscenePanel)
      .field("cutsceneDialoguePanel", &CutScene::cutsceneDialoguePanel)
      .field("cutsceneDialogueText", &CutScene::cutsceneDialogueText)
      .field("cutsceneStatement", &CutScene::cutsceneStatement)
      .field("pausePoint", &CutScene::pausePoint)
      .field("EnableSt", &CutScene::EnableSt)
      .field("DisableSt", &CutScene::DisableSt)
      .field("EnableEnd", &CutScene::EnableEnd)
      .field("DisableEnd", &CutScene::DisableEnd)
      .field("Destroy", &CutScene::Destroy)
      .op("ShowDialogue", &CutScene::ShowDialogue)
      .op("Action", &CutScene::Action)
      .op("ResumePath", &CutScene::ResumePath)
      .op("EnableStart", &CutScene::EnableStart)
      .op("DisableStart", &CutScene::DisableStart)
      .op("StartOn", &CutScene::StartOn)
      .op("StartOff", &CutScene::StartOff)
      .op("EndOn", &CutScene::EndOn)
      .op("EndOff", &CutScene::EndOff)
      .op("EnableLast", &CutScene::EnableLast)
      .op("DisableLast", &CutScene::DisableLast)
      .op("DestroyObjects", &CutScene::DestroyObjects)
      .check(&CutScene::ValidateContent);
}
HS_DEFINE_COMPONENT(CutScene)

bool CutScene::countNamesAStop() const {
  return count >= 0 && static_cast<size_t>(count) < pausePoint.size();
}

void CutScene::ValidateContent(Diagnostics& d) const {
  if (!pausePoint.empty() && !countNamesAStop()) {
    auto at = d.at(".count");
    d.error(fmt::format("{} is not a stop of pausePoint (0 to {})", count, pausePoint.size() - 1));
  }
  // Without a path on the camera there is no upper bound to check against, so just negative
  // waypoint numbers are reported. With a path of 4 points, a pointNo of 4 is reported with the
  // range 0 to 3.
  const myPath* path = cutSceneCamera ? cutSceneCamera->object().getComponent<myPath>() : nullptr;
  for (size_t i = 0; i < pausePoint.size(); ++i) {
    const int point = pausePoint[i].pointNo;
    if (point >= 0 && (!path || static_cast<size_t>(point) < path->points.size())) continue;
    auto at = d.at(".pausePoint" + indexLabel(i) + ".pointNo");
    d.error(path ? fmt::format("{} is not a waypoint of the camera's path (0 to {})", point,
                               static_cast<int>(path->points.size()) - 1)
                 : fmt::format("{} is not a waypoint index", point));
  }
}

// Null when the camera's object carries no myPath, which callers have to allow for; cutSceneCamera
// itself must be set.
myPath* CutScene::follower() const {
  return cutSceneCamera->object().getComponent<myPath>();
}

// ---- start -------------------------------------------------------------------------------------

void CutScene::OnEnabled() {
  // Switching this camera on first avoids a moment with both cameras off.
  cutSceneCamera->object().setActive(true);
  game().MainCamera->setActive(false);
  if (skipOff) {
    SceneObject& panel = cutscenePanel->object();
    auto* skip = panel.getComponent<skipCutsceen>();
    if (!skip)
      throw std::runtime_error("the cut-scene panel '" + panel.path() +
                               "' carries no skipCutsceen, so there is no skip button to hide");
    skip->skipButton->object().setActive(false);
  }
}

void CutScene::OnStarted() {
  GameManager& gm = game();
  gm.MapOff();
  gm.GuiOff();
  cutscenePanel->object().setActive(true);
  if (cutsceneStatement.empty()) {
    cutsceneDialoguePanel->object().setActive(false);
    cutsceneDialogueText->text.clear();
  } else {
    cutsceneDialogueText->text = cutsceneStatement;
  }
  if (!pausePoint.empty() && !countNamesAStop())
    Log::error(
        fmt::format("CutScene on '{}': count {} is not a stop of its {} pause points; the "
                    "camera flies without stopping",
                    object().path(), count, pausePoint.size()));
  // An empty pausePoint, or a count outside it, takes the flight without stops; below this branch
  // count is a valid index.
  if (!countNamesAStop()) {
    startRoutine(NoPauseScene());
    return;
  }
  startRoutine(Counter());
  EnableStart();
  DisableStart();
  // The path pauses by itself on reaching this waypoint, so it has to know the first stop before
  // it gets there.
  if (myPath* path = follower()) path->pauseIndex = pausePoint[static_cast<size_t>(count)].pointNo;
}

// ---- the clock ---------------------------------------------------------------------------------

Routine CutScene::Counter() {
  // Only flight time is counted: Update sets pauseCamera at a stop and ResumePath clears it. With
  // a sceneTime of 10 and stops lasting 3 seconds in total, the loop ends about 13 seconds after
  // it began. The ending is not started from here; Update watches elapsedTime for that.
  const Time& clock = Engine::current().time();
  while (elapsedTime < sceneTime) {
    co_await EndOfFrame{};
    if (!pauseCamera) elapsedTime += clock.deltaTime();
  }
}

// Unlike Counter, this adds the time of each frame without looking at pauseCamera, and it switches
// the start lists itself.
Routine CutScene::NoPauseScene() {
  EnableStart();
  DisableStart();
  const Time& clock = Engine::current().time();
  while (elapsedTime < sceneTime) {
    co_await EndOfFrame{};
    elapsedTime += clock.deltaTime();
  }
  if (mergeScene) {
    game().FadeInAndOut();
    co_await WaitSeconds{2.f};
    cutSceneCamera->object().setActive(false);
    // The ending lists run before mergedScene is switched on, so it ends up active even if
    // DisableEnd names it too.
    endingLists();
    mergedScene->setActive(true);
    co_return;
  }
  fader().Fade(FadeAction::FadeIn);
  co_await WaitSeconds{2.f};
  fadeEnding();
}

// ---- every frame -------------------------------------------------------------------------------

void CutScene::Update() {
  // Aimed anew each frame, because both the camera and the object it looks at may have moved.
  if (cameraLookAt) cutSceneCamera->transform().lookAt(cameraLookAt->transform().position());
  myPath* path = follower();
  // The path stays paused for the whole stop, so this block runs on each of its frames. Setting
  // the lists and pauseCamera again does no more than repeat the same state, while showChat and
  // resumeCamera keep the one-time steps from being repeated.
  if (path && path->paused && count >= 0 && static_cast<size_t>(count) < pausePoint.size()) {
    const PausePoint& stop = pausePoint[static_cast<size_t>(count)];
    StartOn();
    StartOff();
    pauseCamera = true;
    if (!stop.talkStatement.empty() && showChat) {
      ShowDialogue();
      showChat = false;
    } else if (stop.talkStatement.empty() && resumeCamera) {
      invoke("Action", stop.waitTime);
      resumeCamera = false;
    }
  }
  // The condition stays true once met, so hideChat is raised before the routine starts to keep
  // later frames from starting it again. With a sceneTime of 0 it is met on the first frame.
  if (elapsedTime >= sceneTime && !hideChat) {
    hideChat = true;
    startRoutine(HideDialogue());
  }
}

// ---- stops -------------------------------------------------------------------------------------

void CutScene::ShowDialogue() {
  if (count < 0 || static_cast<size_t>(count) >= pausePoint.size()) return;
  const PausePoint& stop = pausePoint[static_cast<size_t>(count)];
  cutsceneDialoguePanel->object().setActive(true);
  cutsceneDialogueText->text = stop.talkStatement;
  if (!stop.animation.empty()) stop.player->Play(stop.animation);
  // Each call schedules another Action, so the caller has to clear showChat, or Update would come
  // here again on the next frame.
  invoke("Action", stop.waitTime);
}

// Moves from the stop that count names to the next one. If both share a waypoint the camera stays
// put and the next stop takes over at once; otherwise the path flies on. With stops at waypoints
// 2, 2 and 5, the first call stays at 2 and the second lets the camera leave for 5.
void CutScene::Action() {
  myPath* path = follower();
  ++count;
  const auto next = static_cast<size_t>(count);
  // Past the last stop there is no entry to read, so the flight resumes here and the method leaves
  // before pausePoint[next] is used.
  if (next >= pausePoint.size()) {
    if (path) path->pauseIndex = 100;
    ResumePath();
    return;
  }
  const PausePoint& stop = pausePoint[next];
  // pauseIndex still holds the waypoint of the stop that has just ended, which this comparison
  // relies on; it is overwritten only at the end of the method.
  if (!path || path->pauseIndex != stop.pointNo) {
    showChat = true;
    ResumePath();
  } else if (stop.talkStatement.empty()) {
    invoke("Action", stop.waitTime);
    // This stop's end is scheduled here; the frame check must not schedule it a second time
    // (it still would after a stop with talk, which leaves resumeCamera set).
    resumeCamera = false;
  } else {
    // The path is still paused, so Update picks this up and calls ShowDialogue for the new stop.
    showChat = true;
  }
  EndOn();
  EndOff();
  // This must happen in the same call as ResumePath: the path compares its waypoint with
  // pauseIndex on each frame and would pause again at the old stop.
  if (path) path->pauseIndex = stop.pointNo;
}

// Restarts the path and, through pauseCamera, the clock, and sets resumeCamera so that a later
// stop without talk can schedule its Action. The strip is left as it is when the scene has a
// cutsceneStatement.
void CutScene::ResumePath() {
  if (cutsceneStatement.empty()) hideStrip();
  if (myPath* path = follower()) path->ResumePath();
  pauseCamera = false;
  resumeCamera = true;
}

void CutScene::hideStrip() {
  cutsceneDialoguePanel->object().setActive(false);
  cutsceneDialogueText->text.clear();
}

// ---- the ending --------------------------------------------------------------------------------

Routine CutScene::HideDialogue() {
  cutsceneDialoguePanel->object().setActive(false);
  if (mergeScene) {
    game().FadeInAndOut();
    co_await WaitSeconds{1.f};
    endingLists();
    mergedScene->setActive(true);
    cutscenePanel->object().setActive(false);
    cutSceneCamera->object().setActive(false);
    co_return;
  }
  fader().Fade(FadeAction::FadeIn);
  co_await WaitSeconds{0.5f};
  fadeEnding();
}

// Shared by the endings that fade. The first flag set wins, in the order showInfo, levelFinish,
// middleScene: with both showInfo and levelFinish set, LevelComplete is not called.
void CutScene::fadeEnding() {
  GameManager& gm = game();
  cutscenePanel->object().setActive(false);
  cutSceneCamera->object().setActive(false);
  if (showInfo) {
    gm.LevelInstructions();
    gm.LevelPositions();
    (gm.levelManager->car ? gm.CarCamera : gm.MainCamera)->setActive(true);
  } else if (levelFinish) {
    gm.LevelComplete();
  } else if (middleScene) {
    gm.MainCamera->setActive(true);
  } else {
    // The darkened screen stays as the fade left it.
    endingLists();
    return;
  }
  fader().image->object().setActive(false);
  // The lists run after the hand-over, so they can override the camera chosen above.
  endingLists();
}

// The order settles conflicts: an object in both EnableEnd and DisableEnd ends up off, and
// destruction comes after all the switching.
void CutScene::endingLists() {
  if (playerOff) objectToOn->setActive(true);
  EnableLast();
  DisableLast();
  DestroyObjects();
}

// ---- lists -------------------------------------------------------------------------------------

void CutScene::EnableStart() {
  activateAll(EnableSt, true);
}
void CutScene::DisableStart() {
  activateAll(DisableSt, false);
}

// Called on each frame of a stop, so an object listed here comes back on if something else
// switches it off meanwhile. StartOff follows it in Update, so an object in both lists ends up
// off.
void CutScene::StartOn() {
  if (count >= 0 && static_cast<size_t>(count) < pausePoint.size())
    activateAll(pausePoint[static_cast<size_t>(count)].startOn, true);
}
void CutScene::StartOff() {
  if (count >= 0 && static_cast<size_t>(count) < pausePoint.size())
    activateAll(pausePoint[static_cast<size_t>(count)].startOff, false);
}
void CutScene::EndOn() {
  if (count >= 0 && static_cast<size_t>(count) < pausePoint.size())
    activateAll(pausePoint[static_cast<size_t>(count)].endOn, true);
}
void CutScene::EndOff() {
  if (count >= 0 && static_cast<size_t>(count) < pausePoint.size())
    activateAll(pausePoint[static_cast<size_t>(count)].endOff, false);
}

void CutScene::EnableLast() {
  activateAll(EnableEnd, true);
}
void CutScene::DisableLast() {
  activateAll(DisableEnd, false);
}

void CutScene::DestroyObjects() {
  for (const auto& o : Destroy) Engine::current().destroy(*o);
}

}  // namespace hs
