#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/reflect.h"

namespace hs {

// Where on a character's figure an object under it rides: a ring on a finger, earrings at the
// ears, a necklace at the neck, a held item in a hand. The object and everything under it are
// drawn in the figure's pose at that point, their own transforms counted from it. Data only.
class FigurePoint final : public Component {
  HS_COMPONENT(FigurePoint)
 public:
  // "head", "neck", "chest", "leftHand", "rightHand", "leftWrist", "rightWrist", "leftEar",
  // "rightEar".
  std::string point = "rightHand";

 private:
  void ValidateContent(Diagnostics& d) const;
};

enum class BodyPoint {
  Head,
  Neck,
  Chest,
  LeftHand,
  RightHand,
  LeftWrist,
  RightWrist,
  LeftEar,
  RightEar
};
inline constexpr int kBodyPoints = 9;

// The point a name stands for; empty for a name that is none of them.
std::optional<BodyPoint> bodyPoint(std::string_view name);

}  // namespace hs
