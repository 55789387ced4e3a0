/*
 * Turns animation state and parameter names into a pose, and a pose into the joint angles of a
 * figure. choosePose matches the names against a keyword table; rigFor computes a Rig for the
 * chosen pose from its time or stride phase, and blend mixes two rigs. Lengths are fractions of
 * the figure's height and angles are radians, zero meaning a limb that hangs straight. Many poses
 * set the leg angles first and derive the hip height from them, and hand targets go through reach.
 * No state is kept between calls.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "render/figure_shape.h"
#include "render/figures.h"

namespace hs::render {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTau = 2.f * kPi;

struct Keyword {
  // Must be lower case without separators, since it is searched for in a folded name.
  std::string_view word;
  PoseKind kind;
  CarryKind carry;
  int priority;  // the highest of all names wins
};

// Full-body actions outrank what the arms carry, which rides on locomotion.
constexpr int kSit = 100, kSleep = 90, kDance = 80, kExercise = 70, kAction = 60, kCarry = 40,
              kRun = 30, kWalk = 20, kIdle = 10;

// Order matters between keywords of equal length: match keeps the earlier one, so "HoldTray" gives
// the tray, which is listed before "hold".
constexpr Keyword kKeywords[] = {
    {"sit", PoseKind::Sit, CarryKind::None, kSit},
    {"seat", PoseKind::Sit, CarryKind::None, kSit},
    {"sleep", PoseKind::Sleep, CarryKind::None, kSleep},
    {"lying", PoseKind::Sleep, CarryKind::None, kSleep},
    {"liedown", PoseKind::Sleep, CarryKind::None, kSleep},
    {"nap", PoseKind::Sleep, CarryKind::None, kSleep},
    {"dance", PoseKind::Dance, CarryKind::None, kDance},
    {"dancing", PoseKind::Dance, CarryKind::None, kDance},
    {"exercise", PoseKind::JumpingJacks, CarryKind::None, kExercise},
    {"workout", PoseKind::JumpingJacks, CarryKind::None, kExercise},
    {"jumpingjack", PoseKind::JumpingJacks, CarryKind::None, kExercise},
    {"situp", PoseKind::JumpingJacks, CarryKind::None, kExercise},
    {"squat", PoseKind::Squat, CarryKind::None, kExercise},
    {"pushup", PoseKind::Pushup, CarryKind::None, kExercise},
    {"plank", PoseKind::Pushup, CarryKind::None, kExercise},
    {"yoga", PoseKind::Yoga, CarryKind::None, kExercise},
    {"stretch", PoseKind::Stretch, CarryKind::None, kExercise},
    {"wave", PoseKind::Wave, CarryKind::None, kAction},
    {"greet", PoseKind::Wave, CarryKind::None, kAction},
    {"talk", PoseKind::Talk, CarryKind::None, kAction},
    {"speak", PoseKind::Talk, CarryKind::None, kAction},
    {"chat", PoseKind::Talk, CarryKind::None, kAction},
    {"explain", PoseKind::Talk, CarryKind::None, kAction},
    {"listen", PoseKind::Listen, CarryKind::None, kAction},
    {"nod", PoseKind::Nod, CarryKind::None, kAction},
    {"agree", PoseKind::Nod, CarryKind::None, kAction},
    {"clap", PoseKind::Clap, CarryKind::None, kAction},
    {"applaud", PoseKind::Clap, CarryKind::None, kAction},
    {"cheer", PoseKind::Cheer, CarryKind::None, kAction},
    {"celebrate", PoseKind::Cheer, CarryKind::None, kAction},
    {"cook", PoseKind::Stir, CarryKind::None, kAction},
    {"stir", PoseKind::Stir, CarryKind::None, kAction},
    {"wash", PoseKind::Wash, CarryKind::None, kAction},
    {"clean", PoseKind::Wash, CarryKind::None, kAction},
    {"wipe", PoseKind::Wash, CarryKind::None, kAction},
    {"scrub", PoseKind::Wash, CarryKind::None, kAction},
    {"drink", PoseKind::Drink, CarryKind::None, kAction},
    {"eat", PoseKind::Drink, CarryKind::None, kAction},
    {"pick", PoseKind::Pickup, CarryKind::None, kAction},
    {"grab", PoseKind::Pickup, CarryKind::None, kAction},
    {"makeup", PoseKind::Makeup, CarryKind::None, kAction},
    {"dress", PoseKind::Dress, CarryKind::None, kAction},
    {"tray", PoseKind::Idle, CarryKind::Tray, kCarry},
    {"serve", PoseKind::Idle, CarryKind::Tray, kCarry},
    {"cart", PoseKind::Idle, CarryKind::Cart, kCarry},
    {"trolley", PoseKind::Idle, CarryKind::Cart, kCarry},
    {"push", PoseKind::Idle, CarryKind::Cart, kCarry},
    {"carry", PoseKind::Idle, CarryKind::Hold, kCarry},
    {"hold", PoseKind::Idle, CarryKind::Hold, kCarry},
    {"basket", PoseKind::Idle, CarryKind::Hold, kCarry},
    {"run", PoseKind::Run, CarryKind::None, kRun},
    {"sprint", PoseKind::Run, CarryKind::None, kRun},
    {"jog", PoseKind::Run, CarryKind::None, kRun},
    {"walk", PoseKind::Walk, CarryKind::None, kWalk},
    {"idle", PoseKind::Idle, CarryKind::None, kIdle},
    {"stand", PoseKind::Idle, CarryKind::None, kIdle},
};

// Lower case with spaces, '-' and '_' dropped, so that names are matched however content spells
// them.
std::string folded(std::string_view name) {
  std::string s;
  // The loop variable is unsigned because std::isalnum and std::tolower are undefined for negative
  // characters.
  for (unsigned char c : name)
    if (std::isalnum(c)) s += static_cast<char>(std::tolower(c));
  return s;
}

// The longest keyword inside the name wins, whatever its priority: "PushUps" contains both "push"
// and "pushup" and yields the latter, and "Seated" contains "eat" but yields "seat". One name
// gives at most one keyword; null means that none was found.
const Keyword* match(std::string_view name) {
  const std::string s = folded(name);
  const Keyword* best = nullptr;
  for (const Keyword& k : kKeywords)
    if (s.find(k.word) != std::string::npos && (!best || k.word.size() > best->word.size()))
      best = &k;
  return best;
}

// Starts at 0, reaches 1 after half a period and returns to 0 after a full one, easing at both
// turns. With a period of 2, t = 0.5 gives 0.5 and t = 1 gives 1. `period` must not be zero.
float wave01(float t, float period) {
  return 0.5f * (1.f - std::cos(kTau * t / period));
}

float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

// The hip height that keeps the lower foot of a leg so posed on the ground.
float standing(const Rig::Leg& leg) {
  // Thigh and shin are equally long, and the shin's angle from the vertical is thigh minus knee. A
  // straight leg gives 0.235 * 2 = 0.47, which is kLeg; the deepest squat (thigh 1.35, knee 2,
  // spread 0.1) gives about 0.237.
  return std::cos(leg.spread) * kThigh * (std::cos(leg.thigh) + std::cos(leg.thigh - leg.knee));
}

float groundedHips(const Rig& r) {
  // The greater height belongs to the leg that reaches further down; the lesser would push that
  // foot through the ground.
  return std::max(standing(r.legs[0]), standing(r.legs[1]));
}

// The angles that put the hand's centre at `t` from the shoulder (x away from the body, y up,
// z forward; in heights), the elbow pointing back and down.
Rig::Arm reach(glm::vec3 t) {
  const float l1 = kUpperArm, l2 = kForearm;
  // A target out of reach is approached along its own direction. The arm is 0.34 long, and the
  // lower limit stays above 0.04, the difference between its two parts, below which no elbow angle
  // fits.
  const float d = std::clamp(glm::length(t), 0.06f, l1 + l2 - 1e-3f);
  // Law of cosines for the inside angle at the elbow. The rig counts the bend from a straight arm,
  // hence kPi minus this angle.
  const float inner = std::clamp((l1 * l1 + l2 * l2 - d * d) / (2.f * l1 * l2), -1.f, 1.f);
  const float bend = kPi - std::acos(inner);
  // beta is the angle between the upper arm and the line to the hand; taking it off that line's
  // angle moves the elbow back. For (0, -0.2, 0.15) the distance is 0.25, the bend about 1.50,
  // beta about 0.86 and `forward` 0.64 - 0.86 = -0.22.
  const float beta = std::atan2(l2 * std::sin(bend), l1 + l2 * std::cos(bend));
  const float side = std::sqrt(t.x * t.x + t.y * t.y);
  Rig::Arm arm;
  // A target straight ahead of the shoulder has no sideways direction, so the arm then swings in
  // the plain forward plane.
  arm.out = side > 1e-4f ? std::atan2(t.x, -t.y) : 0.f;
  arm.forward = std::atan2(t.z, side) - beta;
  arm.elbow = bend;
  return arm;
}

// Assigns the forward swing of both arms rather than adding to it, and leaves `out` and `elbow`
// alone. One breath takes about 3.7 s (2 pi / 1.7).
void breathe(Rig& r, float time) {
  const float breath = 0.03f * std::sin(time * 1.7f);
  r.arms[0].forward = r.arms[1].forward = breath;
}

void stride(Rig& r, const Pose& pose) {
  const bool run = pose.kind == PoseKind::Run;
  const float amplitude = run ? 0.85f : 0.5f;
  for (int side = 0; side < 2; ++side) {
    // The second leg runs half a cycle from the first. At s = 1 a leg is fully forward with a
    // straight knee; at s = -1 it is fully back with the knee bent furthest, 0.4 walking and 1.02
    // running.
    const float s = std::sin(pose.phase + (side ? kPi : 0.f));
    r.legs[side].thigh = amplitude * s;
    r.legs[side].knee = amplitude * (run ? 1.2f : 0.8f) * 0.5f * (1.f - s);
    // The minus sign swings the arm against the leg of the same side.
    r.arms[side].forward = -0.8f * amplitude * s;
    r.arms[side].elbow = run ? 1.1f : 0.25f;
  }
  r.lean = run ? 0.18f : 0.04f;
  // The absolute value lifts the body twice per cycle, highest as the legs pass each other and
  // down to kLeg when they are furthest apart.
  r.hipY = kLeg + (run ? 0.03f : 0.012f) * std::abs(std::cos(pose.phase));
  if (run) r.arms[0].out = r.arms[1].out = 0.14f;
}

// Fields that a case does not set keep the Rig's defaults, so `r` has to arrive fresh, as it does
// from rigFor.
void action(Rig& r, PoseKind kind, float t) {
  switch (kind) {
    // rigFor deals with these kinds itself. Listing them in place of a default label lets a
    // compiler warn about a PoseKind that has no case.
    case PoseKind::Idle:
    case PoseKind::Walk:
    case PoseKind::Run:
      break;
    case PoseKind::Sit:
      r.legs[0] = r.legs[1] = {0.5f * kPi, 0.f, 0.5f * kPi};
      r.arms[0] = r.arms[1] = {0.45f, 0.1f, 0.5f};
      // One leg radius above kThigh, so that the underside of the level thighs lies at 0.235, the
      // length of the upright shins.
      r.hipY = kThigh + kLegRadius;
      r.arms[0].forward += 0.02f * std::sin(t * 1.7f);
      r.arms[1].forward = r.arms[0].forward;
      break;
    case PoseKind::Sleep:
      r.lying = 1.f;
      // Half the torso's depth, so that the back and not the middle of the body rests at ground
      // level.
      r.lift = 0.5f * kTorsoDepth;
      r.arms[0] = r.arms[1] = {0.f, 0.16f + 0.015f * std::sin(t * 1.1f), 0.15f};
      r.headTilt = 0.25f;
      r.legs[0].spread = r.legs[1].spread = 0.05f;
      r.legs[0].knee = 0.12f;
      break;
    case PoseKind::Dance: {
      const float w = kTau * t;  // one sway a second, two bounces
      r.sway = 0.03f * std::sin(w);
      r.roll = -0.07f * std::sin(w);
      r.twist = 0.12f * std::sin(w);
      r.headTilt = 0.1f * std::sin(w);
      const float dip = 0.5f * (1.f - std::cos(2.f * w));
      for (int side = 0; side < 2; ++side) {
        const float s = std::sin(w + (side ? kPi : 0.f));
        r.arms[side] = {1.9f + 0.9f * s, 0.35f, 0.7f - 0.3f * s};
        // The knee gets exactly twice the thigh's angle. With thigh and shin equally long, that
        // keeps the ankle neither ahead of nor behind the hip while the body sinks.
        r.legs[side] = {0.25f * dip + 0.1f * std::max(0.f, s), 0.06f,
                        0.5f * dip + 0.2f * std::max(0.f, s)};
      }
      r.hipY = groundedHips(r);
      break;
    }
    case PoseKind::JumpingJacks: {
      const float u = wave01(t, 1.f);
      // Zero at t = 0, 0.5 and 1 and highest in between, so the figure is on the ground with its
      // legs together and again with them apart, and in the air while they move.
      const float air = 0.035f * std::pow(std::sin(kTau * t), 2.f);
      for (auto& arm : r.arms) arm = {0.1f * u, 0.1f + 2.8f * u, 0.2f * (1.f - u) + 0.1f};
      for (auto& leg : r.legs) leg = {0.f, 0.04f + 0.28f * u, 0.1f * u};
      r.hipY = groundedHips(r) + air;
      break;
    }
    case PoseKind::Squat: {
      const float u = wave01(t, 2.f);
      // The knee bends less than twice the thigh, which puts the ankles about 0.087 ahead of the
      // hips at the lowest point; the lean brings the chest forward to match.
      for (auto& leg : r.legs) leg = {1.35f * u, 0.1f, 2.f * u};
      for (auto& arm : r.arms) arm = {1.5f * u + 0.05f, 0.1f, 0.1f};
      r.lean = 0.55f * u;
      r.hipY = groundedHips(r);
      break;
    }
    case PoseKind::Pushup: {
      // Hands on the ground under the shoulders; the arms bend to lower the straight body.
      const float d = lerp(kUpperArm + kForearm - 0.01f, 0.2f, wave01(t, 1.6f));
      // The body turns about its feet, so the shoulder, 0.738 along it, is at height 0.738 *
      // cos(tilt). That must equal d plus the hand's radius: d = 0.33 gives a tilt of about 1.05,
      // d = 0.2 about 1.24.
      r.tilt = std::acos(std::min(1.f, (d + kHandRadius) / (kLeg + kShoulderY)));
      // Straight down in the world, expressed in the tilted body's axes, so the hands stay under
      // the shoulders as the tilt changes.
      for (auto& arm : r.arms) arm = reach({0.03f, -d * std::cos(r.tilt), d * std::sin(r.tilt)});
      r.headNod = -0.35f;
      break;
    }
    case PoseKind::Yoga: {
      // Standing on one leg, palms together above the head, slowly settling.
      const float drift = 0.02f * std::sin(kTau * t / 5.f);
      r.legs[1] = {0.15f, 0.9f, 2.3f, 0.5f * kPi};  // a sole against the other knee
      r.legs[0] = {0.f, 0.02f, 0.f};
      r.sway = 0.03f + drift;
      r.roll = -0.04f - drift;
      // This target is 0.354 away, beyond the arm's 0.339, so the hands stop about 0.037 from the
      // midline. With a hand radius of 0.038 the palms just touch.
      for (auto& arm : r.arms) arm = reach({-kShoulderX + 0.032f, 0.33f, 0.03f});
      // Measured on the straight leg alone, as the raised one carries nothing and its `turn` is
      // unknown to standing().
      r.hipY = standing(r.legs[0]);
      break;
    }
    case PoseKind::Stretch: {
      const float s = std::sin(kTau * t / 4.f);
      r.roll = 0.3f * s;
      r.sway = -0.03f * s;
      for (auto& arm : r.arms) arm = reach({-kShoulderX + 0.05f, 0.32f, 0.02f});
      for (auto& leg : r.legs) leg.spread = 0.12f;
      r.hipY = groundedHips(r);
      break;
    }
    case PoseKind::Wave: {
      // Has to come before reach, which then replaces the right arm's swing; the left arm keeps
      // the breathing.
      breathe(r, t);
      r.arms[1] = reach({0.13f + 0.06f * std::sin(kTau * 1.5f * t), 0.2f, 0.06f});
      r.headTilt = -0.08f;
      r.roll = -0.03f;
      break;
    }
    case PoseKind::Talk:
      for (int side = 0; side < 2; ++side) {
        // The offset keeps the hands from moving in unison. The three rates below fall back into
        // step after about 63 s, so the gesture does not look like a loop.
        const float p = side ? 1.9f : 0.f;
        r.arms[side] = reach({0.01f + 0.035f * std::sin(1.7f * t + p),
                              -0.17f + 0.04f * std::sin(2.6f * t + 0.7f + p),
                              0.15f + 0.03f * std::sin(1.3f * t + p)});
      }
      r.headNod = 0.05f * std::sin(2.3f * t);
      r.twist = 0.06f * std::sin(0.9f * t);
      break;
    case PoseKind::Listen:
      for (auto& arm : r.arms) arm = reach({-0.12f, -0.25f, 0.1f});
      r.headTilt = 0.12f;
      r.headNod = 0.06f + 0.04f * std::sin(1.3f * t);
      break;
    case PoseKind::Nod:
      breathe(r, t);
      r.headNod = 0.28f * wave01(t, 0.8f);
      break;
    case PoseKind::Clap: {
      // Two claps a second. Closed, each hand's centre is 0.035 from the midline, less than its
      // radius, so the hands meet; open, it is 0.105 away.
      const float open = wave01(t, 0.5f);
      for (auto& arm : r.arms) arm = reach({-0.122f + 0.07f * open, -0.1f, 0.2f});
      break;
    }
    case PoseKind::Cheer: {
      const float pump = std::sin(kTau * 2.f * t);
      for (auto& arm : r.arms) arm = reach({0.08f, 0.24f + 0.05f * pump, 0.05f});
      // Twice the thigh's angle at the knee again, as in the dance; the legs are straight when the
      // arms are highest.
      for (auto& leg : r.legs) leg = {0.12f * (1.f - pump), 0.04f, 0.24f * (1.f - pump)};
      r.hipY = groundedHips(r);
      break;
    }
    case PoseKind::Stir: {
      const float w = kTau * 0.8f * t;
      r.arms[1] = reach({-0.06f + 0.05f * std::cos(w), -0.21f + 0.01f * std::sin(w),
                         0.22f + 0.05f * std::sin(w)});
      r.arms[0] = reach({-0.03f, -0.22f, 0.2f});
      r.lean = 0.1f;
      r.headNod = 0.3f;
      break;
    }
    case PoseKind::Wash:
      for (int side = 0; side < 2; ++side) {
        // Half a turn between the hands, so they circle on opposite sides of the same path.
        const float w = kTau * 0.9f * t + (side ? kPi : 0.f);
        r.arms[side] = reach({-0.05f + 0.05f * std::cos(w), -0.2f, 0.24f + 0.05f * std::sin(w)});
      }
      r.lean = 0.2f;
      r.headNod = 0.3f;
      break;
    case PoseKind::Drink: {
      const float u = std::pow(wave01(t, 3.f), 0.7f);
      const glm::vec3 low{0.f, -0.22f, 0.15f}, mouth{-0.13f, 0.09f, 0.12f};
      r.arms[1] = reach(low + (mouth - low) * u);
      breathe(r, t);
      r.arms[0].forward = 0.1f;
      r.headNod = -0.12f * u;
      break;
    }
    case PoseKind::Pickup: {
      const float u = wave01(t, 2.5f);
      r.lean = 1.05f * u;
      for (auto& leg : r.legs) leg = {0.45f * u, 0.06f, 0.8f * u};
      r.arms[1] = {1.25f * u, 0.08f, 0.1f};
      r.arms[0] = {0.55f * u, 0.12f, 0.4f * u};
      r.headNod = 0.2f * u;
      r.hipY = groundedHips(r);
      break;
    }
    case PoseKind::Makeup: {
      const float w = kTau * 1.2f * t;
      r.arms[1] = reach({-0.09f + 0.012f * std::cos(w), 0.1f + 0.012f * std::sin(w), 0.1f});
      r.arms[0] = reach({-0.05f, -0.06f, 0.22f});  // holding a mirror up
      r.headTilt = 0.1f;
      r.headNod = -0.05f;
      break;
    }
    case PoseKind::Dress: {
      const float u = wave01(t, 2.2f);
      for (auto& arm : r.arms) arm = reach({-0.09f, -0.04f - 0.14f * u, 0.1f});
      r.headNod = 0.3f;
      // Twice the period of the hands, so the body turns one way during one stroke and the other
      // way during the next.
      r.twist = 0.15f * std::sin(kTau * t / 4.4f);
      break;
    }
  }
}

}  // namespace

// The state is considered before the parameters, and a later name replaces an earlier one only
// with a higher priority. With state "Walk" and parameters "HoldTray" and "Running", the result is
// a run that carries a tray. Names without a keyword are listed once in `unknown`.
PoseChoice choosePose(std::string_view state, const std::vector<std::string>& trueParameters) {
  PoseChoice choice;
  const Keyword* best = nullptr;   // the strongest of all names
  const Keyword* carry = nullptr;  // the strongest carried thing
  const Keyword* legs = nullptr;   // the fastest locomotion
  const auto consider = [&](std::string_view name) {
    if (name.empty()) return;
    const Keyword* k = match(name);
    if (!k) {
      if (std::find(choice.unknown.begin(), choice.unknown.end(), name) == choice.unknown.end())
        choice.unknown.emplace_back(name);
      return;
    }
    if (!best || k->priority > best->priority) best = k;
    if (k->carry != CarryKind::None && (!carry || k->priority > carry->priority)) carry = k;
    // Takes in idle, walk and run alone, so a carry keyword, which has the kind Idle, cannot stop
    // the legs.
    if (k->priority <= kRun && (!legs || k->priority > legs->priority)) legs = k;
  };
  consider(state);
  for (const std::string& p : trueParameters) consider(p);
  // A full-body action drops both the locomotion and the carried thing.
  if (best && best->priority > kCarry) {
    choice.kind = best->kind;
  } else {
    choice.kind = legs ? legs->kind : PoseKind::Idle;
    if (carry) choice.carry = carry->carry;
  }
  return choice;
}

Rig rigFor(const Pose& pose) {
  Rig r;
  switch (pose.kind) {
    case PoseKind::Idle:
      breathe(r, pose.time);
      break;
    case PoseKind::Walk:
    case PoseKind::Run:
      stride(r, pose);
      break;
    default:
      // Returns early, so `carry` has no effect on a full-body action.
      action(r, pose.kind, pose.time);
      return r;
  }
  // What is carried takes the arms; the legs keep stepping.
  if (pose.carry == CarryKind::Tray) {
    r.tray = 1.f;
    for (auto& arm : r.arms) arm = reach({-0.05f, -0.2f, 0.2f});
  } else if (pose.carry == CarryKind::Cart) {
    r.cart = 1.f;
    // Added to the stride's own lean: 0.04 + 0.12 = 0.16 when walking. The arms, by contrast, are
    // replaced outright, so this part must follow breathe and stride.
    r.lean += 0.12f;
    for (auto& arm : r.arms) arm = reach({-0.03f, -0.15f, 0.25f});
  } else if (pose.carry == CarryKind::Hold) {
    for (auto& arm : r.arms) arm = reach({-0.06f, -0.22f, 0.18f});
  }
  return r;
}

// t = 0 gives `a` and t = 1 gives `b`; t is not clamped. Tray and cart are mixed too, which lets
// them grow in or shrink away. A field added to Rig needs a line here, or blended rigs will hold
// its default.
Rig blend(const Rig& a, const Rig& b, float t) {
  const auto mix = [t](float x, float y) { return x + (y - x) * t; };
  Rig r;
  r.hipY = mix(a.hipY, b.hipY);
  r.sway = mix(a.sway, b.sway);
  r.lean = mix(a.lean, b.lean);
  r.roll = mix(a.roll, b.roll);
  r.twist = mix(a.twist, b.twist);
  r.tilt = mix(a.tilt, b.tilt);
  r.lying = mix(a.lying, b.lying);
  r.lift = mix(a.lift, b.lift);
  r.headNod = mix(a.headNod, b.headNod);
  r.headTurn = mix(a.headTurn, b.headTurn);
  r.headTilt = mix(a.headTilt, b.headTilt);
  r.tray = mix(a.tray, b.tray);
  r.cart = mix(a.cart, b.cart);
  for (int side = 0; side < 2; ++side) {
    r.legs[side] = {
        mix(a.legs[side].thigh, b.legs[side].thigh), mix(a.legs[side].spread, b.legs[side].spread),
        mix(a.legs[side].knee, b.legs[side].knee), mix(a.legs[side].turn, b.legs[side].turn)};
    r.arms[side] = {mix(a.arms[side].forward, b.arms[side].forward),
                    mix(a.arms[side].out, b.arms[side].out),
                    mix(a.arms[side].elbow, b.arms[side].elbow)};
  }
  return r;
}

}  // namespace hs::render
