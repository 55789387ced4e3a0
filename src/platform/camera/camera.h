#pragma once

#include <glm/glm.hpp>

#include "platform/core/reflect.h"

namespace hs {

// Marks a scene object as a camera; the renderer draws from the first active one.
class Camera final : public Component {
  HS_COMPONENT(Camera)
 public:
  float fieldOfView = 60.f;
};

// A third-person camera that follows a target from behind at a height and a distance. A drag
// on the screen (one that does not start on an on-screen control) orbits it; disabled, it
// leaves the camera where it is for scripted shots.
//
// It keeps out of walls: a sphere cast from the pivot (the target raised by targetHeight) towards
// where it wants to be stops it in front of the first piece of level geometry (triggers and
// characters are looked through), and it comes further in while a wall hides the target itself
// (a pivot above the wall tops can see past a wall that hides the body); it comes in at once
// and eases back out. Pressed closer than
// minDistance, it rises above the pivot and looks down. It never sinks below floorMargin above
// the floor under the target. When it is enabled again, or its target jumps (a teleport behind
// a fade, a turn on the spot), it snaps behind the target instead of swinging round.
class OrbitCamera final : public Component {
  HS_COMPONENT(OrbitCamera)
 public:
  Handle<SceneObject> target;
  float targetHeight = 1.5f;
  float distance = 4.f;
  float yaw = 0.f;     // degrees about the vertical, 0 looks along +z
  float pitch = 15.f;  // degrees down onto the target
  float minPitch = -10.f;
  float maxPitch = 70.f;
  float dragSpeed = 0.25f;  // degrees per pixel of drag
  // Degrees per second at which the camera swings back behind a turning target when nobody
  // drags; 0 leaves it where the last drag put it.
  float recenterSpeed = 90.f;
  float minDistance = 0.8f;
  float castRadius = 0.2f;       // the camera's size to the walls
  float easeOutSpeed = 3.f;      // per second, how quickly it backs out again once clear
  float floorMargin = 0.6f;      // metres the camera keeps above the floor under its target
  float teleportDistance = 2.f;  // a target that moves this far in a frame was put somewhere

  // Puts the camera behind its target at once (the next frame does the same by itself when
  // the target changes, jumps or the camera is enabled again).
  void SnapBehindTarget();
  // How far from the pivot the camera stands now, after walls.
  float currentDistance() const { return current_; }

  void OnEnabled() override;
  void LateUpdate() override;

 private:
  void follow(const SceneObject& followed, float dt);
  bool jumped(const SceneObject& followed) const;
  void place(const SceneObject& followed);
  float freeDistance(const glm::vec3& pivot, const glm::vec3& back) const;
  float sightDistance(const glm::vec3& body, const glm::vec3& pivot, const glm::vec3& back,
                      float wanted) const;
  float floorBelow(const glm::vec3& pivot) const;

  Handle<SceneObject> following_;
  glm::vec3 lastTarget_{0.f};
  float lastTargetYaw_ = 0.f;
  float current_ = 0.f;
  bool snapPending_ = true;
  glm::vec2 lastPointer_{0.f};
  bool dragging_ = false;
};

// The camera that follows a car while it is driven: behind it and above, swinging round after
// it through turns rather than turning with it rigidly, and in front of a wall that would hide
// it. Disabled, it leaves the camera where it is for scripted shots.
class CarCamera final : public Component {
  HS_COMPONENT(CarCamera)
 public:
  Handle<SceneObject> car;
  float distance = 7.f;
  float height = 2.8f;
  float lookHeight = 1.f;
  // How quickly the camera closes on its place behind the car, per second; 0 puts it there at
  // once every frame.
  float follow = 4.f;

  void LateUpdate() override;

 private:
  glm::vec3 placeBehind(const SceneObject& followed) const;

  Handle<SceneObject> following_;
};

}  // namespace hs
