#pragma once

// The proportions of a figure, in fractions of its height, shared by its drawing and its poses
// (which reach for points and keep feet on the ground).
namespace hs::render {

inline constexpr float kLeg = 0.47f;  // hips above the soles, standing
inline constexpr float kThigh = 0.5f * kLeg;
inline constexpr float kLegRadius = 0.048f;
inline constexpr float kTorsoHeight = 0.30f;
inline constexpr float kTorsoWidth = 0.25f;
inline constexpr float kTorsoDepth = 0.13f;
inline constexpr float kArmRadius = 0.032f;
inline constexpr float kUpperArm = 0.15f;
inline constexpr float kForearm = 0.19f;  // elbow to the hand's centre
inline constexpr float kHandRadius = 0.038f;
inline constexpr float kShoulderX = 0.5f * kTorsoWidth + kArmRadius;
inline constexpr float kShoulderY = kTorsoHeight - kArmRadius;  // above the hips

}  // namespace hs::render
