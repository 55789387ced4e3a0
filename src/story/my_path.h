#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/reflect.h"
#include "story/easing_curve.h"

namespace hs {

// Orientations in content: [x, y, z, w] as a quaternion, or [x, y, z] as Euler angles in
// degrees like an object's rotation. Written back as [x, y, z, w].
template <>
struct Codec<glm::quat> {
  static std::string typeName() { return "rotation [x, y, z, w] or Euler angles [x, y, z]"; }
  static json write(const glm::quat& q, const RefContext&) {
    return json::array({q.x, q.y, q.z, q.w});
  }
  static bool read(const json& j, glm::quat& q, const RefContext&, Diagnostics& d);
  static std::optional<std::string> locate(const glm::quat&, const void*) { return std::nullopt; }
};

enum class PathCurveType : int32_t { EaseInAndOut = 0, Linear = 1, Custom = 2 };
enum class PathAfterLoop { Continue = 0, Stop = 1 };

// One waypoint of a camera path. Its handles are offsets from its position.
struct PathPoint {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 handleprev{0.f, 0.f, -1.f};
  glm::vec3 handlenext{0.f, 0.f, 1.f};
  PathCurveType curveTypeRotation = PathCurveType::EaseInAndOut;
  EasingCurve rotationCurve = EasingCurve::easeInAndOut();
  PathCurveType curveTypePosition = PathCurveType::Linear;
  EasingCurve positionCurve = EasingCurve::linear();
  bool chained = true;

  PathPoint() = default;
  PathPoint(const glm::vec3& p, const glm::quat& q) : position(p), rotation(q) {}
  HS_RECORD(PathPoint)
};

// How the path is drawn in a level editor; play ignores it.
struct PathVisual {
  Color pathColor{0.f, 1.f, 0.f, 1.f};
  Color inactivePathColor{0.5f, 0.5f, 0.5f, 1.f};
  Color frustrumColor{1.f, 1.f, 1.f, 1.f};
  Color handleColor{1.f, 1.f, 0.f, 1.f};
  HS_RECORD(PathVisual)
};

// Flies a camera through waypoints, each segment a cubic Bezier curve with its own easing. It
// can pause itself on reaching `pauseIndex`; cut-scenes use that to stop the camera for talk.
class myPath final : public Component {
  HS_COMPONENT(myPath)
 public:
  int pauseIndex = 100;
  bool useMainCamera = true;
  Handle<Camera> selectedCamera;
  bool lookAtTarget = false;
  Handle<SceneObject> target;
  bool playOnStart = false;
  float playOnStartTime = 10.f;
  std::vector<PathPoint> points;
  PathVisual visual;
  bool looped = false;
  bool alwaysShow = true;
  PathAfterLoop afterLoop = PathAfterLoop::Continue;
  int currentWaypointIndex = 0;
  float currentTimeInWaypoint = 0.f;
  float timePerSegment = 0.f;
  bool paused = false;
  bool playing = false;

  void PlayPath(float time);
  void StopPath();
  void PausePath();
  void ResumePath();
  bool IsPaused() const { return paused; }
  bool IsPlaying() const { return playing; }
  void UpdateTimeInSeconds(float seconds);
  int GetCurrentWayPoint() const { return currentWaypointIndex; }
  void SetCurrentWayPoint(int value) { currentWaypointIndex = value; }
  float GetCurrentTimeInWaypoint() const { return currentTimeInWaypoint; }
  void SetCurrentTimeInWaypoint(float value) { currentTimeInWaypoint = value; }
  void RefreshTransform();
  int GetNextIndex(int index) const;
  glm::vec3 GetBezierPosition(int pointIndex, float time) const;
  glm::quat GetLerpRotation(int pointIndex, float time) const;
  Routine FollowPath(float time);

  void OnStarted() override;

 private:
  void placeCamera();
  const PathPoint& point(int index) const;
};

// Normalised linear blend of two orientations along the shorter arc; `t` is not limited, so
// factors outside 0..1 overshoot.
glm::quat blendRotation(const glm::quat& from, const glm::quat& to, float t);

// The camera of GameManager.MainCamera, or none.
Camera* sceneMainCamera();

}  // namespace hs
