#pragma once

#include <vector>

#include "platform/core/reflect.h"

namespace hs {

// On the chat camera: where it stands for each line of each conversation of each level,
// indexed like the conversation data of ChatBox.
class ChatCamera final : public Component {
  HS_COMPONENT(ChatCamera)
 public:
  struct LevelCamera {
    glm::vec3 position{0.f};
    glm::vec3 rotation{0.f};  // Euler angles in degrees
    static constexpr const char* kRecordName = "ChatCamera.LevelCamera";
    static void Reflect(Reflector<LevelCamera>& r);
  };
  struct CameraLoop {
    std::vector<LevelCamera> camera;  // one per line
    static constexpr const char* kRecordName = "ChatCamera.CameraLoop";
    static void Reflect(Reflector<CameraLoop>& r);
  };
  struct CameraManager {
    std::vector<CameraLoop> cameraNumber;  // one per conversation
    static constexpr const char* kRecordName = "ChatCamera.CameraManager";
    static void Reflect(Reflector<CameraManager>& r);
  };

  std::vector<CameraManager> cameraManager;  // one per level

  // Places the camera for GameManager's current level, talk and line.
  void CameraWork();
};

}  // namespace hs
