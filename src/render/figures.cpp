/*
 * Builds people and cars out of boxes, cylinders, spheres and capsules and adds them to a
 * DrawList. lookFor derives a stable set of colours and clothes from a name and an outfit, and
 * clothedIn swaps in a fabric texture. addFigure walks down the body from the root, composing a
 * matrix for each joint from the Rig's angles, and can report the joint frames to the caller. The
 * hand positions it finds on the way place a tray or cart at the end. Figures face +z with their
 * left side at +x, and the root lies at ground level.
 */
#include "render/figures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>
#include <string>

#include "platform/render_data/figure_point.h"
#include "render/figure_shape.h"

namespace hs::render {

namespace {

// Full alpha, so DrawList files these colours with the opaque shapes.
glm::vec4 rgb(float r, float g, float b) {
  return {r, g, b, 1.f};
}

// A limb hanging from `joint`, swung forward by `forward` radians about the local x axis.
glm::mat4 swung(const glm::mat4& frame, glm::vec3 joint, float forward, float outward = 0.f) {
  glm::mat4 m = glm::translate(frame, joint);
  // Applied before the forward swing, which therefore happens in the plane already tilted outward.
  if (outward != 0.f) m = glm::rotate(m, outward, {0, 0, 1});
  return glm::rotate(m, -forward, {1, 0, 0});
}

void limb(DrawList& out, const glm::mat4& hanging, float length, float radius,
          const glm::vec4& color, const std::string& fabric = {}) {
  // The extra two radii put the centres of the capsule's end spheres exactly on the two joints, so
  // neighbouring limbs meet in a round joint without a gap.
  out.addCapsule(glm::translate(hanging, {0, -0.5f * length, 0}), radius, length + 2.f * radius,
                 color, fabric);
}

// A tray level on the hands at `between` (in the character's frame), cups on it; `shown`
// grows it in as the arms come up.
void addTray(DrawList& out, const glm::mat4& root, glm::vec3 between, float handSpan, float h,
             float shown) {
  // Raised by a hand's radius and a little more, so the board lies on top of the hands. The scale
  // acts about the tray's own centre, which keeps it in place while it grows.
  const glm::mat4 tray = glm::scale(
      glm::translate(root, between + glm::vec3(0, (kHandRadius + 0.008f) * h, 0.01f * h)),
      glm::vec3(std::clamp(shown, 0.f, 1.f)));
  const auto box = [&](glm::vec3 at, glm::vec3 size, const glm::vec4& color) {
    out.add(BaseShape::Box, glm::scale(glm::translate(tray, at * h), size * h), color);
  };
  // As wide as the hands are apart plus a margin. In rigFor's tray pose each hand is 0.157 - 0.05
  // = 0.107 from the midline, which gives 0.214 + 0.1 = 0.314.
  const float width = std::max(0.3f, handSpan / h + 0.1f);
  const glm::vec4 wood = rgb(0.58f, 0.40f, 0.24f), rim = rgb(0.48f, 0.32f, 0.19f);
  box({0, 0, 0}, {width, 0.012f, 0.2f}, wood);
  for (float z : {-0.1f, 0.1f}) box({0, 0.012f, z}, {width, 0.016f, 0.01f}, rim);
  const glm::vec4 cups[] = {rgb(0.95f, 0.95f, 0.93f), rgb(0.35f, 0.62f, 0.72f)};
  // A cup is 0.055 tall, so a centre at 0.033 puts its foot at 0.0055, just inside the board's
  // upper face at 0.006.
  const glm::vec3 at[] = {{-0.06f, 0.033f, 0.02f}, {0.07f, 0.033f, -0.03f}};
  for (int i = 0; i < 2; ++i)
    out.add(BaseShape::Cylinder,
            glm::scale(glm::translate(tray, at[i] * h), glm::vec3(0.045f, 0.055f, 0.045f) * h),
            cups[i]);
}

// A shopping cart on the ground in front of the character, its handle at `between`.
void addCart(DrawList& out, const glm::mat4& root, glm::vec3 between, float h, float shown) {
  // Takes the distance ahead from the hands but stays at the root's height, so the wheels remain
  // on the ground however high the hands are.
  const glm::mat4 cart =
      glm::scale(glm::translate(root, {0, 0, between.z}), glm::vec3(std::clamp(shown, 0.f, 1.f)));
  const auto box = [&](glm::vec3 at, glm::vec3 size, const glm::vec4& color) {
    out.add(BaseShape::Box, glm::scale(glm::translate(cart, at * h), size * h), color);
  };
  const glm::vec4 metal = rgb(0.72f, 0.74f, 0.78f), grip = rgb(0.80f, 0.18f, 0.16f),
                  tyre = rgb(0.12f, 0.12f, 0.13f);
  // The basket's rim stays at least 0.02 below the handle: a handle at 0.6 gives a rim at 0.55,
  // one at 0.5 a rim at 0.48.
  const float handle = between.y / h, top = std::min(0.55f, handle - 0.02f), bottom = 0.3f;
  const float near = 0.05f, far = 0.52f, half = 0.17f, wire = 0.008f;
  const float depth = far - near, tall = top - bottom, mid = 0.5f * (near + far);
  // The handle bar and the two arms that carry it.
  const glm::mat4 bar = glm::rotate(glm::translate(cart, {0, handle * h, 0}),
                                    0.5f * std::numbers::pi_v<float>, {0, 0, 1});
  out.add(BaseShape::Cylinder, glm::scale(bar, glm::vec3(0.024f, 2.f * half + 0.02f, 0.024f) * h),
          grip);
  for (float x : {-half, half}) {
    // Spans z from 0, where the handle is, to the near side of the basket.
    box({x, 0.5f * (handle + top), 0.5f * near}, {wire, handle - top + 0.02f, near}, metal);
    // The basket's sides, as a few wires each.
    for (float y : {bottom, 0.5f * (bottom + top), top})
      box({x, y, mid}, {wire, wire, depth}, metal);
    for (float z : {near, mid, far}) box({x, 0.5f * (bottom + top), z}, {wire, tall, wire}, metal);
    // Legs and wheels.
    for (float z : {near + 0.02f, far - 0.02f}) {
      box({0.85f * x, 0.5f * (bottom + 0.05f), z}, {wire, bottom - 0.05f, wire}, metal);
      // The cylinder's axis is y, so a quarter turn about z lays it across the cart. The centre is
      // at 0.035, half the wheel's diameter, which rests it on the ground.
      const glm::mat4 wheel = glm::rotate(glm::translate(cart, glm::vec3(0.85f * x, 0.035f, z) * h),
                                          0.5f * std::numbers::pi_v<float>, {0, 0, 1});
      out.add(BaseShape::Cylinder, glm::scale(wheel, glm::vec3(0.07f, 0.025f, 0.07f) * h), tyre);
    }
  }
  for (float z : {near, far})
    for (float y : {bottom, top}) box({0, y, z}, {2.f * half, wire, wire}, metal);
  box({0, bottom, mid}, {2.f * half, 0.004f, depth}, metal);          // the basket's floor
  box({0, 0.09f, mid}, {1.7f * half, 0.004f, depth - 0.04f}, metal);  // the rack below
  for (float y : {0.5f * (bottom + top)}) box({0, y, far}, {2.f * half, wire, wire}, metal);
}

}  // namespace

namespace {

// Looks for the words anywhere inside the name, not as whole words, and they must be given in
// lower case.
bool nameHas(std::string_view name, std::initializer_list<std::string_view> words) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::string_view w : words)
    if (lower.find(w) != std::string::npos) return true;
  return false;
}

bool masculineName(std::string_view name) {
  // "woman" contains "man", so a name that also reads as feminine is turned down here.
  return nameHas(name, {"dad", "father", "husband", "grandpa", "uncle", "brother", "boy", "man",
                        "son", "mister"}) &&
         !feminineName(name);
}

struct NamedColor {
  std::string_view word;
  glm::vec4 color;
};

// Searched from the top, so the order of this table decides when an outfit names two colours:
// "blue and red" gives red.
const NamedColor kOutfitColors[] = {
    {"red", rgb(0.80f, 0.16f, 0.20f)},    {"blue", rgb(0.20f, 0.36f, 0.74f)},
    {"green", rgb(0.28f, 0.60f, 0.34f)},  {"yellow", rgb(0.94f, 0.80f, 0.26f)},
    {"pink", rgb(0.93f, 0.56f, 0.68f)},   {"purple", rgb(0.52f, 0.32f, 0.66f)},
    {"orange", rgb(0.94f, 0.52f, 0.20f)}, {"black", rgb(0.12f, 0.12f, 0.14f)},
    {"white", rgb(0.92f, 0.92f, 0.90f)},  {"grey", rgb(0.52f, 0.53f, 0.56f)},
    {"gray", rgb(0.52f, 0.53f, 0.56f)},   {"brown", rgb(0.46f, 0.30f, 0.20f)},
};

}  // namespace

bool feminineName(std::string_view name) {
  return nameHas(name, {"mom", "mum", "mother", "woman", "women", "girl", "wife", "lady", "grandma",
                        "granny", "aunt", "sister", "daughter", "queen", "miss"});
}

FigureLook lookFor(std::string_view name, std::string_view outfit, bool feminine) {
  static const glm::vec4 tops[] = {rgb(0.86f, 0.36f, 0.42f), rgb(0.26f, 0.46f, 0.78f),
                                   rgb(0.36f, 0.66f, 0.42f), rgb(0.93f, 0.68f, 0.25f),
                                   rgb(0.58f, 0.40f, 0.74f), rgb(0.20f, 0.62f, 0.66f)};
  static const glm::vec4 bottoms[] = {rgb(0.20f, 0.24f, 0.40f), rgb(0.42f, 0.36f, 0.30f),
                                      rgb(0.25f, 0.25f, 0.28f), rgb(0.50f, 0.52f, 0.58f)};
  static const glm::vec4 skins[] = {rgb(0.96f, 0.80f, 0.67f), rgb(0.80f, 0.60f, 0.45f),
                                    rgb(0.55f, 0.38f, 0.27f), rgb(0.92f, 0.72f, 0.56f)};
  static const glm::vec4 hairs[] = {rgb(0.25f, 0.16f, 0.10f), rgb(0.10f, 0.08f, 0.07f),
                                    rgb(0.72f, 0.55f, 0.30f), rgb(0.45f, 0.25f, 0.15f)};
  // The same name gives the same look throughout a run. The standard does not promise equal hashes
  // between runs or libraries, so the result should not be stored.
  const size_t h = std::hash<std::string_view>{}(name);
  // Clothes follow the outfit when there is one, while skin and hair follow the name, so a person
  // who changes clothes stays recognisable.
  const size_t clothes = outfit.empty() ? h : std::hash<std::string_view>{}(outfit);
  FigureLook look;
  // The divisors below are running products of the table sizes (6, 6 * 4, 24 * 4, 96 * 4), which
  // makes the choices independent digits of one number. h = 1000 without an outfit picks top 4,
  // bottom 2, skin 1 and hair 2. Resizing a table means changing the divisors after it.
  look.top = tops[clothes % 6];
  look.bottom = bottoms[(clothes / 6) % 4];
  look.skin = skins[(h / 24) % 4];
  look.hair = hairs[(h / 96) % 4];
  // Grandparents are grey, whatever their name would otherwise draw.
  if (nameHas(name, {"grandma", "granny", "grandpa", "grandad", "grandmother", "grandfather"}))
    look.hair = rgb(0.86f, 0.86f, 0.88f);
  look.shoes = rgb(0.16f, 0.14f, 0.13f);
  // The flag can add to what the names say but not overrule them: false still gives a feminine
  // look for a feminine name.
  look.feminine = feminine || feminineName(name) || feminineName(outfit);
  // Women wear their hair long; for a name that says neither, the name decides.
  look.longHair =
      look.feminine || (!masculineName(name) && !masculineName(outfit) && (h / 384) % 2 == 0);
  look.skirt = nameHas(outfit, {"dress", "skirt", "gown"});
  look.suit = nameHas(outfit, {"suit", "tuxedo"});
  // A default that a colour in the outfit's name replaces below, for jacket and trousers alike, so
  // this has to come before the loop.
  if (look.suit) look.top = look.bottom = rgb(0.18f, 0.20f, 0.26f);
  for (const NamedColor& c : kOutfitColors)
    if (nameHas(outfit, {c.word})) {
      look.top = c.color;
      if (look.suit) look.bottom = c.color;
      break;
    }
  return look;
}

FigureLook clothedIn(FigureLook look, std::string fabric) {
  const glm::vec4 white{1.f};
  // White replaces the chosen colours where the fabric is drawn, on the top and on a suit's
  // trousers; other trousers keep their colour.
  look.top = white;
  if (look.suit) look.bottom = white;
  look.fabric = std::move(fabric);
  return look;
}

void addFigure(DrawList& out, const glm::mat4& root, float height, const FigureLook& look,
               const Rig& r, BodyFrames* frames) {
  // Keeps the scale positive, so a height of zero or less cannot collapse or mirror the figure.
  const float h = std::clamp(height, 0.3f, 4.f);
  const float thighLength = kThigh * h, shinLength = kThigh * h;
  const float torsoHeight = kTorsoHeight * h, torsoWidth = kTorsoWidth * h,
              torsoDepth = kTorsoDepth * h;
  const float armRadius = kArmRadius * h, legRadius = kLegRadius * h;
  const float head = 0.14f * h;
  const float pi = std::numbers::pi_v<float>;
  // The top (and a dress's skirt) is cut from the dress texture; a suit's trousers are too.
  const std::string& top = look.fabric;
  const std::string trousers = look.suit && !look.skirt ? look.fabric : std::string();

  // A lying figure turns about its feet onto its back and lies centred on its origin.
  glm::mat4 frame = glm::translate(root, {0, r.lift * h, 0});
  frame = glm::rotate(frame, r.tilt - 0.5f * pi * r.lying, {1, 0, 0});
  frame = glm::translate(frame, {0, -0.45f * h * r.lying, 0});
  // The legs hang from `hips` and the upper parts from `body`, so twist, roll and lean move the
  // torso without dragging the feet along.
  const glm::mat4 hips = glm::translate(frame, {r.sway * h, r.hipY * h, 0});
  glm::mat4 body = glm::rotate(hips, r.twist, {0, 1, 0});
  // With the minus sign a positive roll leans towards +x, the figure's left; headTilt below
  // follows the same rule.
  body = glm::rotate(body, -r.roll, {0, 0, 1});
  body = glm::rotate(body, r.lean, {1, 0, 0});

  for (int side = 0; side < 2; ++side) {
    // Side 0 is the left, at +x. Multiplying by the sign mirrors the sideways angles, so equal rig
    // values give a symmetrical pose.
    const float sign = side ? -1.f : 1.f;
    const Rig::Leg& leg = r.legs[side];
    // The turn comes last and so spins the leg about its own length, changing the direction in
    // which the knee bends.
    const glm::mat4 thigh =
        glm::rotate(swung(hips, {sign * 0.06f * h, 0, 0}, leg.thigh, sign * leg.spread),
                    sign * leg.turn, {0, 1, 0});
    limb(out, thigh, thighLength, legRadius, look.skirt ? look.skin : look.bottom, trousers);
    // The minus sign folds the shin backwards; the elbow below passes its angle unchanged and
    // folds forwards.
    const glm::mat4 shin = swung(thigh, {0, -thighLength, 0}, -leg.knee);
    limb(out, shin, shinLength, legRadius * 0.9f, look.skirt ? look.skin : look.bottom, trousers);
    out.add(BaseShape::Box,
            glm::scale(glm::translate(shin, {0, -shinLength - 0.01f * h, 0.03f * h}),
                       {0.08f * h, 0.04f * h, 0.15f * h}),
            look.shoes);
  }

  // The body: a chest wider than the waist, a belt or a skirt's flare below.
  out.add(BaseShape::Box,
          glm::scale(glm::translate(body, {0, 0.6f * torsoHeight, 0}),
                     {torsoWidth, 0.8f * torsoHeight, torsoDepth}),
          look.top, top);
  // Reaches from 0 to 0.3 of the torso while the chest starts at 0.2, so the two overlap without a
  // gap. It is also slightly shallower, which keeps their front faces apart.
  out.add(BaseShape::Box,
          glm::scale(glm::translate(body, {0, 0.15f * torsoHeight, 0}),
                     {torsoWidth * (look.feminine ? 0.84f : 0.92f), 0.3f * torsoHeight,
                      torsoDepth * 0.94f}),
          look.top, top);
  if (look.skirt) {
    // Shorter as the thighs come up, so that a seated skirt does not reach through the seat.
    const float raised = std::max(r.legs[0].thigh, r.legs[1].thigh);
    // Full length is 0.22 of the height. With the thighs level the cosine is about 0 and the clamp
    // leaves 0.35 of that, 0.077. The upper edge stays put, as the centre moves with the length.
    const float length = 0.22f * h * std::clamp(std::cos(raised), 0.35f, 1.f);
    out.add(BaseShape::Cylinder,
            glm::scale(glm::translate(body, {0, 0.02f * h - 0.5f * length, 0}),
                       {torsoWidth * 1.2f, length, torsoDepth * 1.7f}),
            look.top, top);
  } else
    out.add(BaseShape::Box,
            glm::scale(glm::translate(body, {0, 0.02f * h, 0}),
                       {torsoWidth * 0.96f, 0.06f * h, torsoDepth * 1.04f}),
            look.bottom, trousers);
  if (look.suit) {
    const glm::vec4 shirt = rgb(0.94f, 0.94f, 0.92f), tie = rgb(0.55f, 0.12f, 0.16f);
    out.add(BaseShape::Box,
            glm::scale(glm::translate(body, {0, 0.82f * torsoHeight, 0.5f * torsoDepth}),
                       {0.07f * h, 0.3f * torsoHeight, 0.01f * h}),
            shirt);
    // Placed slightly further forward than the shirt, as faces in the same plane would flicker.
    out.add(
        BaseShape::Box,
        glm::scale(glm::translate(body, {0, 0.66f * torsoHeight, 0.5f * torsoDepth + 0.004f * h}),
                   {0.022f * h, 0.5f * torsoHeight, 0.01f * h}),
        tie);
  }

  glm::vec3 hands[2];
  const glm::vec4& sleeve = look.suit ? look.top : look.skin;
  for (int side = 0; side < 2; ++side) {
    const float sign = side ? -1.f : 1.f;
    const Rig::Arm& arm = r.arms[side];
    const glm::vec3 shoulder{sign * kShoulderX * h, kShoulderY * h, 0};
    // Wider than the arm, so it covers the joint between arm and chest.
    out.add(BaseShape::Sphere,
            glm::scale(glm::translate(body, shoulder), glm::vec3(2.5f * armRadius)), look.top, top);
    const glm::mat4 upper = swung(body, shoulder, arm.forward, sign * arm.out);
    limb(out, upper, kUpperArm * h, armRadius, look.top, top);
    const glm::mat4 forearm = swung(upper, {0, -kUpperArm * h, 0}, arm.elbow);
    limb(out, forearm, (kForearm - 0.04f) * h, armRadius * 0.9f, sleeve,
         look.suit ? top : std::string());
    const glm::mat4 hand = glm::translate(forearm, {0, -kForearm * h, 0});
    out.add(BaseShape::Sphere, glm::scale(hand, glm::vec3(2.f * kHandRadius * h)), look.skin);
    // In the same space as `root`, with the lean and twist of the body already applied.
    hands[side] = glm::vec3(hand[3]);
    // The reported frames carry position and rotation but not the shapes' sizes, so what is
    // attached to them is not stretched.
    if (frames) {
      (*frames)[size_t(side ? BodyPoint::RightHand : BodyPoint::LeftHand)] = hand;
      (*frames)[size_t(side ? BodyPoint::RightWrist : BodyPoint::LeftWrist)] =
          glm::translate(forearm, {0, -(kForearm - 0.05f) * h, 0});
    }
  }

  glm::mat4 neck = glm::translate(body, {0, torsoHeight, 0});
  out.add(BaseShape::Cylinder,
          glm::scale(glm::translate(neck, {0, 0.02f * h, 0}), {0.05f * h, 0.05f * h, 0.05f * h}),
          look.skin);
  // The neck's cylinder is drawn before these rotations, so it stays with the torso while the head
  // moves on top of it.
  neck = glm::rotate(neck, r.headNod, {1, 0, 0});
  neck = glm::rotate(neck, r.headTurn, {0, 1, 0});
  neck = glm::rotate(neck, -r.headTilt, {0, 0, 1});
  const glm::mat4 headFrame = glm::translate(neck, {0, 0.035f * h + 0.5f * head, 0});
  if (frames) {
    (*frames)[size_t(BodyPoint::Head)] = headFrame;
    (*frames)[size_t(BodyPoint::Neck)] = glm::translate(neck, {0, 0.01f * h, 0});
    (*frames)[size_t(BodyPoint::Chest)] =
        glm::translate(body, {0, 0.8f * torsoHeight, 0.5f * torsoDepth});
    (*frames)[size_t(BodyPoint::LeftEar)] =
        glm::translate(headFrame, {0.45f * head, -0.1f * head, 0});
    (*frames)[size_t(BodyPoint::RightEar)] =
        glm::translate(headFrame, {-0.45f * head, -0.1f * head, 0});
  }
  out.add(BaseShape::Sphere, glm::scale(headFrame, {head * 0.9f, head, head * 0.95f}), look.skin);
  // Moved up and back from the head's centre: the hair reaches 0.41 of the head's size to the
  // front and the face 0.475, so the face stays uncovered.
  out.add(BaseShape::Sphere,
          glm::scale(glm::translate(headFrame, {0, 0.18f * head, -0.08f * head}),
                     {head * 0.98f, head * 0.78f, head * 0.98f}),
          look.hair);
  if (look.longHair) {
    // Down the back to the shoulders, and a lock at each side of the face.
    out.add(BaseShape::Sphere,
            glm::scale(glm::translate(headFrame, {0, -0.45f * head, -0.3f * head}),
                       {head * 0.98f, head * 1.6f, head * 0.5f}),
            look.hair);
    for (float sign : {-1.f, 1.f})
      out.add(
          BaseShape::Box,
          glm::scale(glm::translate(headFrame, {sign * 0.4f * head, -0.3f * head, 0.02f * head}),
                     {head * 0.16f, head * 0.8f, head * 0.5f}),
          look.hair);
  }
  for (float sign : {-1.f, 1.f})
    out.add(BaseShape::Sphere,
            glm::scale(glm::translate(headFrame, {sign * 0.2f * head, 0.05f * head, 0.43f * head}),
                       glm::vec3(0.14f * head)),
            rgb(0.1f, 0.08f, 0.08f));
  out.add(BaseShape::Sphere,
          glm::scale(glm::translate(headFrame, {0, -0.1f * head, 0.47f * head}),
                     glm::vec3(0.14f * head)),
          look.skin * glm::vec4(0.92f, 0.85f, 0.82f, 1.f));

  // What the hands hold, in the character's own frame so that it stays level.
  const glm::mat4 toRoot = glm::inverse(root);
  const glm::vec3 left = glm::vec3(toRoot * glm::vec4(hands[0], 1.f)),
                  right = glm::vec3(toRoot * glm::vec4(hands[1], 1.f));
  const glm::vec3 between = 0.5f * (left + right);
  // Skips a tray that would be scaled to almost nothing. While rigs blend, tray and cart can both
  // be shown.
  if (r.tray > 0.01f) addTray(out, root, between, std::abs(left.x - right.x), h, r.tray);
  if (r.cart > 0.01f) addCart(out, root, between, h, r.cart);
}

void addFigure(DrawList& out, const glm::mat4& root, float height, const FigureLook& look,
               const Pose& pose) {
  addFigure(out, root, height, look, rigFor(pose));
}

// Dimensions are fixed, 1.8 wide and 4.2 long with the front at +z; another size has to come from
// a scale in `root`. `doors` runs from 0, shut, to 1, open, and moves both front doors together.
void addCar(DrawList& out, const glm::mat4& root, const glm::vec4& paint, float doors) {
  const auto box = [&](glm::vec3 at, glm::vec3 size, const glm::vec4& color) {
    out.add(BaseShape::Box, glm::scale(glm::translate(root, at), size), color);
  };
  box({0, 0.6f, 0}, {1.8f, 0.6f, 4.2f}, paint);
  box({0, 1.15f, -0.25f}, {1.6f, 0.55f, 2.2f}, paint);
  const glm::vec4 glass = rgb(0.55f, 0.70f, 0.82f);
  // Two glass boxes run through the cabin. This one is wider than it and shows at the sides, the
  // next is longer and shows at the front and back.
  box({0, 1.15f, -0.25f}, {1.64f, 0.4f, 1.9f}, glass);
  box({0, 1.15f, -0.25f}, {1.5f, 0.42f, 2.24f}, glass);
  const glm::vec4 light = rgb(1.f, 0.95f, 0.7f), tail = rgb(0.8f, 0.1f, 0.1f);
  for (float x : {-0.65f, 0.65f}) {
    box({x, 0.7f, 2.1f}, {0.35f, 0.15f, 0.04f}, light);
    box({x, 0.7f, -2.1f}, {0.35f, 0.15f, 0.04f}, tail);
  }
  // The front doors hang on their front edges and swing out; an open one shows the dark inside.
  const float open = std::clamp(doors, 0.f, 1.f);
  for (float sign : {-1.f, 1.f}) {
    // The sign mirrors the angle, so both doors swing outward, up to 1.1 radians or about 63
    // degrees. The parts below are placed from the hinge and extend towards -z.
    const glm::mat4 door =
        glm::rotate(glm::translate(root, {sign * 0.9f, 0, 0.85f}), -sign * 1.1f * open, {0, 1, 0});
    const auto part = [&](glm::vec3 at, glm::vec3 size, const glm::vec4& color) {
      out.add(BaseShape::Box, glm::scale(glm::translate(door, at), size), color);
    };
    part({sign * 0.025f, 0.6f, -0.55f}, {0.05f, 0.56f, 1.1f}, paint);
    // The window in its frame, joined to the panel by a sill.
    part({sign * -0.07f, 1.12f, -0.52f}, {0.03f, 0.44f, 0.92f}, glass);
    part({sign * -0.02f, 0.9f, -0.55f}, {0.11f, 0.04f, 1.1f}, paint);
    part({sign * -0.07f, 1.12f, -1.03f}, {0.04f, 0.46f, 0.06f}, paint);
    part({sign * -0.07f, 1.35f, -0.52f}, {0.04f, 0.04f, 1.f}, paint);
    part({sign * 0.055f, 0.8f, -0.95f}, {0.03f, 0.04f, 0.14f}, rgb(0.3f, 0.3f, 0.32f));
    // Drawn with `box`, not `part`, so it stays on the car's side when the door swings away. A
    // shut door hides it, so it is left out then.
    if (open > 0.02f)
      box({sign * 0.905f, 0.72f, 0.3f}, {0.01f, 0.32f, 1.f}, rgb(0.2f, 0.19f, 0.2f));
  }
  const glm::vec4 tyre = rgb(0.12f, 0.12f, 0.13f);
  for (float x : {-0.85f, 0.85f})
    for (float z : {-1.35f, 1.35f}) {
      // A centre at 0.36, half of the 0.72 diameter, stands the wheels on the root's ground level.
      const glm::mat4 wheel = glm::rotate(glm::translate(root, {x, 0.36f, z}),
                                          0.5f * std::numbers::pi_v<float>, {0, 0, 1});
      out.add(BaseShape::Cylinder, glm::scale(wheel, {0.72f, 0.3f, 0.72f}), tyre);
    }
}

}  // namespace hs::render
