/*
 * Looks up the current level's record each frame and, while its move flag is set, places this
 * object between the record's start and end poses according to lerpRate. The flag is cleared once
 * the end position is reached.
 */
#include "actors/player_camera_move.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "game/game_manager.h"
#include "platform/core/engine.h"

namespace hs {

void PlayerCameraMove::Camera::Reflect(Reflector<Camera>& r) {
  r.field("startPosition", &Camera::startPosition)
      .field("endPosition", &Camera::endPosition)
      .field("move", &Camera::move);
}

void PlayerCameraMove::Reflect(Reflector<PlayerCameraMove>& r) {
  r.field("levelCamera", &PlayerCameraMove::levelCamera)
      .field("lerpRate", &PlayerCameraMove::lerpRate);
}
HS_DEFINE_COMPONENT(PlayerCameraMove)

void PlayerCameraMove::Update() {
  const int level = GameManager::Instance->levelID;
  if (level < 0 || static_cast<size_t>(level) >= levelCamera.size())
    throw std::runtime_error(fmt::format("levelCamera has no record for level index {} ({} given)",
                                         level, levelCamera.size()));
  Camera& c = levelCamera[static_cast<size_t>(level)];
  if (c.move) {
    const Transform& from = c.startPosition->transform();
    const Transform& to = c.endPosition->transform();
    // The last step can push lerpRate past 1, as 0.998 + 0.004 does; clamped, the pose lands on
    // the end instead of beyond it.
    const float t = std::clamp(lerpRate, 0.f, 1.f);
    transform().setPosition(glm::mix(from.position(), to.position(), t));
    transform().setRotation(glm::slerp(from.rotation(), to.rotation(), t));
    lerpRate += 0.2f * Engine::current().time().deltaTime();
  }
  // The engine's tolerance for equal positions: 1e-5 apart.
  const glm::vec3 gap = transform().position() - c.endPosition->transform().position();
  // Compares squares, as 1e-5 squared is 1e-10. endPosition is read even when move is false, so
  // the level's record must have one.
  if (glm::dot(gap, gap) < 1e-10f) c.move = false;
}

}  // namespace hs
