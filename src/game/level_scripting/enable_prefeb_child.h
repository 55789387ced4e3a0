#pragma once

#include <vector>

#include "platform/core/reflect.h"

namespace hs {

// Activates, when it starts, the objects listed for the level being played.
class EnablePrefebChild final : public Component {
  HS_COMPONENT(EnablePrefebChild)
 public:
  struct objOnoff {
    std::vector<Handle<SceneObject>> objecton;
    HS_RECORD(objOnoff)
  };
  std::vector<objOnoff> obj;

  void OnStarted() override;
};

}  // namespace hs
