/*
 * Turns the point names used in content into BodyPoint values through one table, and reports a
 * FigurePoint whose name is not in it.
 */
#include "platform/render_data/figure_point.h"

#include <array>
#include <utility>

namespace hs {

namespace {

// Too many entries fail to compile, but too few would leave empty pairs at the end, and an empty
// name would then match Head. Keep kBodyPoints equal to the number of rows.
constexpr std::array<std::pair<std::string_view, BodyPoint>, kBodyPoints> kNames = {{
    {"head", BodyPoint::Head},
    {"neck", BodyPoint::Neck},
    {"chest", BodyPoint::Chest},
    {"leftHand", BodyPoint::LeftHand},
    {"rightHand", BodyPoint::RightHand},
    {"leftWrist", BodyPoint::LeftWrist},
    {"rightWrist", BodyPoint::RightWrist},
    {"leftEar", BodyPoint::LeftEar},
    {"rightEar", BodyPoint::RightEar},
}};

}  // namespace

void FigurePoint::Reflect(Reflector<FigurePoint>& r) {
  r.check(&FigurePoint::ValidateContent).field("point", &FigurePoint::point);
}
HS_DEFINE_COMPONENT(FigurePoint)

std::optional<BodyPoint> bodyPoint(std::string_view name) {
  for (const auto& [word, point] : kNames)
    if (word == name) return point;
  return std::nullopt;
}

void FigurePoint::ValidateContent(Diagnostics& d) const {
  if (bodyPoint(point)) return;
  auto at = d.at(".point");
  // This list is written out by hand and has to follow kNames.
  d.error("'" + point +
          "' is no point of a figure (head, neck, chest, leftHand, rightHand, leftWrist, "
          "rightWrist, leftEar, rightEar)");
}

}  // namespace hs
