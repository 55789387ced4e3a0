#include "game/win_camera.h"

#include <fmt/format.h>

#include <glm/gtc/quaternion.hpp>

#include "game/game_manager.h"
#include "game/level_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace hs {

void WinCamera::Reflect(Reflector<WinCamera>& r) {
  r.field("Target", &WinCamera::Target)
      .field("back", &WinCamera::back)
      .field("forwad", &WinCamera::forwad)
      .field("rotate", &WinCamera::rotate)
      .field("left", &WinCamera::left)
      .field("right", &WinCamera::right)
      .op("CameraDirection", &WinCamera::CameraDirection);
}
HS_DEFINE_COMPONENT(WinCamera)

void WinCamera::CameraDirection() {
  const LevelManager& level = *GameManager::Instance->levelManager;
  auto only = [this](bool& chosen) {
    back = forwad = rotate = left = right = false;
    chosen = true;
  };
  if (level.forwad)
    only(forwad);
  else if (level.back)
    only(back);
  else if (level.rotate)
    only(rotate);
  else if (level.left)
    only(left);
  else if (level.right)
    only(right);
}

void WinCamera::Update() {
  SceneObject* target = Target.get();
  if (!target) {
    // Checked by hand: this runs every frame, and one line in the log is enough.
    if (!reportedNoTarget_)
      Log::error(
          fmt::format("WinCamera on '{}': required reference 'Target' is empty", object().path()));
    reportedNoTarget_ = true;
    return;
  }
  Transform& self = transform();
  const glm::vec3 pivot = target->transform().position();
  self.lookAt(pivot);
  const float dt = Engine::current().time().deltaTime();
  if (forwad) {
    // The drift ends short of the target, so a player who reads the success panel for a while
    // is never left looking out from inside the character's head.
    if (glm::distance(self.position(), pivot) > kClosestForwardDrift)
      self.setPosition(self.position() + self.forward() * (0.25f * dt));
  } else if (back) {
    self.setPosition(self.position() - self.forward() * (0.5f * dt));
  } else if (rotate) {
    const glm::quat turn = glm::angleAxis(glm::radians(20.f * dt), glm::vec3(0, 1, 0));
    self.setPosition(pivot + turn * (self.position() - pivot));
    self.setRotation(turn * self.rotation());
  } else if (right) {
    self.setPosition(self.position() + self.right() * (0.5f * dt));
  } else if (left) {
    self.setPosition(self.position() - self.right() * (0.5f * dt));
  }
}

}  // namespace hs
