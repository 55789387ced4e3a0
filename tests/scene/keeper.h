#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/ui/widgets.h"

namespace hs::testing {

// A test component with a field of each kind scene files set, and operations to bind to.
class Keeper final : public Component {
  HS_COMPONENT(Keeper)
 public:
  int count = 0;
  float speed = 0.f;
  std::string label;
  std::vector<std::string> zones;
  Handle<SceneObject> target;
  Handle<Image> picture;
  std::vector<Handle<SceneObject>> spots;

  int level = -1;
  bool on = false;
  float volume = 0.f;
  static inline int created = 0;

  void OnCreated() override { ++created; }
  void SetLevel(int l) { level = l; }
  void SetOn(bool b) { on = b; }
  void SetVolume(float v) { volume = v; }
};

// Makes the platform's types and Keeper known to scene files.
void registerTestTypes();

// The fixture content folder checked in next to the tests.
inline std::filesystem::path fixtures() {
  return HS_SCENE_FIXTURES;
}

// A fresh content folder for this test holding `files` (path relative to it -> text).
std::filesystem::path writeContent(const std::map<std::string, std::string>& files);

}  // namespace hs::testing
