/*
 * Puts the chat camera where the content wants it for the line being spoken. CameraWork reads
 * level, conversation and line from GameManager on each call and uses them as three nested
 * indexes, so the counters must already name the line to show when it runs. It keeps no state of
 * its own between calls.
 */
#include "story/chat_camera.h"

#include <fmt/format.h>

#include "game/game_manager.h"
#include "platform/core/log.h"

namespace hs {

void ChatCamera::LevelCamera::Reflect(Reflector<LevelCamera>& r) {
  r.field("position", &LevelCamera::position).field("rotation", &LevelCamera::rotation);
}
void ChatCamera::CameraLoop::Reflect(Reflector<CameraLoop>& r) {
  r.field("camera", &CameraLoop::camera);
}
void ChatCamera::CameraManager::Reflect(Reflector<CameraManager>& r) {
  r.field("cameraNumber", &CameraManager::cameraNumber);
}

void ChatCamera::Reflect(Reflector<ChatCamera>& r) {
  r.field("cameraManager", &ChatCamera::cameraManager).op("CameraWork", &ChatCamera::CameraWork);
}
HS_DEFINE_COMPONENT(ChatCamera)

void ChatCamera::CameraWork() {
  const GameManager& game = *GameManager::Instance;
  // The order of the range test below matters: each list is looked into only after the index of
  // the list around it has passed.
  const auto level = static_cast<size_t>(game.levelID);
  const auto talk = static_cast<size_t>(game.talkNumber);
  const auto line = static_cast<size_t>(game.dialogNumber);
  // A line without its camera record is still shown, from wherever the camera stands.
  if (game.levelID < 0 || level >= cameraManager.size() || game.talkNumber < 0 ||
      talk >= cameraManager[level].cameraNumber.size() || game.dialogNumber < 0 ||
      line >= cameraManager[level].cameraNumber[talk].camera.size()) {
    Log::error(fmt::format(
        "ChatCamera on '{}': no camera record cameraManager[{}].cameraNumber[{}].camera[{}]",
        object().path(), game.levelID, game.talkNumber, game.dialogNumber));
    return;
  }
  const LevelCamera& place = cameraManager[level].cameraNumber[talk].camera[line];
  transform().setPosition(place.position);
  transform().setEulerAngles(place.rotation);
}

}  // namespace hs
