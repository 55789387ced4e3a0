#pragma once

#include "platform/core/reflect.h"

namespace hs {

// The make-up mini-game on its own canvas. Only its opening exists so far; it counts the
// openings so that the parlour step can be followed.
class LetsDoMakeUp final : public Component {
  HS_COMPONENT(LetsDoMakeUp)
 public:
  int opened = 0;

  void MakeUp();
};

}  // namespace hs
