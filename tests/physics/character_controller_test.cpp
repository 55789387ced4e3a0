/*
 * Walks a capsule character into walls, steps, ramps and furniture and checks where it stops, how
 * high it gets and whether it counts as grounded. Each test calls build first, which loads the
 * ground, the obstacles and the walker and sets the controller that the other helpers use. Motion
 * then goes through Move, mostly one call per stepped frame, and expected positions are an
 * obstacle's near face less the capsule's radius. Obstacles and fast moves are tables of
 * parameters, so a new case needs only a new entry.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <functional>

#include "physics_scene.h"

namespace hs::testing {
namespace {

constexpr float kRadius = 0.5f;

// Flat ground with its top at y = 0 and a character standing on it, feet at its origin.
class CharacterTest : public PhysicsTest {
 protected:
  // The default start is 1 cm above the ground, so the capsule does not begin in contact with it.
  void build(const std::function<void(Scene&)>& obstacles, glm::vec3 start = {0, 0.01f, 0}) {
    loadScene([&](Scene& s) {
      boxAt(s, "Ground", {0, -0.5f, 0}, {60, 1, 60});
      obstacles(s);
      SceneObject& o = s.createObject("Walker");
      o.transform().setPosition(start);
      cc = &o.addComponent<CharacterController>();
      cc->center = {0, 1, 0};
      cc->radius = kRadius;
      cc->height = 2.f;
    });
  }
  // Moves each frame by `perFrame` plus a fall as the game's gravity would give it.
  void walk(const glm::vec3& perFrame, int frames) {
    for (int i = 0; i < frames; ++i) {
      // Flags are gathered over the whole walk, so a contact in one frame still shows at the end.
      // The downward 0.1 keeps pressing the character onto the ground.
      flags |= cc->Move(perFrame + glm::vec3(0, -0.1f, 0));
      stepFrames(1);
    }
  }
  glm::vec3 at() const { return cc->transform().position(); }

  CharacterController* cc = nullptr;
  int flags = 0;
};

TEST_F(CharacterTest, SlidesAlongAWall) {
  build([](Scene& s) { boxAt(s, "Wall", {2, 1.5f, 0}, {0.2f, 3, 40}); });
  walk({0.1f, 0, 0.1f}, 60);
  EXPECT_TRUE(flags & CollidedSides);
  // The wall's near face is at 2 - 0.1 = 1.9, so the capsule's centre can get no further than 1.4.
  // The lower bound shows that it did reach the wall.
  EXPECT_LE(at().x, 2.f - 0.1f - kRadius + 1e-3f);
  EXPECT_GT(at().x, 2.f - 0.1f - kRadius - 0.05f);
  // Unhindered, 60 moves of 0.1 would give z = 6.
  EXPECT_GT(at().z, 5.5f);  // the blocked part of the motion is lost, the rest slides on
  EXPECT_NEAR(at().y, 0.f, 0.02f);
  EXPECT_TRUE(cc->isGrounded());
}

// A ramp rising along +x from the ground at x = 1.
void ramp(Scene& s, float degrees) {
  // The box's centre is placed so that the lower edge of its top face lies at (1, 0) for any
  // angle: 5 is half its length and 0.1 half its thickness. At 30 degrees the centre is about
  // (5.38, 2.41).
  const float t = glm::radians(degrees);
  SceneObject& o =
      boxAt(s, "Ramp",
            {1 + 5 * std::cos(t) + 0.1f * std::sin(t), 5 * std::sin(t) - 0.1f * std::cos(t), 0},
            {10, 0.2f, 10});
  o.transform().setEulerAngles({0, 0, degrees});
}

struct Obstacle {
  const char* name;
  std::function<void(Scene&)> build;
  bool climbs;
  // GoogleTest finds PrintTo through the argument's type and shows the case by name instead of
  // dumping its bytes.
  friend void PrintTo(const Obstacle& c, std::ostream* os) { *os << c.name; }
};

class CharacterObstacles : public CharacterTest, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(CharacterObstacles, ClimbsWhatIsLowOrGentleEnough) {
  build(GetParam().build);
  // A free walk covers 45 * 0.1 = 4.5, enough to pass x = 4 when the obstacle is climbed.
  walk({0.1f, 0, 0}, 45);
  if (GetParam().climbs) {
    EXPECT_GT(at().x, 4.f);
    // The lowest obstacle to be climbed is 0.2 high, so 0.15 tells standing on it from standing on
    // the ground.
    EXPECT_GT(at().y, 0.15f);
  } else {
    // The steps, the table and the standing character all have their near side at x = 1.5, e.g.
    // 6.5 - 5 for a step, which stops the centre near 1.0. An obstacle placed elsewhere would need
    // another limit.
    EXPECT_LT(at().x, 1.5f - kRadius + 0.05f);
    EXPECT_LT(at().y, 0.05f);
  }
  EXPECT_TRUE(cc->isGrounded());
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Physics, CharacterObstacles,
                         ::testing::Values(
                             // stepOffset is 0.3
                             Obstacle{"LowStep",
                                      [](Scene& s) {
                                        boxAt(s, "Step", {6.5f, 0.1f, 0}, {10, 0.2f, 10});
                                      },
                                      true},
                             Obstacle{"StepUpToTheOffset",
                                      [](Scene& s) {
                                        // Each step's centre is at half its height, which puts its
                                        // base on the ground and its top at the full height, here
                                        // 0.28.
                                        boxAt(s, "Step", {6.5f, 0.14f, 0}, {10, 0.28f, 10});
                                      },
                                      true},
                             Obstacle{"StepJustAboveTheOffset",
                                      [](Scene& s) {
                                        boxAt(s, "Step", {6.5f, 0.18f, 0}, {10, 0.36f, 10});
                                      },
                                      false},
                             Obstacle{"HighStep",
                                      [](Scene& s) {
                                        boxAt(s, "Step", {6.5f, 0.3f, 0}, {10, 0.6f, 10});
                                      },
                                      false},
                             Obstacle{"GentleRamp", [](Scene& s) { ramp(s, 30); }, true},
                             Obstacle{"SteepRamp", [](Scene& s) { ramp(s, 60); }, false},
                             Obstacle{"KitchenTable",
                                      [](Scene& s) {
                                        boxAt(s, "Table", {2.3f, 0.375f, 0}, {1.6f, 0.75f, 0.9f});
                                      },
                                      false},
                             // Someone standing about: a kinematic capsule, as the family
                             // members and neighbours carry.
                             Obstacle{"StandingCharacter",
                                      [](Scene& s) {
                                        SceneObject& o = s.createObject("Grandma");
                                        o.transform().setPosition({1.8f, 0, 0});
                                        o.addComponent<RigidBody>().isKinematic = true;
                                        auto& capsule = o.addComponent<CapsuleCollider>();
                                        // Half of the height 1.8, so the capsule's lower end is at
                                        // the object's origin, on the ground.
                                        capsule.center = {0, 0.9f, 0};
                                        capsule.radius = 0.3f;
                                        capsule.height = 1.8f;
                                      },
                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterTest, FallsOntoTheGroundAndIsGroundedThere) {
  build([](Scene&) {}, {0, 2, 0});
  stepFrames(1);
  cc->Move({0, -0.1f, 0});
  EXPECT_FALSE(cc->isGrounded());
  // Velocity is the distance moved over one frame's time: 0.1 down in 1/60 s is 6 m/s.
  EXPECT_NEAR(cc->velocity().y, -0.1f * 60, 1e-3f);
  // The 30 moves ask for 3 m where 1.9 m remain, so the last ones press against the ground. No
  // frames are stepped between them: Move alone has to find the ground.
  for (int i = 0; i < 30; ++i) cc->Move({0, -0.1f, 0});
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_TRUE(cc->collisionFlags() & CollidedBelow);
  EXPECT_NEAR(at().y, 0.f, 0.02f);
  // Velocity reports the motion achieved, not the motion asked for, so it is zero once the ground
  // blocks the fall.
  EXPECT_NEAR(cc->velocity().y, 0.f, 1e-3f);
  // Standing still, the ground right below keeps it grounded.
  cc->Move({0, 0, 0});
  EXPECT_TRUE(cc->isGrounded());
}

struct Rush {
  const char* name;
  glm::vec3 perMove;
  int moves;
  friend void PrintTo(const Rush& c, std::ostream* os) { *os << c.name; }
};

class CharacterRush : public CharacterTest, public ::testing::WithParamInterface<Rush> {};

TEST_P(CharacterRush, DoesNotPassThroughAThinWall) {
  // The wall is 0.1 thick, from 2.95 to 3.05. One long move would end at x = 5, clear of the far
  // side, so checking for overlap only at the end position would miss the wall.
  build([](Scene& s) { boxAt(s, "Wall", {3, 1.5f, 0}, {0.1f, 3, 10}); });
  for (int i = 0; i < GetParam().moves; ++i) {
    cc->Move(GetParam().perMove);
    stepFrames(1);
  }
  EXPECT_LE(at().x, 3.f - 0.05f - kRadius + 1e-3f);
  // The character must also arrive: a move that was refused outright would leave it at x = 0.
  EXPECT_GT(at().x, 3.f - 0.05f - kRadius - 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Physics, CharacterRush,
                         ::testing::Values(Rush{"TwelveMetresASecond", {0.2f, 0, 0}, 60},
                                           Rush{"OneLongMove", {5, 0, 0}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterTest, DisabledControllerDoesNotMove) {
  build([](Scene&) {});
  // Two moves straight down settle it from its 1 cm start, so it is grounded before being
  // disabled.
  walk({0, 0, 0}, 2);
  ASSERT_TRUE(cc->isGrounded());
  const glm::vec3 before = at();
  cc->setEnabled(false);
  EXPECT_EQ(cc->Move({1, 0, 0}), CollidedNone);
  EXPECT_EQ(at(), before);
}

}  // namespace
}  // namespace hs::testing
