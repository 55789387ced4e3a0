#include <fmt/format.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <DetourNavMesh.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_cache.h"
#include "platform/navigation/navmesh.h"
#include "support/engine_fixture.h"

#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"

namespace hs::testing {
namespace {

namespace fs = std::filesystem;

struct Box {
  glm::vec3 center;
  glm::vec3 size;
};

// A 20 m square floor, its top at y = 0, and a wall across the middle (x = 0, z from -6 to 6)
// that agents walking from west to east have to go round.
const Box kFloor{{0, -0.5f, 0}, {20, 1, 20}};
const Box kWall{{0, 1, 0}, {0.4f, 2, 12}};

NavGeometry geometryOf(const std::vector<Box>& boxes) {
  NavGeometry g;
  for (const Box& b : boxes) g.addBox(glm::translate(glm::mat4(1.f), b.center), {0, 0, 0}, b.size);
  return g;
}

int linesContaining(const std::vector<LogLine>& lines, LogLevel level, std::string_view text) {
  int n = 0;
  for (const LogLine& l : lines)
    if (l.level == level && l.text.find(text) != std::string::npos) ++n;
  return n;
}

float horizontal(const glm::vec3& a, const glm::vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

class NavigationTest : public EngineTest {
 protected:
  NavMesh& mesh() { return *NavMesh::of(engine); }

  // Loads a scene of static boxes (and whatever `extra` adds) and makes sure its mesh exists.
  void loadLevel(const std::vector<Box>& boxes, const std::function<void(Scene&)>& extra = {}) {
    loadScene([&](Scene& s) {
      for (const Box& b : boxes) {
        SceneObject& o = s.createObject("Static");
        o.transform().setPosition(b.center);
        o.addComponent<BoxCollider>().size = b.size;
      }
      if (extra) extra(s);
    });
    ASSERT_TRUE(mesh().ready());
  }

  NavAgent& addAgent(Scene& s, glm::vec3 at, std::string name = "Agent") {
    SceneObject& o = s.createObject(std::move(name));
    o.transform().setPosition(at);
    return o.addComponent<NavAgent>();
  }
};

// A walk from west to east of the wall, for each stopping distance: the agent goes round the
// wall, never inside its footprint, stays on the floor and stops within its stopping distance.
TEST_F(NavigationTest, AgentWalksRoundTheWallAndStopsWithinStoppingDistance) {
  for (float stopping : {0.f, 1.5f}) {
    SCOPED_TRACE(stopping);
    NavAgent* agent = nullptr;
    loadLevel({kFloor, kWall}, [&](Scene& s) { agent = &addAgent(s, {-4, 0, 0}); });
    agent->stoppingDistance = stopping;
    const glm::vec3 goal{4, 0, 1};
    stepFrames(1);
    ASSERT_TRUE(agent->SetDestination(goal));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_GT(agent->remainingDistance(), 2 * 6.f);  // round the end of the wall, not straight
    EXPECT_NEAR(agent->destination().x, goal.x, 0.05f);

    Log::drain();
    bool crossedBeyondWallEnd = false;
    glm::vec3 lastStep{0.f};
    int frames = 0;
    for (; agent->hasPath() && frames < 60 * 20; ++frames) {
      const glm::vec3 before = agent->transform().position();
      stepFrames(1);
      const glm::vec3 p = agent->transform().position();
      ASSERT_FALSE(std::abs(p.x) <= 0.2f && std::abs(p.z) <= 6.f)
          << "inside the wall at " << p.x << ", " << p.z;
      ASSERT_NEAR(p.y, 0.f, 0.25f);
      if (before.x < 0 && p.x >= 0) crossedBeyondWallEnd = std::abs(p.z) > 6.f;
      if (horizontal(p, before) > 1e-4f) lastStep = p - before;
    }
    EXPECT_TRUE(crossedBeyondWallEnd);
    ASSERT_FALSE(agent->hasPath()) << "not there after " << frames << " frames";
    const glm::vec3 stopped = agent->transform().position();
    EXPECT_LE(horizontal(stopped, goal), stopping + 0.05f);
    if (stopping > 0) {
      EXPECT_GT(horizontal(stopped, goal), stopping - 0.3f);
    }
    EXPECT_EQ(agent->remainingDistance(), 0.f);
    EXPECT_EQ(agent->velocity(), glm::vec3(0.f));
    // It turned to face the way it walked.
    EXPECT_GT(glm::dot(agent->transform().forward(), glm::normalize(lastStep)), 0.9f);
    stepFrames(30);
    EXPECT_EQ(agent->transform().position(), stopped);
    EXPECT_EQ(linesContaining(Log::drain(), LogLevel::Warning, ""), 0);
  }
}

// A kitchen table stands on the straight line to the goal and the player stands beyond it: the
// agent goes round the table, keeping its radius off it, waits while the player is in its way
// and walks on once she steps aside.
TEST_F(NavigationTest, AgentGoesRoundATableAndWaitsForTheStandingPlayer) {
  const Box table{{0, 0.375f, 0}, {1.6f, 0.75f, 0.9f}};
  NavAgent* agent = nullptr;
  SceneObject* player = nullptr;
  loadLevel({kFloor, table}, [&](Scene& s) {
    agent = &addAgent(s, {-3, 0, 0});
    agent->object().addComponent<RigidBody>().isKinematic = true;
    agent->object().addComponent<CapsuleCollider>().center = {0, 0.9f, 0};
    player = &s.createObject("Player");
    player->transform().setPosition({3, 0, 0});
    CharacterController& capsule = player->addComponent<CharacterController>();
    capsule.center = {0, 1, 0};
    capsule.radius = 0.3f;
  });
  stepFrames(1);
  ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
  float nearestToPlayer = 1e9f;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    stepFrames(1);
    const glm::vec3 p = agent->transform().position();
    ASSERT_FALSE(std::abs(p.x) < 0.8f + 0.3f && std::abs(p.z) < 0.45f + 0.3f)
        << "at the table at " << p.x << ", " << p.z;
    nearestToPlayer = std::min(nearestToPlayer, horizontal(p, player->transform().position()));
  }
  EXPECT_TRUE(agent->hasPath());  // still waiting for her
  EXPECT_GT(nearestToPlayer, 0.3f + agent->radius * 0.8f - 0.05f);
  EXPECT_EQ(agent->velocity(), glm::vec3(0.f));

  player->transform().setPosition({3, 0, 4});
  stepSeconds(6.0);
  EXPECT_FALSE(agent->hasPath());
  EXPECT_LT(horizontal(agent->transform().position(), {5, 0, 0}), 0.05f);
}

TEST_F(NavigationTest, PathQueriesGoRoundTheWall) {
  loadLevel({kFloor, kWall});
  const auto path = mesh().findPath({-4, 0, 0}, {4, 0, 0});
  ASSERT_GE(path.size(), 3u);
  EXPECT_NEAR(horizontal(path.front(), {-4, 0, 0}), 0.f, 0.05f);
  EXPECT_NEAR(horizontal(path.back(), {4, 0, 0}), 0.f, 0.05f);
  for (size_t i = 1; i + 1 < path.size(); ++i) EXPECT_GT(std::abs(path[i].z), 6.f);
  // The mesh keeps an agent's radius from the floor's edge.
  auto nearest = mesh().nearestPoint({30, 0, 0}, 25.f);
  ASSERT_TRUE(nearest);
  EXPECT_NEAR(nearest->x, 10.f - 0.4f, 0.25f);
  EXPECT_FALSE(mesh().nearestPoint({30, 0, 0}, 5.f));
}

// Off the mesh: beyond the floor's edge, inside the wall, far below. Each agent goes to the
// nearest point it can reach and says so once, however often it is sent there.
TEST_F(NavigationTest, DestinationOffTheMeshGoesToNearestPointWithOneWarning) {
  struct Case {
    glm::vec3 target;
    glm::vec3 expected;  // roughly
  };
  const Case cases[] = {
      {{40, 0, 2}, {9.6f, 0, 2}},
      {{-0.05f, 1, 3}, {-0.6f, 0, 3}},
      {{-3, -30, -3}, {-3, 0, -3}},
  };
  std::vector<NavAgent*> agents;
  loadLevel({kFloor, kWall}, [&](Scene& s) {
    for (int i = 0; i < 3; ++i) agents.push_back(&addAgent(s, {-4, 0, -2}, fmt::format("A{}", i)));
  });
  Log::drain();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    NavAgent& agent = *agents[i];
    ASSERT_TRUE(agent.SetDestination(cases[i].target));
    stepSeconds(12);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_LT(horizontal(agent.transform().position(), cases[i].expected), 0.3f);
    EXPECT_NEAR(agent.transform().position().y, 0.f, 0.25f);
    agent.SetDestination(cases[i].target);
    agent.SetDestination(cases[i].target + glm::vec3(1, 0, 0));
    stepFrames(5);
    const auto lines = Log::drain();
    EXPECT_EQ(linesContaining(lines, LogLevel::Warning, "off the navigation mesh"), 1);
    EXPECT_EQ(linesContaining(lines, LogLevel::Warning, fmt::format("'A{}'", i)), 1);
  }
}

TEST_F(NavigationTest, DisabledAgentStandsStillKeepsItsDestinationAndResumes) {
  NavAgent* walker = nullptr;
  NavAgent* late = nullptr;
  loadLevel({kFloor}, [&](Scene& s) {
    walker = &addAgent(s, {-8, 0, 0}, "Walker");
    late = &addAgent(s, {-8, 0, 5}, "Late");
  });
  stepFrames(1);
  ASSERT_TRUE(walker->SetDestination({8, 0, 0}));
  late->setEnabled(false);
  // Sent while disabled: it keeps the destination and waits.
  EXPECT_TRUE(late->SetDestination({8, 0, 5}));
  stepSeconds(1);
  walker->setEnabled(false);
  const glm::vec3 walkerAt = walker->transform().position();
  const glm::vec3 lateAt = late->transform().position();
  EXPECT_GT(walkerAt.x, -6.f);
  stepSeconds(2);
  EXPECT_EQ(walker->transform().position(), walkerAt);
  EXPECT_EQ(late->transform().position(), lateAt);
  EXPECT_EQ(walker->velocity(), glm::vec3(0.f));
  EXPECT_TRUE(walker->hasPath());
  EXPECT_NEAR(walker->destination().x, 8.f, 0.05f);

  walker->setEnabled(true);
  late->setEnabled(true);
  stepFrames(2);
  EXPECT_GT(walker->velocity().x, 0.f);
  stepSeconds(8);
  EXPECT_LT(horizontal(walker->transform().position(), {8, 0, 0}), 0.05f);
  EXPECT_LT(horizontal(late->transform().position(), {8, 0, 5}), 0.05f);
}

TEST_F(NavigationTest, StoppedAndWarpedAgentsKeepTheirWay) {
  NavAgent* agent = nullptr;
  loadLevel({kFloor}, [&](Scene& s) { agent = &addAgent(s, {-8, 0, 0}); });
  stepFrames(1);
  agent->SetDestination({8, 0, 0});
  agent->isStopped = true;
  stepSeconds(1);
  EXPECT_NEAR(agent->transform().position().x, -8.f, 1e-4f);
  EXPECT_TRUE(agent->hasPath());
  agent->isStopped = false;
  agent->Warp({0, 1, 4});  // lands on the floor
  EXPECT_NEAR(agent->transform().position().y, 0.f, 0.25f);
  EXPECT_NEAR(agent->remainingDistance(), horizontal({0, 0, 4}, {8, 0, 0}), 0.1f);
  // Moved by hand: the agent plans again from where it was put.
  agent->transform().setPosition({0, 0, -6});
  stepSeconds(5);
  EXPECT_LT(horizontal(agent->transform().position(), {8, 0, 0}), 0.05f);
}

TEST_F(NavigationTest, NoGeometryMeansNoMeshAndOneWarning) {
  NavAgent* a = nullptr;
  NavAgent* b = nullptr;
  loadScene([&](Scene& s) {
    a = &addAgent(s, {1, 0, 1}, "A");
    b = &addAgent(s, {2, 0, 2}, "B");
  });
  EXPECT_FALSE(mesh().ready());
  EXPECT_FALSE(mesh().nearestPoint({0, 0, 0}));
  EXPECT_TRUE(mesh().findPath({0, 0, 0}, {1, 0, 1}).empty());
  EXPECT_FALSE(a->SetDestination({5, 0, 5}));
  EXPECT_FALSE(b->SetDestination({5, 0, 5}));
  stepFrames(10);
  EXPECT_EQ(a->transform().position(), glm::vec3(1, 0, 1));
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->remainingDistance(), 0.f);
  EXPECT_EQ(linesContaining(Log::drain(), LogLevel::Warning, "no navigation mesh"), 1);
}

// Only what stays put counts: moving bodies, their children, characters, agents, triggers and
// disabled colliders are left out; inactive objects (a house shown once play begins) count.
// The floor here is a mesh collider.
TEST_F(NavigationTest, SceneGeometryIsTheStaticSolidColliders) {
  loadScene([&](Scene& s) {
    auto& floor = s.createObject("Floor").addComponent<MeshCollider>();
    floor.vertices = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
    floor.triangles = {0, 1, 2, 0, 2, 3};  // clockwise seen from above
    SceneObject& house = s.createObject("House");
    house.setActive(false);
    house.transform().setEulerAngles({0, 90, 0});
    SceneObject& wall = s.createObject("Wall", &house);  // across z = 0 once turned
    wall.transform().setLocalPosition({0, 1, 0});
    wall.addComponent<BoxCollider>().size = {0.4f, 2, 12};
    s.createObject("Rock").addComponent<SphereCollider>().radius = 0.5f;

    SceneObject& crate = s.createObject("Crate");
    crate.addComponent<RigidBody>();
    crate.addComponent<BoxCollider>();
    s.createObject("Lid", &crate).addComponent<BoxCollider>();
    s.createObject("Player").addComponent<CharacterController>();
    s.createObject("Zone").addComponent<BoxCollider>().isTrigger = true;
    s.createObject("Off").addComponent<BoxCollider>().setEnabled(false);
    SceneObject& walker = s.createObject("Walker");
    walker.addComponent<NavAgent>();
    walker.addComponent<CapsuleCollider>();
  });
  const NavGeometry g = NavMesh::gatherStaticGeometry(scene());
  EXPECT_EQ(g.triangles.size(), 3u * (2 + 12 + 12));
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (size_t i = 4; i < 12; ++i) {  // the wall's corners, in world space
    lo = glm::min(lo, g.vertices[i]);
    hi = glm::max(hi, g.vertices[i]);
  }
  EXPECT_NEAR(lo.x, -6.f, 1e-4f);
  EXPECT_NEAR(hi.x, 6.f, 1e-4f);
  EXPECT_NEAR(hi.z, 0.2f, 1e-4f);

  // The scene went live with its mesh: the way from south to north goes round the wall.
  ASSERT_TRUE(mesh().ready());
  const auto path = mesh().findPath({2, 0, -4}, {2, 0, 4});
  ASSERT_GE(path.size(), 3u);
  for (size_t i = 1; i + 1 < path.size(); ++i) EXPECT_GT(std::abs(path[i].x), 6.f);
}

// ---- the cache

class NavCacheTest : public NavigationTest {
 protected:
  NavCacheTest() {
    dir = fs::temp_directory_path() /
          fmt::format("hs_navcache_{}_{}", ::getpid(),
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  ~NavCacheTest() override { fs::remove_all(dir); }

  std::unique_ptr<NavMesh> fresh() {
    auto m = std::make_unique<NavMesh>();
    m->setCacheDir(dir);
    return m;
  }

  fs::path dir;
};

TEST_F(NavCacheTest, SecondBuildLoadsFromTheCacheWithTheSamePaths) {
  const NavGeometry level = geometryOf({kFloor, kWall});
  auto cold = fresh();
  ASSERT_TRUE(cold->build(level));
  EXPECT_EQ(cold->buildsDone(), 1);
  EXPECT_EQ(cold->cacheLoads(), 0);
  EXPECT_TRUE(fs::exists(navcache::fileFor(dir, cold->lastBuild().geometryHash)));
  Log::drain();

  auto warm = fresh();
  ASSERT_TRUE(warm->build(level));
  EXPECT_EQ(warm->buildsDone(), 0);
  EXPECT_EQ(warm->cacheLoads(), 1);
  EXPECT_TRUE(warm->lastBuild().fromCache);
  EXPECT_EQ(warm->lastBuild().polygons, cold->lastBuild().polygons);
  EXPECT_EQ(linesContaining(Log::drain(), LogLevel::Info, "loaded from the cache"), 1);
  const std::pair<glm::vec3, glm::vec3> trips[] = {
      {{-4, 0, 0}, {4, 0, 0}}, {{-9, 0, -9}, {9, 0, 9}}, {{3, 0, -7}, {-3, 0, 7}}};
  for (const auto& [from, to] : trips)
    EXPECT_EQ(warm->findPath(from, to), cold->findPath(from, to));

  // The same geometry again on the same service keeps the mesh it has.
  ASSERT_TRUE(warm->build(level));
  EXPECT_EQ(warm->buildsDone() + warm->cacheLoads(), 1);
}

TEST_F(NavCacheTest, ChangedGeometryOrSettingsRebuild) {
  auto m = fresh();
  ASSERT_TRUE(m->build(geometryOf({kFloor, kWall})));
  const auto around = m->findPath({-4, 0, 0}, {4, 0, 0});
  // The wall moved north, out of the way.
  ASSERT_TRUE(m->build(geometryOf({kFloor, {{0, 1, 8}, {0.4f, 2, 3}}})));
  EXPECT_EQ(m->buildsDone(), 2);
  EXPECT_EQ(m->findPath({-4, 0, 0}, {4, 0, 0}).size(), 2u);
  EXPECT_NE(m->findPath({-4, 0, 0}, {4, 0, 0}), around);

  NavBuildSettings wide;
  wide.agentRadius = 1.f;
  m->setSettings(wide);
  ASSERT_TRUE(m->build(geometryOf({kFloor, kWall})));
  EXPECT_EQ(m->buildsDone(), 3);
  EXPECT_EQ(m->cacheLoads(), 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

// A damaged or foreign cache file is reported and replaced by a fresh build, never trusted.
TEST_F(NavCacheTest, DamagedCacheFileIsRebuilt) {
  const NavGeometry level = geometryOf({kFloor, kWall});
  uint64_t hash = 0;
  {
    auto m = fresh();
    ASSERT_TRUE(m->build(level));
    hash = m->lastBuild().geometryHash;
  }
  const fs::path file = navcache::fileFor(dir, hash);
  const auto size = fs::file_size(file);
  const std::vector<std::function<void()>> damage = {
      [&] { fs::resize_file(file, size / 2); },
      [&] {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(static_cast<std::streamoff>(size - 10));
        const char was = static_cast<char>(f.get());
        f.seekp(static_cast<std::streamoff>(size - 10));
        f.put(static_cast<char>(~was));
      },
      [&] { std::ofstream(file, std::ios::trunc) << "not a mesh"; },
  };
  for (size_t i = 0; i < damage.size(); ++i) {
    SCOPED_TRACE(i);
    damage[i]();
    Log::drain();
    auto m = fresh();
    ASSERT_TRUE(m->build(level));
    EXPECT_EQ(m->buildsDone(), 1);
    EXPECT_EQ(linesContaining(Log::drain(), LogLevel::Warning, "navigation cache"), 1);
    EXPECT_FALSE(m->findPath({-4, 0, 0}, {4, 0, 0}).empty());
    // The rebuilt mesh was written back whole.
    auto again = fresh();
    ASSERT_TRUE(again->build(level));
    EXPECT_EQ(again->cacheLoads(), 1);
  }
}

// Cache files can be written by anyone, checksum and all: tile data whose counts or indices
// would send Detour outside the data is refused and the mesh built again.
TEST_F(NavCacheTest, TileDataThatDisagreesWithItselfIsRebuilt) {
  const NavGeometry level = geometryOf({kFloor, kWall});
  uint64_t hash = 0;
  float cellSize = 0;
  {
    auto m = fresh();
    ASSERT_TRUE(m->build(level));
    hash = m->lastBuild().geometryHash;
    cellSize = m->lastBuild().cellSize;
  }
  std::string problem;
  const auto sound = navcache::load(dir, hash, &problem);
  ASSERT_TRUE(sound) << problem;

  dtMeshHeader header;
  std::memcpy(&header, sound->data.data(), sizeof header);
  const auto align4 = [](size_t n) { return (n + 3) & ~size_t{3}; };
  const size_t polys = align4(sizeof header) + align4(12 * size_t(header.vertCount));
  const size_t details = polys + align4(sizeof(dtPoly) * size_t(header.polyCount)) +
                         align4(sizeof(dtLink) * size_t(header.maxLinkCount));
  const size_t detailTris = details +
                            align4(sizeof(dtPolyDetail) * size_t(header.detailMeshCount)) +
                            align4(12 * size_t(header.detailVertCount));
  const size_t bvNodes = detailTris + align4(4 * size_t(header.detailTriCount));
  ASSERT_GT(header.bvNodeCount, 0);
  using Data = std::vector<unsigned char>;
  const auto put = [](Data& d, size_t at, auto value) {
    std::memcpy(&d[at], &value, sizeof value);
  };
  const std::pair<const char*, std::function<void(Data&)>> corruptions[] = {
      {"one polygon more than it holds",
       [&](Data& d) { put(d, offsetof(dtMeshHeader, polyCount), header.polyCount + 1); }},
      {"a vertex count that overflows",
       [&](Data& d) { put(d, offsetof(dtMeshHeader, vertCount), 0x7fffffff); }},
      {"a negative count", [&](Data& d) { put(d, offsetof(dtMeshHeader, detailTriCount), -1); }},
      {"no links", [&](Data& d) { put(d, offsetof(dtMeshHeader, maxLinkCount), 0); }},
      {"four bytes short", [&](Data& d) { d.resize(d.size() - 4); }},
      {"a polygon corner past the vertices",
       [&](Data& d) { put(d, polys + offsetof(dtPoly, verts), uint16_t{0x7fff}); }},
      {"a neighbour past the polygons",
       [&](Data& d) { put(d, polys + offsetof(dtPoly, neis), uint16_t(header.polyCount + 5)); }},
      {"a detail triangle past its corners", [&](Data& d) { d[detailTris] = 200; }},
      {"a polygon without detail triangles",
       [&](Data& d) { d[details + offsetof(dtPolyDetail, triCount)] = 0; }},
      {"a search tree leaf past the polygons",
       [&](Data& d) { put(d, bvNodes + offsetof(dtBVNode, i), header.polyCount + 3); }},
      {"an escape past the search tree",
       [&](Data& d) { put(d, bvNodes + offsetof(dtBVNode, i), -(header.bvNodeCount + 1)); }},
      {"a vertex that is not a number",
       [&](Data& d) { put(d, align4(sizeof header), std::nanf("")); }},
  };
  for (const auto& [what, corrupt] : corruptions) {
    SCOPED_TRACE(what);
    Data data = sound->data;
    corrupt(data);
    ASSERT_TRUE(navcache::store(dir, hash, cellSize, data, &problem)) << problem;
    EXPECT_FALSE(navcache::load(dir, hash, &problem));
    EXPECT_THAT(problem, ::testing::HasSubstr("damaged"));
    Log::drain();
    auto m = fresh();
    ASSERT_TRUE(m->build(level));
    EXPECT_EQ(m->buildsDone(), 1);
    EXPECT_EQ(m->cacheLoads(), 0);
    EXPECT_EQ(linesContaining(Log::drain(), LogLevel::Warning, "navigation cache"), 1);
    EXPECT_FALSE(m->findPath({-4, 0, 0}, {4, 0, 0}).empty());
    EXPECT_TRUE(navcache::load(dir, hash, &problem)) << "the rebuilt mesh replaced the bad file";
  }
}

TEST(NavGeometryTest, BoxFacesPointOutwardUnderAnyTransform) {
  const glm::mat4 transforms[] = {
      glm::mat4(1.f),
      glm::rotate(glm::mat4(1.f), 0.7f, glm::vec3(0.3f, 1, 0.2f)),
      glm::scale(glm::mat4(1.f), glm::vec3(-2, 1, 3)),
  };
  for (const glm::mat4& world : transforms) {
    NavGeometry g;
    g.addBox(world, {0.5f, 0, 0}, {1, 2, 3});
    ASSERT_EQ(g.triangles.size(), 36u);
    const glm::vec3 middle(world * glm::vec4(0.5f, 0, 0, 1));
    for (size_t i = 0; i < g.triangles.size(); i += 3) {
      const glm::vec3 a = g.vertices[g.triangles[i]], b = g.vertices[g.triangles[i + 1]],
                      c = g.vertices[g.triangles[i + 2]];
      // The mesh builder's convention: the front face's normal is (b - a) x (c - a).
      EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.f - middle), 0.f);
    }
  }
  // Mesh indices out of range or repeated are dropped.
  NavGeometry m;
  m.addMesh(glm::mat4(1.f), {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
            {0, 1, 2, 0, 1, 7, 2, 2, 1, -1, 0, 1});
  EXPECT_EQ(m.triangles, (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace hs::testing
