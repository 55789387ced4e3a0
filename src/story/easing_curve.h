#pragma once

#include <vector>

#include "platform/core/reflect.h"

namespace hs {

// One key of an easing curve: the value at a time and the slopes on either side of it.
struct CurveKey {
  float time = 0.f;
  float value = 0.f;
  float inTangent = 0.f;
  float outTangent = 0.f;
  HS_RECORD(CurveKey)
};

// Maps a time to a value through its keys, joined by cubic Hermite pieces. Before the first key
// and after the last it holds their values.
struct EasingCurve {
  std::vector<CurveKey> keys;
  HS_RECORD(EasingCurve)

  float Evaluate(float time) const;

  // From (0, 0) to (1, 1) with flat ends: 3s² − 2s³.
  static EasingCurve easeInAndOut();
  // The straight line from (0, 0) to (1, 1).
  static EasingCurve linear();
};

}  // namespace hs
