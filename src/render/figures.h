#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "render/draw_list.h"

namespace hs::render {

// What a figure's whole body does. Idle, Walk and Run are locomotion (speed can raise them);
// the others are actions that take the whole body.
enum class PoseKind {
  Idle,
  Walk,
  Run,
  Sit,
  Sleep,
  Dance,
  JumpingJacks,
  Squat,
  Pushup,
  Yoga,
  Stretch,
  Wave,
  Talk,
  Listen,
  Nod,
  Clap,
  Cheer,
  Stir,
  Wash,
  Drink,
  Pickup,
  Makeup,
  Dress,
};

// What the arms hold over the legs of idle, walk or run.
// Hold: something in both hands in front of her (a basket, a box), drawn by the item itself.
enum class CarryKind { None, Tray, Cart, Hold };

struct PoseChoice {
  PoseKind kind = PoseKind::Idle;
  CarryKind carry = CarryKind::None;
  // The names that matched no pose (empty ones are not listed).
  std::vector<std::string> unknown;
};

// The pose for an animator's current state and its true bool parameters. Names match by
// keyword, ignoring case, spaces, '-' and '_' ("PickRightHand" is a pick-up, "Push_Up" a
// push-up); the longest keyword in a name decides for it. Sitting beats sleeping beats dancing
// beats exercise beats the other actions; a tray or a cart rides on the legs of locomotion.
PoseChoice choosePose(std::string_view state, const std::vector<std::string>& trueParameters);

struct Pose {
  PoseKind kind = PoseKind::Idle;
  CarryKind carry = CarryKind::None;
  float phase = 0.f;  // of the stride, radians
  float time = 0.f;   // seconds, for everything that moves on its own (breathing, dancing)
};

// The joint angles (radians) and offsets (fractions of the figure's height) of a posed figure.
// Every pose is one of these, so two poses blend by blending their numbers.
struct Rig {
  struct Leg {
    float thigh = 0.f;   // forward swing
    float spread = 0.f;  // outward swing
    float knee = 0.f;    // backward bend of the shin
    float turn = 0.f;    // the thigh turned outward about itself, so the knee bends inward
  };
  struct Arm {
    float forward = 0.f;  // swing of the upper arm to the front (pi: straight up)
    float out = 0.08f;    // swing of the upper arm away from the body
    float elbow = 0.f;    // forward bend of the forearm
  };
  float hipY = 0.47f;  // hips above the ground
  float sway = 0.f;    // hips sideways (+x)
  float lean = 0.f;    // upper body forward
  float roll = 0.f;    // upper body tilted to +x
  float twist = 0.f;   // upper body turned about the spine
  float tilt = 0.f;    // the whole figure pitched forward about its feet (a push-up's plank)
  float lying = 0.f;   // 0 standing, 1 lying on the back
  float lift = 0.f;    // the whole figure raised (a lying figure's depth)
  float headNod = 0.f, headTurn = 0.f, headTilt = 0.f;
  float tray = 0.f, cart = 0.f;  // how far the props are shown (0 to 1)
  Leg legs[2];                   // left (+x) then right
  Arm arms[2];
};

// The rig of a pose at its moment; continuous in time and stride.
Rig rigFor(const Pose& pose);
// `a` at 0, `b` at 1, every number in between.
Rig blend(const Rig& a, const Rig& b, float t);

struct FigureLook {
  glm::vec4 top, bottom, skin, hair, shoes;
  bool longHair = false;
  bool feminine = false;  // narrower shoulders, long hair
  bool skirt = false;     // a dress: the top's colour flares below the waist
  bool suit = false;      // a jacket over a white shirt and a tie
  // The dress texture (a content name) the clothes are cut from, multiplied by their colours;
  // empty for plain cloth.
  std::string fabric;
};

// A look chosen from the character's name (skin, hair) and outfit (clothes; the name again
// when empty), so each one keeps its looks from run to run and a change of costume shows. An
// outfit naming a colour ("mom_dress_red") or a cut ("dress", "suit") is dressed so.
FigureLook lookFor(std::string_view name, std::string_view outfit = {}, bool feminine = false);

// `look` cut from the dress texture `fabric`: its clothes show the texture's own colours.
FigureLook clothedIn(FigureLook look, std::string fabric);

// Whether a character's name reads as a woman's or a girl's.
bool feminineName(std::string_view name);

// A person `height` tall standing on the origin of `root`, facing its +z: legs, body, arms and
// head from boxes, capsules and spheres, posed by `rig`, with the tray or cart it holds.
void addFigure(DrawList& out, const glm::mat4& root, float height, const FigureLook& look,
               const Rig& rig);
void addFigure(DrawList& out, const glm::mat4& root, float height, const FigureLook& look,
               const Pose& pose);

// A car on the origin of `root`, facing +z: body, cabin, windows, four wheels and its front
// doors, swung open by `doors` (0 shut, 1 wide open).
void addCar(DrawList& out, const glm::mat4& root, const glm::vec4& paint, float doors = 0.f);

}  // namespace hs::render
