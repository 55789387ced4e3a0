#include "game/win_camera.h"

#include "game/game_manager.h"
#include "game/level_manager.h"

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

}  // namespace hs
