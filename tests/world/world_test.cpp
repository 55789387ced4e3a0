// The house, garden and street of the game scene, loaded from content/ as the game loads them:
// what the levels switch off can be seen, the car has an open road to the market, the market's
// stall fronts are open to walk along, and the daughter can walk from the stairs to the
// breakfast table.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../e2e/content_play.h"
#include "platform/navigation/navmesh.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/render_data/mesh_renderer.h"

namespace hs::testing {
namespace {

class WorldTest : public ContentPlayTest {
 protected:
  static bool partOf(const SceneObject& object, const std::string& rootName) {
    for (const SceneObject* o = &object; o; o = o->parent())
      if (o->name() == rootName && !o->parent()) return true;
    return false;
  }
  // What stands in the way from `from` to `to` at bumper, waist and head height, on the line
  // and `halfWidth` to either side: a line for each ray that hits something not `ignored`.
  static std::vector<std::string> blockers(
      PhysicsWorld& physics, glm::vec3 from, glm::vec3 to, float halfWidth,
      const std::function<bool(const SceneObject&)>& ignored = {}) {
    std::vector<std::string> found;
    const glm::vec3 along = glm::normalize(to - from);
    const glm::vec3 side = glm::normalize(glm::cross(along, glm::vec3(0, 1, 0)));
    for (float height : {0.3f, 0.8f, 1.4f})
      for (float offset : {-halfWidth, 0.f, halfWidth}) {
        const glm::vec3 origin = from + side * offset + glm::vec3(0, height, 0);
        const auto hit = physics.raycast(origin, along, glm::length(to - from));
        if (!hit || (ignored && ignored(hit->collider->object()))) continue;
        found.push_back("at height " + std::to_string(height) + " offset " +
                        std::to_string(offset) + ": " + hit->collider->object().path());
      }
    return found;
  }
  void TearDown() override {
    for (const LogLine& line : Log::drain()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  }
};

TEST_F(WorldTest, WhatTheLevelsSwitchOffIsSomethingToSee) {
  loadLevel(3);
  for (const char* path : {"Environment/House/DirtyDishes", "Environment/House/GarageDoor",
                           "Environment/Garden/Sprinkler"}) {
    SceneObject* object = engine.find(path);
    ASSERT_NE(object, nullptr) << path;
    EXPECT_NE(object->getComponentInChildren<MeshRenderer>(true), nullptr) << path;
  }
}

// Level 2 opens the garage; from the car's nose to the market every leg of the drive is free of
// solid things at bumper, bonnet and roof height, across the car's width, with ground beneath.
TEST_F(WorldTest, TheDriveFromTheGarageToTheMarketIsOpen) {
  loadLevel(2);
  ASSERT_FALSE(shown("Environment/House/GarageDoor"));
  send({{"cmd", "step"}});  // colliders follow what was switched off
  PhysicsWorld* physics = PhysicsWorld::of(engine);
  ASSERT_NE(physics, nullptr);
  const json at = object("Levels/Level2/MarketMarker")["position"];
  const glm::vec3 marker{at[0].get<float>(), 0.f, at[2].get<float>()};
  // Out of the garage west to the lane, up the lane, west along the market road.
  const std::vector<glm::vec3> legs = {
      {-10.4f, 0, -2}, {-17, 0, -2}, {-17, 0, 23}, {marker.x, 0, 23}, marker};
  for (size_t leg = 0; leg + 1 < legs.size(); ++leg) {
    const glm::vec3 from = legs[leg], to = legs[leg + 1];
    // The family car itself and the mother waiting beside it are no obstacle.
    const auto ownCarOrMother = [](const SceneObject& o) {
      return partOf(o, "Car") || partOf(o, "Mom");
    };
    EXPECT_EQ(blockers(*physics, from, to, 1.f, ownCarOrMother), std::vector<std::string>{})
        << "leg " << leg;
    for (float t = 0; t <= 1.f; t += 0.1f) {
      const glm::vec3 p = from + (to - from) * t + glm::vec3(0, 0.2f, 0);
      const auto ground = physics->raycast(p, {0, -1, 0}, 1.f);
      ASSERT_TRUE(ground) << "no ground under " << p.x << ", " << p.z;
      EXPECT_NEAR(ground->point.y, 0.f, 0.01f);
    }
  }
}

// The grocery run walks from the fruit stall past the market door to the vegetable stall: along
// the stall fronts nothing solid stands in her way, across her width and the trolley's.
TEST_F(WorldTest, TheMarketStallFrontsAreOpenFromStallToStall) {
  loadLevel(9);
  PhysicsWorld* physics = PhysicsWorld::of(engine);
  ASSERT_NE(physics, nullptr);
  const json fruit = object("Levels/Level9/FruitZone")["position"];
  const json veg = object("Levels/Level9/VegZone")["position"];
  const glm::vec3 from{fruit[0].get<float>(), 0.f, fruit[2].get<float>()};
  const glm::vec3 to{veg[0].get<float>(), 0.f, veg[2].get<float>()};
  EXPECT_EQ(blockers(*physics, from, to, 0.5f), std::vector<std::string>{});
}

TEST_F(WorldTest, TheDaughterCanWalkFromTheStairsToTheBreakfastTable) {
  loadLevel(0);
  NavMesh* mesh = NavMesh::of(engine);
  ASSERT_TRUE(mesh && mesh->ready());
  const json from = object("Levels/Level0/Daughter")["position"];
  const json to = object("Levels/Level0/BreakfastTable")["position"];
  const glm::vec3 start{from[0].get<float>(), from[1].get<float>(), from[2].get<float>()};
  const glm::vec3 table{to[0].get<float>(), to[1].get<float>(), to[2].get<float>()};
  const auto plan = mesh->plan(start, table);
  ASSERT_TRUE(plan);
  EXPECT_FALSE(plan->partial);
  EXPECT_LT(glm::length(plan->start - start), 0.3f);
  EXPECT_LT(glm::length(plan->end - table), 0.3f);
}

}  // namespace
}  // namespace hs::testing
