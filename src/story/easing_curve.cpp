/*
 * Evaluates easing curves and supplies the two standard ones. Evaluate finds the pair of keys
 * around a time and joins them with a cubic Hermite piece, which needs the keys sorted by time.
 */
#include "story/easing_curve.h"

#include <algorithm>

namespace hs {

void CurveKey::Reflect(Reflector<CurveKey>& r) {
  r.field("time", &CurveKey::time)
      .field("value", &CurveKey::value)
      .field("inTangent", &CurveKey::inTangent)
      .field("outTangent", &CurveKey::outTangent);
}

void EasingCurve::Reflect(Reflector<EasingCurve>& r) {
  r.field("keys", &EasingCurve::keys);
}

float EasingCurve::Evaluate(float time) const {
  if (keys.empty()) return 0.f;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                [](float t, const CurveKey& k) { return t < k.time; });
  // Keys out of time order give a poor curve, never a read outside them.
  after = std::clamp(after, keys.begin() + 1, keys.end() - 1);
  const CurveKey& a = *(after - 1);
  const CurveKey& b = *after;
  const float span = b.time - a.time;
  // Two keys at the same time form a step; returning here avoids dividing by zero.
  if (span <= 0.f) return b.value;
  const float s = (time - a.time) / span;
  const float s2 = s * s, s3 = s2 * s;
  // Tangents are slopes per unit of time, hence the factor span. For easeInAndOut at 0.25 only the
  // b.value term remains: 3 * 0.0625 - 2 * 0.015625 = 0.15625.
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent +
         (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * span * b.inTangent;
}

EasingCurve EasingCurve::easeInAndOut() {
  return EasingCurve{{CurveKey{0.f, 0.f, 0.f, 0.f}, CurveKey{1.f, 1.f, 0.f, 0.f}}};
}

EasingCurve EasingCurve::linear() {
  return EasingCurve{{CurveKey{0.f, 0.f, 1.f, 1.f}, CurveKey{1.f, 1.f, 1.f, 1.f}}};
}

}  // namespace hs
