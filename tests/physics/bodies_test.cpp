/*
 * Drops boxes in a small scene and casts rays through another, checking positions, velocities,
 * trigger events and hits against values worked out from the boxes' sizes. The falling test is one
 * continuous run: free fall, then rest, then a kinematic body released, so each check depends on
 * the frames stepped before it. The ray test queries its scene as loaded, without stepping it.
 */
#include <gmock/gmock.h>

#include "physics_scene.h"

namespace hs::testing {
namespace {

using ::testing::ElementsAre;

TEST_F(PhysicsTest, DynamicBodyFallsThroughATriggerAndRestsOnTheGround) {
  SceneObject *crate = nullptr, *bare = nullptr, *held = nullptr;
  TriggerLog* zone = nullptr;
  loadScene([&](Scene& s) {
    boxAt(s, "Ground", {0, -0.5f, 0}, {20, 1, 20});
    // The zone spans y 2.25 to 2.75, between the crate's start and the ground, so the crate has to
    // pass right through it.
    zone = &boxAt(s, "Zone", {0, 2.5f, 0}, {2, 0.5f, 2}, true).addComponent<TriggerLog>();
    crate = &boxAt(s, "Crate", {0, 5, 0}, glm::vec3(1.f));
    crate->addComponent<RigidBody>();
    // A body with nothing to collide with is not simulated; a kinematic one stays put.
    bare = &s.createObject("Bare");
    bare->transform().setPosition({4, 5, 0});
    bare->addComponent<RigidBody>();
    held = &boxAt(s, "Held", {-4, 5, 0}, glm::vec3(1.f));
    held->addComponent<RigidBody>().isKinematic = true;
  });
  stepFrames(30);
  const float t = 0.5f;
  // After 30 frames, half a second, the drop is 0.5 * 9.81 * 0.25 = 1.23, so y is about 3.77; the
  // tolerance leaves room for stepwise integration.
  EXPECT_NEAR(crate->transform().position().y, 5.f - 0.5f * 9.81f * t * t, 0.1f);
  EXPECT_NEAR(crate->getComponent<RigidBody>()->velocity().y, -9.81f * t, 0.2f);
  stepFrames(180);
  // The ground's top is at 0 and the crate's half height is 0.5.
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
  EXPECT_LT(glm::length(crate->getComponent<RigidBody>()->velocity()), 0.05f);
  EXPECT_THAT(zone->events, ElementsAre("enter Crate", "exit Crate"));
  EXPECT_EQ(bare->transform().position(), glm::vec3(4, 5, 0));
  EXPECT_EQ(held->transform().position(), glm::vec3(-4, 5, 0));

  // Made dynamic at run time, it falls too.
  held->getComponent<RigidBody>()->isKinematic = false;
  stepFrames(30);
  EXPECT_LT(held->transform().position().y, 4.f);
}

TEST_F(PhysicsTest, RaycastHitsTheNearestCollider) {
  loadScene([&](Scene& s) {
    // Far is created before Near, so a query that took the first collider it met would fail.
    boxAt(s, "Far", {6, 0, 0}, glm::vec3(1.f));
    boxAt(s, "Near", {3, 0, 0}, glm::vec3(1.f));
    boxAt(s, "Zone", {1.5f, 0, 0}, glm::vec3(1.f), true);
  });
  // The direction has length 2, yet the expected distance is 3 - 0.5 = 2.5: distances are in world
  // units, not multiples of the direction.
  const auto hit = world().raycast({0, 0, 0}, {2, 0, 0}, 100.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->object().name(), "Near");
  EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
  EXPECT_NEAR(hit->point.x, 2.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.x, -1.f, 1e-3f);

  const auto trigger = world().raycast({0, 0, 0}, {1, 0, 0}, 100.f, true);
  ASSERT_TRUE(trigger);
  EXPECT_EQ(trigger->collider->object().name(), "Zone");
  EXPECT_NEAR(trigger->distance, 1.f, 1e-3f);

  // Three misses: Near's face at 2.5 is past the range, nothing lies behind, and a zero direction
  // hits nothing.
  EXPECT_FALSE(world().raycast({0, 0, 0}, {1, 0, 0}, 2.f));
  EXPECT_FALSE(world().raycast({0, 0, 0}, {-1, 0, 0}, 100.f));
  EXPECT_FALSE(world().raycast({0, 0, 0}, {0, 0, 0}, 100.f));
}

}  // namespace
}  // namespace hs::testing
