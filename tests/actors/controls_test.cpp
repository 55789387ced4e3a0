// The on-screen stick and buttons, their keyboard equivalents, the orbit camera and the minimap.

#include <gtest/gtest.h>

#include "actors_scene.h"
#include "platform/camera/camera.h"
#include "platform/input/touch_controls.h"
#include "platform/minimap/minimap.h"
#include "platform/ui/widgets.h"

namespace hs::testing {
namespace {

class ControlsTest : public ActorsTest {
 protected:
  // A 1280x720 screen with the stick in its lower left corner: pixels 128..384 across and
  // 432..684 down.
  void buildControls() {
    loadScene([&](Scene& s) {
      SceneObject& canvas = s.createObject("Canvas");
      canvas.addComponent<Canvas>().sortingOrder = 10;
      stickObject = &s.createObject("Joystick", &canvas);
      UiRect& rect = stickObject->addComponent<UiRect>();
      rect.anchorMin = {0.1f, 0.05f};
      rect.anchorMax = {0.3f, 0.4f};
      stick = &stickObject->addComponent<TouchJoystick>();
      SceneObject& jump = s.createObject("Jump", &canvas);
      UiRect& jumpRect = jump.addComponent<UiRect>();
      jumpRect.anchorMin = {0.8f, 0.05f};
      jumpRect.anchorMax = {0.95f, 0.3f};
      jump.addComponent<TouchButton>().button = "Jump";
    });
  }
  void press(glm::vec2 at) {
    input().setPointer(at, true);
    stepFrames(1);
  }
  void release() {
    input().setPointer(input().pointer().position, false);
    stepFrames(1);
  }
  SceneObject* stickObject = nullptr;
  TouchJoystick* stick = nullptr;
};

TEST_F(ControlsTest, StickDragIsReadAsTheAxesAndRestsOnRelease) {
  buildControls();
  const ScreenRect r = screenRectOf(*stickObject, {1280.f, 720.f});
  EXPECT_EQ(r.min, glm::vec2(128.f, 432.f));
  EXPECT_EQ(r.max, glm::vec2(384.f, 684.f));

  press(r.center() + glm::vec2(0.f, -r.size().y / 4));  // half way up
  EXPECT_NEAR(input().axis("Vertical"), 0.5f, 1e-4f);
  EXPECT_NEAR(input().axis("Horizontal"), 0.f, 1e-4f);
  EXPECT_TRUE(TouchControls::of(engine)->pointerCaptured());
  input().setPointer(r.center() + glm::vec2(r.size().x, 0.f), true);  // dragged far right
  stepFrames(1);
  EXPECT_NEAR(input().axis("Horizontal"), 1.f, 1e-4f);
  EXPECT_NEAR(input().axis("Vertical"), 0.f, 1e-4f);
  release();
  EXPECT_EQ(input().axis("Horizontal"), 0.f);
  EXPECT_FALSE(stick->held());

  // Afterwards the axes belong to whoever sets them (the automation driver, a test).
  input().setAxis("Vertical", 0.7f);
  stepFrames(3);
  EXPECT_EQ(input().axis("Vertical"), 0.7f);

  // A press that starts off the stick does not move it; nor does a hidden stick.
  press({640.f, 100.f});
  EXPECT_EQ(input().axis("Vertical"), 0.7f);
  EXPECT_FALSE(TouchControls::of(engine)->pointerCaptured());
  release();
  stickObject->setActive(false);
  press(r.center());
  EXPECT_EQ(input().axis("Vertical"), 0.7f);
  release();

  // The on-screen button holds its named button while pressed.
  press({1100.f, 600.f});
  EXPECT_TRUE(input().button("Jump"));
  release();
  EXPECT_FALSE(input().button("Jump"));
}

TEST_F(ControlsTest, KeysDriveTheAxesOnlyWhileHeld) {
  buildControls();
  input().setAxis("Vertical", 0.3f);
  stepFrames(2);
  EXPECT_EQ(input().axis("Vertical"), 0.3f);
  input().setKey("w", true);
  stepFrames(1);
  EXPECT_EQ(input().axis("Vertical"), 1.f);
  // A sideways key leans on the stick: a little at first, fully within half a second, and
  // never past a full push with forward held too.
  input().setKey("left", true);
  stepFrames(1);
  const float firstPush = input().axis("Horizontal");
  EXPECT_LT(firstPush, -0.1f);
  EXPECT_GT(firstPush, -0.5f);
  EXPECT_NEAR(input().axis("Vertical"), 1.f, 0.05f);
  stepFrames(30);
  EXPECT_NEAR(input().axis("Horizontal"), -0.7071f, 1e-4f);
  EXPECT_NEAR(input().axis("Vertical"), 0.7071f, 1e-4f);
  // Swapping sides starts the lean again from the other side.
  input().setKey("left", false);
  input().setKey("right", true);
  stepFrames(1);
  EXPECT_GT(input().axis("Horizontal"), 0.1f);
  EXPECT_LT(input().axis("Horizontal"), 0.5f);
  input().setKey("right", false);
  input().setKey("w", false);
  input().setKey("left", false);
  stepFrames(1);
  EXPECT_EQ(input().axis("Vertical"), 0.f);
  EXPECT_EQ(input().axis("Horizontal"), 0.f);
  input().setAxis("Vertical", 0.4f);
  stepFrames(2);
  EXPECT_EQ(input().axis("Vertical"), 0.4f);

  input().setKey("space", true);
  input().setKey("left shift", true);
  stepFrames(1);
  EXPECT_TRUE(input().button("Jump"));
  EXPECT_TRUE(input().button("Sprint"));
  input().setKey("space", false);
  input().setKey("left shift", false);
  stepFrames(1);
  EXPECT_FALSE(input().button("Jump"));
  EXPECT_FALSE(input().button("Sprint"));
}

// A car's wheel steers sideways only, so forward and a full turn are held together.
TEST_F(ControlsTest, KeysSteerAndDriveAtFullWhenTheStickIsAWheel) {
  buildControls();
  stick->verticalAxis = "WheelVertical";
  input().setKey("w", true);
  input().setKey("left", true);
  stepFrames(30);
  EXPECT_EQ(input().axis("Horizontal"), -1.f);
  EXPECT_EQ(input().axis("Vertical"), 1.f);
  EXPECT_EQ(input().axis("WheelVertical"), 0.f);
  input().setKey("w", false);
  input().setKey("left", false);
  stepFrames(1);
  EXPECT_EQ(input().axis("Horizontal"), 0.f);
  EXPECT_EQ(input().axis("Vertical"), 0.f);
}

TEST_F(ControlsTest, WalkInputTurnsWithTheSidewaysStickAndSprintsWithItsButton) {
  Walker w;
  loadScene([&](Scene& s) {
    addGround(s);
    w = addWalker(s, {}, 0.f);
  });
  w.move->speed = 0.f;
  input().setAxis("Horizontal", 1.f);
  stepSeconds(0.5);
  EXPECT_NEAR(w.object->transform().eulerAngles().y, 60.f, 1.f);  // 120 degrees a second
  input().setAxis("Horizontal", 0.f);
  input().setButton("Sprint", true);
  stepFrames(1);
  EXPECT_TRUE(w.input->sprint);
  w.input->setEnabled(false);
  EXPECT_FALSE(w.input->sprint);
}

TEST_F(ControlsTest, OrbitCameraFollowsFromBehindAndDragsOrbitIt) {
  SceneObject *character = nullptr, *target = nullptr;
  OrbitCamera* orbit = nullptr;
  loadScene([&](Scene& s) {
    character = &addMarker(s, "Character", {2.f, 0.f, 3.f});
    character->transform().setEulerAngles({0.f, 90.f, 0.f});
    target = &addMarker(s, "Target", {0.f, 1.f, 0.f}, character);
    orbit = &s.createObject("Camera").addComponent<OrbitCamera>();
    orbit->target = target;
    orbit->targetHeight = 0.5f;
    orbit->distance = 4.f;
    orbit->pitch = 0.f;
  });
  stepFrames(1);
  const glm::vec3 pivot{2.f, 1.5f, 3.f};
  // Behind the character (who faces +x), level with the pivot, looking at it.
  EXPECT_LT(glm::distance(orbit->transform().position(), pivot - glm::vec3(4.f, 0.f, 0.f)), 1e-4f);
  EXPECT_NEAR(orbit->transform().forward().x, 1.f, 1e-5f);

  character->transform().setPosition({2.f, 0.f, 6.f});
  stepFrames(1);
  EXPECT_NEAR(orbit->transform().position().z, 6.f, 1e-4f);

  // A drag to the right swings it round; without one it comes back behind.
  orbit->recenterSpeed = 0.f;
  input().setPointer({600.f, 300.f}, true);
  stepFrames(1);
  input().setPointer({960.f, 300.f}, true);  // 360 pixels at 0.25 degrees each
  stepFrames(1);
  EXPECT_NEAR(orbit->yaw, 90.f + 90.f, 1e-3f);
  input().setPointer({960.f, 300.f}, false);
  orbit->recenterSpeed = 90.f;
  stepSeconds(1.0);
  EXPECT_NEAR(orbit->yaw, 90.f, 1e-3f);

  // Disabled, it stays where it is.
  orbit->setEnabled(false);
  const glm::vec3 kept = orbit->transform().position();
  character->transform().setPosition({-5.f, 0.f, 0.f});
  stepFrames(2);
  EXPECT_EQ(orbit->transform().position(), kept);
}

// A character facing +x in a room whose west wall stands 1.5 m behind her; a second character
// stands between her and that wall. The orbit camera wants to be 4 m back.
struct WalledRoom {
  Walker mom;
  SceneObject* wall = nullptr;
  OrbitCamera* orbit = nullptr;
};

WalledRoom buildWalledRoom(Scene& s) {
  WalledRoom room;
  addGround(s);
  room.wall = &s.createObject("WestWall");
  room.wall->transform().setPosition({-1.5f, 1.3f, 0.f});
  room.wall->addComponent<BoxCollider>().size = {0.2f, 2.6f, 10.f};
  room.mom = addWalker(s, {0.f, 0.f, 0.f}, 90.f);
  Walker other = addWalker(s, {-0.8f, 0.f, 0.f}, 90.f);
  other.object->setName("Other");
  room.orbit = &s.createObject("Camera").addComponent<OrbitCamera>();
  room.orbit->target = room.mom.object;
  room.orbit->targetHeight = 1.6f;
  room.orbit->distance = 4.f;
  room.orbit->pitch = 0.f;
  return room;
}

TEST_F(ControlsTest, OrbitCameraStaysOnTheNearSideOfAWallAndEasesBackOut) {
  WalledRoom room;
  loadScene([&](Scene& s) { room = buildWalledRoom(s); });
  stepFrames(2);
  // In front of the wall (its face is at x = -1.4), not pushed by the character in between.
  const glm::vec3 at = room.orbit->transform().position();
  EXPECT_GT(at.x, -1.4f + room.orbit->castRadius - 1e-3f);
  EXPECT_LT(at.x, -1.f);
  // Brought in close, it looks down at her rather than over her head.
  const glm::vec3 facing = room.orbit->transform().forward();
  EXPECT_NEAR(facing.z, 0.f, 1e-4f);
  EXPECT_GT(facing.x, 0.5f);
  EXPECT_LT(facing.y, -0.2f);

  // The wall goes: the camera backs out over a few frames, not at once.
  room.wall->setActive(false);
  stepFrames(1);
  const float afterOne = room.orbit->currentDistance();
  EXPECT_GT(afterOne, 1.2f);
  EXPECT_LT(afterOne, 3.f);
  stepSeconds(3.0);
  EXPECT_NEAR(room.orbit->currentDistance(), 4.f, 0.01f);

  // Pressed closer than its minimum, it looks down from above the head.
  room.wall->setActive(true);
  room.wall->transform().setPosition({-0.5f, 1.3f, 0.f});
  room.mom.object->transform().setPosition({0.f, 0.f, 3.f});  // clear of the other character
  stepFrames(2);
  EXPECT_GT(room.orbit->transform().position().x, -0.4f);
  EXPECT_GT(room.orbit->transform().position().y, 1.6f + 0.1f);
  EXPECT_LT(room.orbit->transform().forward().y, -0.1f);
}

// Seen from high up, the pivot above her head clears a low wall that still hides her body: the
// camera comes in until she is in sight.
TEST_F(ControlsTest, OrbitCameraComesInWhileAWallHidesTheCharacterBelowItsPivot) {
  WalledRoom room;
  loadScene([&](Scene& s) {
    room = buildWalledRoom(s);
    room.wall->transform().setPosition({-1.5f, 0.95f, 0.f});
    room.wall->getComponent<BoxCollider>()->size = {0.2f, 1.9f, 10.f};
    room.orbit->pitch = 30.f;
  });
  stepFrames(3);
  const glm::vec3 at = room.orbit->transform().position();
  EXPECT_LT(room.orbit->currentDistance(), 3.f);
  const glm::vec3 body{0.f, 0.5f, 0.f};
  const QueryFilter walls{.staticGeometry = true, .moving = false, .triggers = false};
  EXPECT_FALSE(PhysicsWorld::of(engine)->raycast(body, glm::normalize(at - body),
                                                 glm::length(at - body), walls));
}

TEST_F(ControlsTest, OrbitCameraSnapsBehindATeleportedCharacterAboveTheFloor) {
  WalledRoom room;
  loadScene([&](Scene& s) { room = buildWalledRoom(s); });
  room.orbit->recenterSpeed = 30.f;
  // Dragged low under a low pivot: the ground pulls it in and the floor margin holds it up.
  room.orbit->pitch = -10.f;
  room.orbit->targetHeight = 0.5f;
  stepFrames(2);
  // A fade puts her elsewhere, turned round, while a scripted shot has the camera.
  room.orbit->setEnabled(false);
  room.mom.object->transform().setPosition({6.f, 0.f, 2.f});
  room.mom.object->transform().setEulerAngles({0.f, -90.f, 0.f});
  stepFrames(3);
  room.orbit->setEnabled(true);
  stepFrames(1);
  const glm::vec3 at = room.orbit->transform().position();
  // Straight behind her (she faces -x) on the first frame, no swing through the room.
  EXPECT_NEAR(at.z, 2.f, 1e-3f);
  EXPECT_GT(at.x, 6.f + 1.f);
  EXPECT_GE(at.y, room.orbit->floorMargin - 1e-4f);

  // The same jump while it stays enabled snaps it too.
  room.mom.object->transform().setPosition({12.f, 0.f, -3.f});
  room.mom.object->transform().setEulerAngles({0.f, 0.f, 0.f});
  stepFrames(1);
  EXPECT_NEAR(room.orbit->transform().position().x, 12.f, 1e-3f);
  EXPECT_LT(room.orbit->transform().position().z, -3.f - 1.f);
  EXPECT_GE(room.orbit->transform().position().y, room.orbit->floorMargin - 1e-4f);
}

TEST_F(ControlsTest, CarCameraStartsBehindTheCarAndEasesAfterIt) {
  SceneObject* car = nullptr;
  CarCamera* chase = nullptr;
  loadScene([&](Scene& s) {
    car = &addMarker(s, "Car", {0.f, 0.f, 0.f});
    car->transform().setEulerAngles({0.f, -90.f, 0.f});  // facing -x
    chase = &s.createObject("CarCamera").addComponent<CarCamera>();
    chase->car = car;
    chase->distance = 6.f;
    chase->height = 2.f;
    chase->lookHeight = 2.f;
  });
  stepFrames(1);
  // Right behind the car at once, level with its look point, looking the way it faces.
  EXPECT_LT(glm::distance(chase->transform().position(), glm::vec3(6.f, 2.f, 0.f)), 1e-4f);
  EXPECT_NEAR(chase->transform().forward().x, -1.f, 1e-4f);

  // The car drives on: the camera follows without jumping and ends up behind it again.
  car->transform().setPosition({-10.f, 0.f, 0.f});
  stepFrames(1);
  const float afterOne = chase->transform().position().x;
  EXPECT_LT(afterOne, 6.f);
  EXPECT_GT(afterOne, -4.f);
  stepSeconds(3.0);
  EXPECT_NEAR(chase->transform().position().x, -4.f, 0.05f);

  // Disabled for a scripted shot, it stays put.
  chase->setEnabled(false);
  const glm::vec3 kept = chase->transform().position();
  car->transform().setPosition({-30.f, 0.f, 0.f});
  stepFrames(2);
  EXPECT_EQ(chase->transform().position(), kept);
}

TEST_F(ControlsTest, CarCameraComesInFrontOfAWallThatWouldHideTheCar) {
  CarCamera* chase = nullptr;
  loadScene([&](Scene& s) {
    SceneObject& car = addMarker(s, "Car", {0.f, 0.f, 0.f});  // facing +z
    // A wall 3 m behind the car, higher than the camera.
    addMarker(s, "Wall", {0.f, 2.f, -3.f}).addComponent<BoxCollider>().size = {10.f, 4.f, 0.2f};
    chase = &s.createObject("CarCamera").addComponent<CarCamera>();
    chase->car = &car;
    chase->follow = 0.f;
  });
  stepFrames(2);
  const float z = chase->transform().position().z;
  EXPECT_GT(z, -2.9f);  // on the car's side of the wall
  EXPECT_LT(z, -2.f);   // but no nearer than it has to be
}

TEST_F(ControlsTest, MinimapShowsTheActiveMarkersAroundItsTarget) {
  Minimap* map = nullptr;
  SceneObject *near = nullptr, *far = nullptr, *hidden = nullptr;
  loadScene([&](Scene& s) {
    map = &s.createObject("Map").addComponent<Minimap>();
    map->range = 10.f;
    map->target = &addMarker(s, "Player", {0.f, 0.f, 0.f});
    near = &addMarker(s, "Kitchen", {5.f, 0.f, 0.f});
    far = &addMarker(s, "Gate", {0.f, 0.f, 40.f});
    hidden = &addMarker(s, "Garage", {1.f, 0.f, 1.f});
    hidden->setActive(false);
    map->markers = {near, far, hidden};
  });
  std::vector<Minimap::Blip> blips = map->blips();
  ASSERT_EQ(blips.size(), 2u);
  EXPECT_EQ(blips[0].marker, near);
  EXPECT_NEAR(blips[0].offset.x, 0.5f, 1e-5f);
  EXPECT_FALSE(blips[0].atEdge);
  EXPECT_EQ(blips[1].marker, far);
  EXPECT_NEAR(blips[1].offset.y, 1.f, 1e-5f);
  EXPECT_TRUE(blips[1].atEdge);
  // Turned with a target that faces +x, the kitchen ahead is up.
  map->rotateWithTarget = true;
  map->target->transform().setEulerAngles({0.f, 90.f, 0.f});
  EXPECT_NEAR(map->blips()[0].offset.y, 0.5f, 1e-5f);
  map->target.reset();
  EXPECT_TRUE(map->blips().empty());
}

}  // namespace
}  // namespace hs::testing
