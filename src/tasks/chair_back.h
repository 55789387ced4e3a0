#pragma once

#include "platform/core/reflect.h"

namespace hs {

// A chair that slides along one of its own axes at 1 m a second for `speed` seconds, the first
// time it is enabled (a seat enables it as someone sits down).
class ChairBack final : public Component {
  HS_COMPONENT(ChairBack)
 public:
  bool stop = false;
  bool forward = false;
  bool back = false;
  bool left = false;
  bool right = false;
  float speed = 0.f;  // the slide's duration in seconds

  void OnStarted() override;
  void Update() override;

 private:
  void ChairStop();
};

}  // namespace hs
