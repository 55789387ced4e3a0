/*
 * Flies a camera along waypoints joined by Bezier segments. OnStarted settles the camera, the
 * target and the curves, which has to come before PlayPath starts the FollowPath routine. That
 * routine advances currentWaypointIndex and currentTimeInWaypoint, and placeCamera turns the two
 * into a position and a rotation. Pausing leaves the routine alive but idle, so ResumePath
 * continues from the same spot, whereas StopPath ends it.
 */
#include "story/my_path.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "game/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace hs {

bool Codec<glm::quat>::read(const json& j, glm::quat& q, const RefContext&, Diagnostics& d) {
  // Three numbers are Euler angles; any other shape has to pass as four floats. On failure q keeps
  // its old value.
  if (j.is_array() && j.size() == 3) {
    glm::vec3 euler;
    if (!readFloats(j, &euler.x, 3, typeName(), d)) return false;
    q = quatFromEuler(euler);
    return true;
  }
  float xyzw[4];
  if (!readFloats(j, xyzw, 4, typeName(), d)) return false;
  // The stored order is x, y, z, w, but the glm constructor takes w first.
  const glm::quat read(xyzw[3], xyzw[0], xyzw[1], xyzw[2]);
  const float length = glm::length(read);
  // Written as a negated comparison so that a NaN length is refused as well.
  if (!(length > 1e-6f)) {
    d.error("a rotation [x, y, z, w] of zero length is no rotation");
    return false;
  }
  // Scaled to unit length, so [0, 0, 0, 2] reads as the identity rotation.
  q = read / length;
  return true;
}

void PathPoint::Reflect(Reflector<PathPoint>& r) {
  r.field("position", &PathPoint::position)
      .field("rotation", &PathPoint::rotation)
      .field("handleprev", &PathPoint::handleprev)
      .field("handlenext", &PathPoint::handlenext)
      .field("curveTypeRotation", &PathPoint::curveTypeRotation)
      .field("rotationCurve", &PathPoint::rotationCurve)
      .field("curveTypePosition", &PathPoint::curveTypePosition)
      .field("positionCurve", &PathPoint::positionCurve)
      .field("chained", &PathPoint::chained);
}

void PathVisual::Reflect(Reflector<PathVisual>& r) {
  r.field("pathColor", &PathVisual::pathColor)
      .field("inactivePathColor", &PathVisual::inactivePathColor)
      .field("frustrumColor", &PathVisual::frustrumColor)
      .field("handleColor", &PathVisual::handleColor);
}

void myPath::Reflect(Reflector<myPath>& r) {
  r.field("pauseIndex", &myPath::pauseIndex)
      .field("useMainCamera", &myPath::useMainCamera)
      .field("selectedCamera", &myPath::selectedCamera)
      .field("lookAtTarget", &myPath::lookAtTarget)
      .field("target", &myPath::target)
      .field("playOnStart", &myPath::playOnStart)
      .field("playOnStartTime", &myPath::playOnStartTime)
      .field("points", &myPath::points)
      .field("visual", &myPath::visual)
      .field("looped", &myPath::looped)
      .field("alwaysShow", &myPath::alwaysShow)
      .field("afterLoop", &myPath::afterLoop)
      .field("currentWaypointIndex", &myPath::currentWaypointIndex)
      .field("currentTimeInWaypoint", &myPath::currentTimeInWaypoint)
      .field("timePerSegment", &myPath::timePerSegment)
      .field("paused", &myPath::paused)
      .field("playing", &myPath::playing)
      .op("PlayPath", &myPath::PlayPath)
      .op("StopPath", &myPath::StopPath)
      .op("PausePath", &myPath::PausePath)
      .op("ResumePath", &myPath::ResumePath)
      .op("UpdateTimeInSeconds", &myPath::UpdateTimeInSeconds)
      .op("SetCurrentWayPoint", &myPath::SetCurrentWayPoint)
      .op("SetCurrentTimeInWaypoint", &myPath::SetCurrentTimeInWaypoint)
      .op("RefreshTransform", &myPath::RefreshTransform);
}
HS_DEFINE_COMPONENT(myPath)

glm::quat blendRotation(const glm::quat& from, const glm::quat& to, float t) {
  // A quaternion and its negative are the same rotation; flipping the sign makes the blend take
  // the shorter way round.
  const glm::quat near = glm::dot(from, to) < 0.f ? -to : to;
  const glm::quat mixed = from * (1.f - t) + near * t;
  // The mix is shorter than a unit quaternion and has to be scaled back. Halfway from no turn to
  // 90 degrees about z, w is 0.854 and z is 0.354, a length of 0.924; dividing gives 0.924 and
  // 0.383, a turn of 45 degrees.
  const float length = glm::length(mixed);
  return length > 1e-6f ? mixed / length : from;
}

Camera* sceneMainCamera() {
  GameManager* game = GameManager::Instance.get();
  if (!game) return nullptr;
  SceneObject* main = game->MainCamera.get();
  return main ? main->getComponent<Camera>() : nullptr;
}

namespace {

void prepareCurve(PathCurveType type, EasingCurve& curve, const std::string& where) {
  switch (type) {
    case PathCurveType::EaseInAndOut:
      curve = EasingCurve::easeInAndOut();
      return;
    case PathCurveType::Linear:
      curve = EasingCurve::linear();
      return;
    case PathCurveType::Custom:
      // Evaluate returns 0 for a curve without keys, which would hold the camera at the start of
      // the segment.
      if (curve.keys.empty()) {
        Log::error(where + " is Custom but has no keys; it runs linear");
        curve = EasingCurve::linear();
        return;
      }
      // Evaluate searches by time and needs this order; the stable sort keeps keys with equal
      // times as they were listed.
      std::stable_sort(curve.keys.begin(), curve.keys.end(),
                       [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
      return;
  }
  Log::error(fmt::format("{} has the curve type {}, which is none of 0, 1, 2; it runs linear",
                         where, static_cast<int>(type)));
  curve = EasingCurve::linear();
}

}  // namespace

void myPath::OnStarted() {
  if (useMainCamera) {
    selectedCamera = sceneMainCamera();
  } else if (!selectedCamera) {
    selectedCamera = sceneMainCamera();
    Log::error("No camera selected for following path, defaulting to main camera");
  }
  if (lookAtTarget && !target) {
    lookAtTarget = false;
    Log::error("No target selected to look at, defaulting to normal rotation");
  }
  for (size_t i = 0; i < points.size(); ++i) {
    const std::string where = fmt::format("myPath on '{}': points[{}]", object().path(), i);
    prepareCurve(points[i].curveTypeRotation, points[i].rotationCurve, where + ".rotationCurve");
    prepareCurve(points[i].curveTypePosition, points[i].positionCurve, where + ".positionCurve");
  }
  if (playOnStart) PlayPath(playOnStartTime);
}

void myPath::PlayPath(float time) {
  paused = false;
  playing = true;
  // A second FollowPath would advance the same index and time, so the old one is ended first.
  stopAllRoutines();
  // A time of zero or less becomes a tiny positive one, which keeps the division by timePerSegment
  // valid.
  startRoutine(FollowPath(time > 0.f ? time : 0.001f));
}

void myPath::StopPath() {
  paused = false;
  playing = false;
  stopAllRoutines();
}

void myPath::PausePath() {
  paused = true;
  playing = false;
}

void myPath::ResumePath() {
  if (paused) playing = true;
  paused = false;
}

void myPath::UpdateTimeInSeconds(float seconds) {
  // A looped path has one more segment, from the last waypoint back to the first. Five waypoints
  // in 12 seconds give 3 seconds per segment when open and 2.4 when looped.
  const int count = static_cast<int>(points.size());
  const int segments = looped ? count : count - 1;
  // One waypoint has no segment to fly: the camera stays on it.
  timePerSegment = segments > 0 ? seconds / static_cast<float>(segments)
                                : std::numeric_limits<float>::infinity();
}

int myPath::GetNextIndex(int index) const {
  return index == static_cast<int>(points.size()) - 1 ? 0 : index + 1;
}

const PathPoint& myPath::point(int index) const {
  if (index < 0 || index >= static_cast<int>(points.size()))
    throw std::out_of_range(fmt::format("myPath on '{}': no waypoint {} among {}", object().path(),
                                        index, points.size()));
  return points[static_cast<size_t>(index)];
}

glm::vec3 myPath::GetBezierPosition(int pointIndex, float time) const {
  const PathPoint& from = point(pointIndex);
  const PathPoint& to = point(GetNextIndex(pointIndex));
  // The curve reshapes progress within the segment, and the clamp keeps the camera between the two
  // waypoints' ends of the Bezier piece.
  const float s = std::clamp(from.positionCurve.Evaluate(time), 0.f, 1.f);
  const glm::vec3 p0 = from.position;
  // Handles are offsets from their waypoint, not positions.
  const glm::vec3 c0 = p0 + from.handlenext;
  const glm::vec3 p1 = to.position;
  const glm::vec3 c1 = p1 + to.handleprev;
  // Repeated interpolation gives the cubic Bezier point. On one axis with p0 = 0, c0 = 2, c1 = 8,
  // p1 = 10 and s = 0.25: a, b, c are 0.5, 3.5, 8.5, then d, e are 1.25, 4.75, and the result is
  // 2.125.
  const glm::vec3 a = glm::mix(p0, c0, s), b = glm::mix(c0, c1, s), c = glm::mix(c1, p1, s);
  const glm::vec3 d = glm::mix(a, b, s), e = glm::mix(b, c, s);
  return glm::mix(d, e, s);
}

glm::quat myPath::GetLerpRotation(int pointIndex, float time) const {
  const PathPoint& from = point(pointIndex);
  const PathPoint& to = point(GetNextIndex(pointIndex));
  // Not clamped, unlike the position: a custom curve that leaves 0 to 1 turns the camera beyond
  // the two rotations.
  return blendRotation(from.rotation, to.rotation, from.rotationCurve.Evaluate(time));
}

void myPath::placeCamera() {
  Transform& camera = selectedCamera->transform();
  // The position comes first because lookAt aims from where the camera stands.
  camera.setPosition(GetBezierPosition(currentWaypointIndex, currentTimeInWaypoint));
  if (lookAtTarget)
    camera.lookAt(target->transform().position());
  else
    camera.setRotation(GetLerpRotation(currentWaypointIndex, currentTimeInWaypoint));
}

void myPath::RefreshTransform() {
  // After a flight the index can equal the number of waypoints, for which point() would throw.
  if (currentWaypointIndex < 0 || currentWaypointIndex >= static_cast<int>(points.size())) return;
  placeCamera();
}

Routine myPath::FollowPath(float time) {
  UpdateTimeInSeconds(time);
  currentWaypointIndex = 0;
  const Time& clock = Engine::current().time();
  const int count = static_cast<int>(points.size());
  while (currentWaypointIndex < count) {
    currentTimeInWaypoint = 0.f;
    while (currentTimeInWaypoint < 1.f) {
      if (!paused) {
        // The last step may go past 1; the curve then holds its end value, and the excess is
        // dropped when the next segment starts at 0.
        currentTimeInWaypoint += clock.deltaTime() / timePerSegment;
        placeCamera();
      }
      // Tested on each frame of the segment, so whoever resumes the path must also change
      // pauseIndex, or it pauses again. The pause takes hold after the segment's first step.
      if (currentWaypointIndex == pauseIndex) PausePath();
      co_await NextFrame{};
    }
    ++currentWaypointIndex;
    // The last waypoint of an open path starts no segment: with 4 waypoints, segments 0, 1 and 2
    // are flown and the loop ends at index 3.
    if (currentWaypointIndex == count - 1 && !looped) break;
    // The closing segment of a looped path is done: round again, or run out of waypoints.
    if (currentWaypointIndex == count && afterLoop == PathAfterLoop::Continue)
      currentWaypointIndex = 0;
  }
  // Lets an open path pause at its last waypoint, which the test inside the loop does not reach.
  if (currentWaypointIndex == pauseIndex) PausePath();
}

}  // namespace hs
