#pragma once

#include <glm/glm.hpp>
#include <string_view>

#include "render/draw_list.h"

namespace hs::render {

enum class PoseKind { Idle, Walk, Run, Sit };

struct Pose {
  PoseKind kind = PoseKind::Idle;
  float phase = 0.f;  // of the stride, radians
  float time = 0.f;   // seconds, for the breathing of an idle figure
};

struct FigureLook {
  glm::vec4 top, bottom, skin, hair, shoes;
  bool longHair = false;
};

// A look chosen from the character's name (skin, hair) and outfit (clothes; the name again
// when empty), so each one keeps its looks from run to run and a change of costume shows.
FigureLook lookFor(std::string_view name, std::string_view outfit = {});

// A person `height` tall standing on the origin of `root`, facing its +z: legs, body, arms and
// head from boxes, capsules and spheres, posed for walking, running, sitting or standing.
void addFigure(DrawList& out, const glm::mat4& root, float height, const FigureLook& look,
               const Pose& pose);

// A car on the origin of `root`, facing +z: body, cabin, windows and four wheels.
void addCar(DrawList& out, const glm::mat4& root, const glm::vec4& paint);

}  // namespace hs::render
