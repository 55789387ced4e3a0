// Camera paths and the two straight-line camera moves.

#include <gmock/gmock.h>

#include <cmath>

#include "platform/camera/camera.h"
#include "platform/physics/character_controller.h"
#include "story/came_move.h"
#include "story/my_path.h"
#include "support/engine_fixture.h"

namespace hs::testing {
namespace {

// Flies a test camera along waypoints frame by frame and compares its place and rotation with
// values worked out by hand. PathTest::build() sets the waypoints 10 units apart on the x axis, so
// x / 10 tells how far the flight has come. PlayPath() shares a total time equally among the
// segments, and pauseIndex, ResumePath() and StopPath() interrupt it. The easing curves and the
// reading of rotations are tested apart from the engine, and cameMove and CameSmothMove, which
// move straight between two objects, come last.
constexpr float kFrame = Engine::kFrameTime;

bool near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
  return glm::length(a - b) < tolerance;
}
// The inner abs makes q and -q count as equal, as they are the same rotation; the outer one
// measures the distance from 1. Near 1 the dot product changes slowly with the angle, so a
// tolerance of 1e-4 still accepts about 1.6°.
bool sameRotation(const glm::quat& a, const glm::quat& b, float tolerance = 1e-4f) {
  return std::abs(std::abs(glm::dot(a, b)) - 1.f) < tolerance;
}
// A turn about the y axis alone, in degrees.
glm::quat yaw(float degrees) {
  return quatFromEuler({0.f, degrees, 0.f});
}

// A test may call build() more than once: each call loads a new scene and replaces camera, path
// and lookTarget, so references from the call before are finished with. The camera does not depend
// on a game scene's main camera, because the path is given its own.
class PathTest : public EngineTest {
 protected:
  // A camera with a path along the x axis: waypoint i at (10 i, 0, 0), turned 90° more each.
  myPath& build(int waypoints, bool start = true) {
    loadScene([&](Scene& s) {
      camera = &s.createObject("Camera");
      path = &camera->addComponent<myPath>();
      path->useMainCamera = false;
      path->selectedCamera = &camera->addComponent<Camera>();
      for (int i = 0; i < waypoints; ++i)
        path->points.emplace_back(glm::vec3(10.f * float(i), 0.f, 0.f), yaw(90.f * float(i)));
      lookTarget = &s.createObject("Target");
    });
    // The component starts in this frame. A test that has to set fields before the start passes
    // false and steps the frame itself.
    if (start) stepFrames(1);
    return *path;
  }
  glm::vec3 at() const { return camera->transform().position(); }
  // Discards the logged lines so that TearDown() does not judge them; look for expected messages
  // before calling it.
  void unlog() { Log::drain(); }

  void TearDown() override {
    for (const LogLine& line : Log::drain()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  }

  SceneObject* camera = nullptr;
  SceneObject* lookTarget = nullptr;
  myPath* path = nullptr;
};

// Ease in and out is 3t² − 2t³: at 0.25 that is 0.1875 − 0.03125 = 0.15625. Times outside the keys
// hold the nearest end, so -1 gives 0 and 7 gives 1.
TEST(EasingCurveTest, EvaluatesTheEasingsAndHoldsTheEnds) {
  const EasingCurve ease = EasingCurve::easeInAndOut(), line = EasingCurve::linear();
  // Each key is a time, a value and two flat tangents. Half way between two such keys lies their
  // mean, so 0.75 gives (1.5 + 1) / 2 = 1.25.
  EasingCurve custom{{{0.f, 0.f, 0.f, 0.f}, {0.5f, 1.5f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}}};
  struct Case {
    const EasingCurve& curve;
    float time, value;
  } cases[] = {
      {ease, 0.f, 0.f},  {ease, 0.25f, 0.15625f}, {ease, 0.5f, 0.5f},     {ease, 1.f, 1.f},
      {ease, -1.f, 0.f}, {ease, 2.f, 1.f},        {line, 0.3f, 0.3f},     {line, 0.9f, 0.9f},
      {line, 1.5f, 1.f}, {custom, 0.5f, 1.5f},    {custom, 0.75f, 1.25f}, {custom, 7.f, 1.f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-5f) << c.time;
  // A curve without keys has no end value to hold and gives 0.
  EXPECT_EQ(EasingCurve{}.Evaluate(0.5f), 0.f);
}

// Three numbers are Euler angles in degrees, four are a quaternion written x, y, z, w. glm's
// constructor takes w first, so {0, 0, 0, 2} normalises to quat(1, 0, 0, 0). Four zeros have no
// length to normalise by and are refused.
TEST(PathRotationTest, ContentWritesQuaternionsOrEulerAngles) {
  struct Case {
    json value;
    bool ok;
    glm::quat expected;
  } cases[] = {
      {json::array({0, 90, 0}), true, yaw(90)},
      {json::array({0, 0, 0, 2}), true, glm::quat(1, 0, 0, 0)},  // normalised
      {json::array({0, 0.7071068, 0, 0.7071068}), true, yaw(90)},
      {json::array({0, 0, 0, 0}), false, {}},
      {json::array({0, 0}), false, {}},
      {json("up"), false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.dump());
    Diagnostics d;
    glm::quat q{1, 0, 0, 0};
    EXPECT_EQ(Codec<glm::quat>::read(c.value, q, noRefs(), d), c.ok);
    // A refusal has to show twice, in the return value and as an error in the diagnostics.
    EXPECT_EQ(d.ok(), c.ok);
    if (c.ok) {
      EXPECT_TRUE(sameRotation(q, c.expected));
    }
  }
  // Writing uses the four-number form: for a quarter turn about y, index 1 holds sin 45° and index
  // 3, the w, holds cos 45°.
  const json written = Codec<glm::quat>::write(yaw(90), noRefs());
  EXPECT_NEAR(written[1].get<float>(), 0.7071068f, 1e-5f);
  EXPECT_NEAR(written[3].get<float>(), 0.7071068f, 1e-5f);
}

TEST_F(PathTest, BezierPositionsAndBlendedRotationsFollowTheirCurves) {
  myPath& p = build(3);
  // Handles are offsets from their own waypoint: this one puts the control point at (0, 6, 0), and
  // the handleprev of waypoint 1 at (10, 0, 0) puts the other at (10, -3, 3).
  p.points[0].handlenext = {0.f, 6.f, 0.f};
  p.points[1].handleprev = {0.f, -3.f, 3.f};
  // The curves of waypoint 1 govern the segment that leaves it, towards waypoint 2; the segment
  // from waypoint 0 keeps its defaults.
  p.points[1].curveTypeRotation = PathCurveType::Custom;
  p.points[1].rotationCurve = EasingCurve{{{0.f, 0.f, 0.f, 0.f}, {1.f, 1.5f, 0.f, 0.f}}};
  p.points[1].curveTypePosition = PathCurveType::Custom;
  // The last key is at 0.5 with value 2, so time 0.75 evaluates to 2. Positions cap that at 1,
  // which is waypoint 2 at x = 20.
  p.points[1].positionCurve = EasingCurve{{{0.f, 0.f, 0.f, 0.f}, {0.5f, 2.f, 0.f, 0.f}}};

  // The Bézier formula written out separately from the follower. At s = 0.5 it weighs the four
  // points 1/8, 3/8, 3/8 and 1/8, which gives (5, 1.125, 1.125) here.
  const auto cubic = [](glm::vec3 p0, glm::vec3 c0, glm::vec3 c1, glm::vec3 p1, float s) {
    const float u = 1.f - s;
    return u * u * u * p0 + 3.f * u * u * s * c0 + 3.f * u * s * s * c1 + s * s * s * p1;
  };
  const glm::vec3 p0{0, 0, 0}, c0{0, 6, 0}, p1{10, 0, 0}, c1{10, -3, 3};
  for (float t : {0.f, 0.2f, 0.5f, 0.8f, 1.f})
    EXPECT_TRUE(near(p.GetBezierPosition(0, t), cubic(p0, c0, c1, p1, t))) << t;  // linear
  // A position curve beyond 1 is held at the segment's end.
  EXPECT_TRUE(near(p.GetBezierPosition(1, 0.75f), {20.f, 0.f, 0.f}));

  // Ease in and out: the factor is 3s² − 2s³, so the turn starts and ends slowly.
  struct Case {
    int from;
    float time, factor;
  } cases[] = {{0, 0.f, 0.f}, {0, 0.25f, 0.15625f}, {0, 0.5f, 0.5f},
               {0, 1.f, 1.f}, {1, 0.5f, 0.75f},     {1, 1.f, 1.5f}};  // the custom curve overshoots
  for (const Case& c : cases) {
    // Unlike a position, a rotation factor above 1 is not capped: the custom curve gives 0.75 at
    // half time and 1.5 at the end.
    const glm::quat expected =
        blendRotation(yaw(90.f * float(c.from)), yaw(90.f * float(c.from + 1)), c.factor);
    EXPECT_TRUE(sameRotation(p.GetLerpRotation(c.from, c.time), expected)) << c.from << c.time;
  }
  // Overshooting turns past the next waypoint's orientation.
  const float overshoot =
      glm::degrees(glm::angle(p.GetLerpRotation(1, 1.f) * glm::inverse(yaw(90))));
  // The whole segment turns 90°, so an angle above 95° can come only from going beyond the next
  // waypoint.
  EXPECT_GT(overshoot, 95.f);
  EXPECT_EQ(p.GetNextIndex(1), 2);
  // The index after the last wraps to 0 even though this path is not looped.
  EXPECT_EQ(p.GetNextIndex(2), 0);
}

// Four waypoints make three segments, so 9 s gives 3 s each; looping adds the segment back to the
// start and gives 9 / 4 = 2.25 s.
TEST_F(PathTest, SegmentTimesAndFlight) {
  myPath& p = build(4);
  p.UpdateTimeInSeconds(9.f);
  EXPECT_FLOAT_EQ(p.timePerSegment, 3.f);
  p.looped = true;
  p.UpdateTimeInSeconds(9.f);
  EXPECT_FLOAT_EQ(p.timePerSegment, 2.25f);
  p.looped = false;

  // Linear position: constant speed along each segment, every waypoint on time.
  p.PlayPath(9.f);
  EXPECT_TRUE(p.IsPlaying());
  // Each round checks the middle of a segment and then its end, such as x = 5 after 1.5 s and x =
  // 10 after 3 s. At 10 / 3 units a second the tolerance of 0.2 allows 0.06 s of rounding to whole
  // frames.
  for (int waypoint = 1; waypoint <= 3; ++waypoint) {
    stepSeconds(1.5);
    EXPECT_NEAR(at().x, 10.f * float(waypoint) - 5.f, 0.2f) << waypoint;
    stepSeconds(1.5);
    EXPECT_NEAR(at().x, 10.f * float(waypoint), 0.2f) << waypoint;
  }
  stepFrames(2);
  EXPECT_TRUE(near(at(), {30, 0, 0}));
  EXPECT_TRUE(sameRotation(camera->transform().rotation(), yaw(270)));
  EXPECT_EQ(p.currentWaypointIndex, 3);
  EXPECT_TRUE(p.IsPlaying());  // the end of the path leaves the flags as they are

  // Played in no time: one frame per segment.
  p.PlayPath(0.f);
  // PlayPath() takes the first step before it returns, so waypoint 1 is reached with no frame
  // stepped. The two frames that follow fly the other two segments.
  EXPECT_GT(at().x, 9.99f);
  stepFrames(2);
  EXPECT_TRUE(near(at(), {30, 0, 0}));

  p.StopPath();
  // Running out of path left the playing flag set; StopPath() is what clears it.
  EXPECT_FALSE(p.IsPlaying());
  const glm::vec3 stopped = at();
  stepFrames(3);
  EXPECT_TRUE(near(at(), stopped));
}

TEST_F(PathTest, OneWaypointStaysAndNoWaypointsEndAtOnce) {
  myPath& one = build(1);
  one.PlayPath(5.f);
  stepFrames(30);
  EXPECT_TRUE(near(at(), {0, 0, 0}));
  EXPECT_EQ(one.currentWaypointIndex, 0);

  myPath& none = build(0);
  // Moved away from the origin, so that a path without waypoints would be caught if it placed the
  // camera at zero.
  camera->transform().setPosition({1, 2, 3});
  none.PlayPath(5.f);
  stepFrames(3);
  EXPECT_TRUE(near(at(), {1, 2, 3}));
}

TEST_F(PathTest, LoopedPathsContinueOrStop) {
  myPath& p = build(3);
  p.looped = true;
  p.PlayPath(3.f);  // 1 s a segment, the closing one included
  stepSeconds(3.5);
  EXPECT_EQ(p.currentWaypointIndex, 0);  // round again, half way along the first segment
  EXPECT_NEAR(p.currentTimeInWaypoint, 0.5f, 0.06f);
  // PlayPath() begins again at waypoint 0 although the earlier flight was still going round, so
  // the 3.5 s below count from here.
  p.afterLoop = PathAfterLoop::Stop;
  p.PlayPath(3.f);
  stepSeconds(3.5);
  EXPECT_TRUE(near(at(), {0, 0, 0}));
  // The closing segment has ended too, so the index stands one past the last waypoint, 2, while
  // the camera is back at the first.
  EXPECT_EQ(p.currentWaypointIndex, 3);
}

TEST_F(PathTest, PausesAtItsPauseIndexUntilResumed) {
  myPath& p = build(4);
  p.pauseIndex = 1;
  // With 1 s a segment, seconds and the 0 to 1 fraction of a segment are the same number, so
  // currentTimeInWaypoint can be compared with kFrame and also passed to GetBezierPosition().
  p.PlayPath(3.f);  // 1 s a segment
  stepSeconds(1.0);
  stepFrames(2);
  // One frame's worth into the segment that starts at waypoint 1, then standing still.
  EXPECT_TRUE(p.IsPaused());
  EXPECT_FALSE(p.IsPlaying());
  EXPECT_NEAR(p.currentTimeInWaypoint, kFrame, 0.005f);
  const glm::vec3 standing = at();
  EXPECT_TRUE(near(standing, p.GetBezierPosition(1, p.currentTimeInWaypoint)));
  EXPECT_GT(standing.x, 10.f);
  stepSeconds(2.0);
  EXPECT_TRUE(near(at(), standing));

  // Resumed with the same pause index: one step, then paused again.
  p.ResumePath();
  EXPECT_TRUE(p.IsPlaying());
  stepFrames(1);
  EXPECT_TRUE(p.IsPaused());
  EXPECT_NEAR(p.currentTimeInWaypoint, 2 * kFrame, 0.005f);
  EXPECT_TRUE(near(at(), p.GetBezierPosition(1, p.currentTimeInWaypoint)));
  EXPECT_GT(at().x, standing.x);

  // No waypoint has this index, so nothing pauses the flight again. Just under two segments are
  // left, and 2.1 s covers them.
  p.pauseIndex = 100;
  p.ResumePath();
  stepSeconds(2.1);
  EXPECT_TRUE(near(at(), {30, 0, 0}));
  EXPECT_FALSE(p.IsPaused());

  // Pause index 0 pauses on the first frame; a pause index on the last waypoint pauses at the end.
  p.pauseIndex = 0;
  p.PlayPath(3.f);
  // True with no frame stepped, because the first step is taken, and the pause checked, inside
  // PlayPath().
  EXPECT_TRUE(p.IsPaused());
  EXPECT_NEAR(p.currentTimeInWaypoint, kFrame, 0.005f);
  EXPECT_TRUE(near(at(), p.GetBezierPosition(0, p.currentTimeInWaypoint)));
  p.pauseIndex = 3;
  p.ResumePath();
  stepSeconds(3.1);
  EXPECT_TRUE(p.IsPaused());
  EXPECT_TRUE(near(at(), {30, 0, 0}));
}

TEST_F(PathTest, StartsByItselfAndFallsBackOnMissingReferences) {
  // Left unstarted: the missing camera, the missing target and playOnStart are dealt with as the
  // component starts, so they must be set before the first frame.
  myPath& p = build(2, false);
  p.selectedCamera.reset();
  p.lookAtTarget = true;
  p.playOnStart = true;
  p.playOnStartTime = 2.f;
  stepFrames(1);
  EXPECT_TRUE(Log::contains("No camera selected for following path, defaulting to main camera"));
  EXPECT_TRUE(Log::contains("No target selected to look at, defaulting to normal rotation"));
  EXPECT_FALSE(p.lookAtTarget);
  EXPECT_TRUE(p.IsPlaying());
  // Two waypoints make one segment, which takes the whole 2 s.
  EXPECT_FLOAT_EQ(p.timePerSegment, 2.f);
  unlog();  // without a game scene there is no main camera to fly either

  // Looking at a target instead of blending the waypoints' orientations.
  myPath& looking = build(2);
  lookTarget->transform().setPosition({5.f, 0.f, 10.f});
  // Set after build() has stepped the starting frame, together with the target. The expected
  // direction is worked out from where the camera really is, so rounding to frames does not
  // matter.
  looking.lookAtTarget = true;
  looking.target = lookTarget;
  looking.PlayPath(1.f);
  stepSeconds(0.5);
  const glm::vec3 towards = glm::normalize(lookTarget->transform().position() - at());
  EXPECT_TRUE(near(camera->transform().forward(), towards));
}

TEST_F(PathTest, CameMoveHopsBetweenItsPoints) {
  SceneObject *cam = nullptr, *home = nullptr, *point = nullptr, *away = nullptr;
  cameMove* mover = nullptr;
  CharacterController* controller = nullptr;
  loadScene([&](Scene& s) {
    home = &s.createObject("Home");
    point = &s.createObject("Point");
    point->setTag("came");
    point->transform().setPosition({0, 0, 0});
    away = &s.createObject("Away");
    away->transform().setPosition({10, 0, 0});
    away->transform().setRotation(yaw(90));
    point->addComponent<AssignNewPositon>().newPosition = away;
    cam = &s.createObject("Camera");
    mover = &cam->addComponent<cameMove>();
    controller = &cam->addComponent<CharacterController>();
    // Start and end are the same object, so the camera has nowhere to go until a point is reached.
    mover->sp = home;
    mover->endp = home;
  });
  stepFrames(1);
  // Called directly in place of a trigger contact. The point becomes the start, its newPosition
  // becomes the end, and the old start is kept in tempsp so that it can be written back to the
  // point.
  mover->TriggerReached(*point);
  EXPECT_EQ(mover->tempsp.get(), home);
  EXPECT_EQ(mover->sp.get(), point);
  EXPECT_EQ(mover->endp.get(), away);
  stepSeconds(1.0);
  EXPECT_NEAR(mover->lerpr, 0.1f, 1e-4f);
  // The controller is off for the whole move. lerpr grows by 0.1 a second, so the move takes 10 s
  // and the controller returns about a second after arrival.
  EXPECT_FALSE(controller->enabled());
  EXPECT_EQ(point->getComponent<AssignNewPositon>()->newPosition.get(), home);  // sends it back
  stepSeconds(4.5);
  EXPECT_NEAR(cam->transform().position().x, 5.5f, 0.1f);  // 0.1 a second
  // 1 + 4.5 + 4.6 = 10.1 s since the point was reached, just past the end of the move.
  stepSeconds(4.6);
  EXPECT_TRUE(near(cam->transform().position(), {10, 0, 0}));
  EXPECT_TRUE(sameRotation(cam->transform().rotation(), yaw(90)));
  EXPECT_FALSE(controller->enabled());
  stepSeconds(1.05);
  EXPECT_TRUE(controller->enabled());  // a point at the destination may start the next move

  // Only points tagged "came" move it.
  point->setTag("Untagged");
  mover->TriggerReached(*point);
  EXPECT_EQ(mover->sp.get(), point);
  // The point now leads home, so had it counted, the end would have changed from away to home.
  EXPECT_EQ(mover->endp.get(), away);
}

TEST_F(PathTest, CameSmothMoveMakesOneFiveSecondMove) {
  SceneObject* cam = nullptr;
  CameSmothMove* smooth = nullptr;
  loadScene([&](Scene& s) {
    SceneObject& a = s.createObject("A");
    SceneObject& b = s.createObject("B");
    b.transform().setPosition({0, 5, 0});
    cam = &s.createObject("Camera");
    smooth = &cam->addComponent<CameSmothMove>();
    smooth->sp = &a;
    smooth->endp = &b;
  });
  // With move still false this second must not count: 2.5 s after the flag is set the camera is
  // half way, at y = 2.5.
  stepSeconds(1.0);
  EXPECT_TRUE(near(cam->transform().position(), {0, 0, 0}));  // not told to move yet
  smooth->move = true;
  stepSeconds(2.5);
  EXPECT_NEAR(cam->transform().position().y, 2.5f, 0.1f);
  stepSeconds(2.6);
  EXPECT_TRUE(near(cam->transform().position(), {0, 5, 0}));
  // The mover clears its own flag on arrival, so another move has to be asked for.
  EXPECT_FALSE(smooth->move);
}

}  // namespace
}  // namespace hs::testing
