#include "render/figures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>
#include <string>

namespace hs::render {

namespace {

glm::vec4 rgb(float r, float g, float b) {
  return {r, g, b, 1.f};
}

// A limb hanging from `joint`, swung forward by `forward` radians about the local x axis.
glm::mat4 swung(const glm::mat4& frame, glm::vec3 joint, float forward, float outward = 0.f) {
  glm::mat4 m = glm::translate(frame, joint);
  if (outward != 0.f) m = glm::rotate(m, outward, {0, 0, 1});
  return glm::rotate(m, -forward, {1, 0, 0});
}

void limb(DrawList& out, const glm::mat4& hanging, float length, float radius,
          const glm::vec4& color) {
  out.addCapsule(glm::translate(hanging, {0, -0.5f * length, 0}), radius, length + 2.f * radius,
                 color);
}

struct LegPose {
  float thigh, knee;  // forward swing of the thigh; backward bend of the shin
};

}  // namespace

FigureLook lookFor(std::string_view name, std::string_view outfit) {
  static const glm::vec4 tops[] = {rgb(0.86f, 0.36f, 0.42f), rgb(0.26f, 0.46f, 0.78f),
                                   rgb(0.36f, 0.66f, 0.42f), rgb(0.93f, 0.68f, 0.25f),
                                   rgb(0.58f, 0.40f, 0.74f), rgb(0.20f, 0.62f, 0.66f)};
  static const glm::vec4 bottoms[] = {rgb(0.20f, 0.24f, 0.40f), rgb(0.42f, 0.36f, 0.30f),
                                      rgb(0.25f, 0.25f, 0.28f), rgb(0.50f, 0.52f, 0.58f)};
  static const glm::vec4 skins[] = {rgb(0.96f, 0.80f, 0.67f), rgb(0.80f, 0.60f, 0.45f),
                                    rgb(0.55f, 0.38f, 0.27f), rgb(0.92f, 0.72f, 0.56f)};
  static const glm::vec4 hairs[] = {rgb(0.25f, 0.16f, 0.10f), rgb(0.10f, 0.08f, 0.07f),
                                    rgb(0.72f, 0.55f, 0.30f), rgb(0.45f, 0.25f, 0.15f)};
  const size_t h = std::hash<std::string_view>{}(name);
  const size_t clothes = outfit.empty() ? h : std::hash<std::string_view>{}(outfit);
  FigureLook look;
  look.top = tops[clothes % 6];
  look.bottom = bottoms[(clothes / 6) % 4];
  look.skin = skins[(h / 24) % 4];
  look.hair = hairs[(h / 96) % 4];
  look.shoes = rgb(0.16f, 0.14f, 0.13f);
  look.longHair = (h / 384) % 2 == 0;
  return look;
}

void addFigure(DrawList& out, const glm::mat4& root, float height, const FigureLook& look,
               const Pose& pose) {
  const float h = std::clamp(height, 0.3f, 4.f);
  const float legLength = 0.47f * h, thighLength = 0.5f * legLength, shinLength = thighLength;
  const float torsoHeight = 0.30f * h, torsoWidth = 0.25f * h, torsoDepth = 0.13f * h;
  const float armLength = 0.36f * h, armRadius = 0.032f * h, legRadius = 0.048f * h;
  const float head = 0.14f * h;

  // Legs and arms for the pose, left then right.
  LegPose legs[2] = {{0, 0}, {0, 0}};
  float arms[2] = {0, 0};
  float lean = 0.f, bob = 0.f, armSpread = 0.08f;
  float hipY = legLength;
  switch (pose.kind) {
    case PoseKind::Idle: {
      const float breath = 0.03f * std::sin(pose.time * 1.7f);
      arms[0] = breath;
      arms[1] = breath;
      break;
    }
    case PoseKind::Walk:
    case PoseKind::Run: {
      const bool run = pose.kind == PoseKind::Run;
      const float amplitude = run ? 0.85f : 0.5f;
      for (int side = 0; side < 2; ++side) {
        const float s = std::sin(pose.phase + (side ? std::numbers::pi_v<float> : 0.f));
        legs[side].thigh = amplitude * s;
        legs[side].knee = amplitude * (run ? 1.2f : 0.8f) * 0.5f * (1.f - s);
        arms[side] = -0.8f * amplitude * s;
      }
      lean = run ? 0.18f : 0.04f;
      bob = (run ? 0.03f : 0.012f) * h * std::abs(std::cos(pose.phase));
      if (run) armSpread = 0.14f;
      break;
    }
    case PoseKind::Sit: {
      const float right = 0.5f * std::numbers::pi_v<float>;
      legs[0] = legs[1] = {right, right};
      arms[0] = arms[1] = 0.45f;
      hipY = shinLength + legRadius;
      break;
    }
  }

  const glm::mat4 body = glm::rotate(glm::translate(root, {0, hipY + bob, 0}), lean, {1, 0, 0});
  const glm::mat4 hips = glm::translate(root, {0, hipY + bob, 0});

  for (int side = 0; side < 2; ++side) {
    const float x = (side ? -1.f : 1.f) * 0.06f * h;
    const glm::mat4 thigh = swung(hips, {x, 0, 0}, legs[side].thigh);
    limb(out, thigh, thighLength, legRadius, look.bottom);
    const glm::mat4 shin = swung(thigh, {0, -thighLength, 0}, -legs[side].knee);
    limb(out, shin, shinLength, legRadius * 0.9f, look.bottom);
    out.add(BaseShape::Box,
            glm::scale(glm::translate(shin, {0, -shinLength - 0.01f * h, 0.03f * h}),
                       {0.08f * h, 0.04f * h, 0.15f * h}),
            look.shoes);
  }

  // The body, a little wider at the shoulders than at the hips.
  out.add(BaseShape::Box,
          glm::scale(glm::translate(body, {0, 0.5f * torsoHeight, 0}),
                     {torsoWidth, torsoHeight, torsoDepth}),
          look.top);
  out.add(BaseShape::Box,
          glm::scale(glm::translate(body, {0, 0.02f * h, 0}),
                     {torsoWidth * 0.96f, 0.06f * h, torsoDepth * 1.04f}),
          look.bottom);

  for (int side = 0; side < 2; ++side) {
    const float sign = side ? -1.f : 1.f;
    const glm::vec3 shoulder{sign * (0.5f * torsoWidth + armRadius), torsoHeight - armRadius, 0};
    const glm::mat4 arm = swung(body, shoulder, arms[side], sign * armSpread);
    limb(out, arm, armLength - 0.06f * h, armRadius, look.top);
    out.add(BaseShape::Sphere,
            glm::scale(glm::translate(arm, {0, -armLength + 0.02f * h, 0}),
                       glm::vec3(2.4f * armRadius)),
            look.skin);
  }

  const glm::mat4 neck = glm::translate(body, {0, torsoHeight, 0});
  out.add(BaseShape::Cylinder,
          glm::scale(glm::translate(neck, {0, 0.02f * h, 0}), {0.05f * h, 0.05f * h, 0.05f * h}),
          look.skin);
  const glm::mat4 headFrame = glm::translate(neck, {0, 0.035f * h + 0.5f * head, 0});
  out.add(BaseShape::Sphere, glm::scale(headFrame, {head * 0.9f, head, head * 0.95f}), look.skin);
  out.add(BaseShape::Sphere,
          glm::scale(glm::translate(headFrame, {0, 0.18f * head, -0.08f * head}),
                     {head * 0.98f, head * 0.78f, head * 0.98f}),
          look.hair);
  if (look.longHair)
    out.add(BaseShape::Box,
            glm::scale(glm::translate(headFrame, {0, -0.3f * head, -0.3f * head}),
                       {head * 0.86f, head * 0.9f, head * 0.35f}),
            look.hair);
  for (float sign : {-1.f, 1.f})
    out.add(BaseShape::Sphere,
            glm::scale(glm::translate(headFrame, {sign * 0.2f * head, 0.05f * head, 0.43f * head}),
                       glm::vec3(0.14f * head)),
            rgb(0.1f, 0.08f, 0.08f));
}

void addCar(DrawList& out, const glm::mat4& root, const glm::vec4& paint) {
  const auto box = [&](glm::vec3 at, glm::vec3 size, const glm::vec4& color) {
    out.add(BaseShape::Box, glm::scale(glm::translate(root, at), size), color);
  };
  box({0, 0.6f, 0}, {1.8f, 0.6f, 4.2f}, paint);
  box({0, 1.15f, -0.25f}, {1.6f, 0.55f, 2.2f}, paint);
  const glm::vec4 glass = rgb(0.55f, 0.70f, 0.82f);
  box({0, 1.15f, -0.25f}, {1.64f, 0.4f, 1.9f}, glass);
  box({0, 1.15f, -0.25f}, {1.5f, 0.42f, 2.24f}, glass);
  const glm::vec4 light = rgb(1.f, 0.95f, 0.7f), tail = rgb(0.8f, 0.1f, 0.1f);
  for (float x : {-0.65f, 0.65f}) {
    box({x, 0.7f, 2.1f}, {0.35f, 0.15f, 0.04f}, light);
    box({x, 0.7f, -2.1f}, {0.35f, 0.15f, 0.04f}, tail);
  }
  const glm::vec4 tyre = rgb(0.12f, 0.12f, 0.13f);
  for (float x : {-0.85f, 0.85f})
    for (float z : {-1.35f, 1.35f}) {
      const glm::mat4 wheel = glm::rotate(glm::translate(root, {x, 0.36f, z}),
                                          0.5f * std::numbers::pi_v<float>, {0, 0, 1});
      out.add(BaseShape::Cylinder, glm::scale(wheel, {0.72f, 0.3f, 0.72f}), tyre);
    }
}

}  // namespace hs::render
