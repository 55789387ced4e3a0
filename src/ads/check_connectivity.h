#pragma once

#include "platform/core/reflect.h"

namespace hs {

// Blocks play while the device reaches no network: the connection screen shows and time
// stands still until its retry button finds the connection back.
class CheckConnectivity final : public Component {
  HS_COMPONENT(CheckConnectivity)
 public:
  Handle<SceneObject> Connection_Canvas;
  bool Editor = false;

  void Restore_Connection();

  void OnCreated() override;
  void Update() override;

 private:
  void check();
};

}  // namespace hs
