#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace hs {

class Engine;
class Scene;

// World-space triangles the navigation mesh is built from. Triangles are index triples into
// `vertices`, front faces wound clockwise seen from the side they face (a floor's front face
// points up).
struct NavGeometry {
  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;

  bool empty() const { return triangles.empty(); }
  // A box `size` wide about `center`, both in the local space that `world` maps to the world.
  void addBox(const glm::mat4& world, const glm::vec3& center, const glm::vec3& size);
  // Triangles given in local space; indices out of range and degenerate triples are dropped.
  void addMesh(const glm::mat4& world, const std::vector<glm::vec3>& localVertices,
               const std::vector<int>& localTriangles);
};

// What the walking agents the mesh is built for can do. Part of the cache key.
struct NavBuildSettings {
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  float agentRadius = 0.4f;
  float agentHeight = 1.8f;
  float agentMaxClimb = 0.3f;
  float agentMaxSlope = 45.f;  // degrees
};

// How the last mesh came to be; the build line in the log says the same.
struct NavBuildReport {
  bool ready = false;
  bool fromCache = false;
  double milliseconds = 0;
  int polygons = 0;
  float cellSize = 0;  // may be coarser than asked for a very large scene
  uint64_t geometryHash = 0;
};

// The scene's navigation mesh, an engine service. It is rebuilt from the static colliders of
// each scene that goes live, and cached on disk by a hash of the geometry and the settings, so
// a scene whose geometry did not change loads its mesh without building it.
class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  static NavMesh* of(Engine& engine);
  // Provides the service and builds the mesh whenever a scene goes live.
  static void install(Engine& engine);

  // Where built meshes are kept; empty (the default) keeps none.
  void setCacheDir(std::filesystem::path dir) { cacheDir_ = std::move(dir); }
  const std::filesystem::path& cacheDir() const { return cacheDir_; }
  void setSettings(const NavBuildSettings& settings) { settings_ = settings; }
  const NavBuildSettings& settings() const { return settings_; }

  // The static geometry of a scene, in world space: enabled, non-trigger box and mesh
  // colliders on objects, active or not, with no rigid body, character controller or agent on
  // themselves or an ancestor; spheres and capsules count as their bounding boxes.
  static NavGeometry gatherStaticGeometry(Scene& scene);
  // Replaces the mesh with one of `scene`'s static geometry (after the layout changed).
  bool rebuild(Scene& scene);
  // Replaces the mesh with one built from `geometry` (or read from the cache). False, with no
  // mesh, if the geometry holds nothing to walk on.
  bool build(const NavGeometry& geometry, const std::string& label = "geometry");
  void clear();

  bool ready() const { return mesh_ != nullptr; }
  std::optional<glm::vec3> nearestPoint(glm::vec3 p, float searchRadius = 10.f) const;
  // The corners of the shortest path from the mesh point nearest `from` to the reachable mesh
  // point nearest `to`; empty if either has no mesh near it.
  std::vector<glm::vec3> findPath(glm::vec3 from, glm::vec3 to) const;

  const NavBuildReport& lastBuild() const { return report_; }
  // Meshes this service built with Recast and read from the disk cache, since it was made.
  int buildsDone() const { return builds_; }
  int cacheLoads() const { return cacheLoads_; }
  // Changes every time the mesh is replaced: agents holding polygon references re-attach.
  uint64_t generation() const { return generation_; }

  // ---- for agents
  struct Plan {
    std::vector<glm::vec3> corners;  // from the start point to `end`
    glm::vec3 start{0.f};            // the start, on the mesh
    glm::vec3 end{0.f};              // the reachable mesh point nearest the target
    uint64_t startPoly = 0;
    bool partial = false;  // the target itself cannot be reached
  };
  std::optional<Plan> plan(glm::vec3 from, glm::vec3 to) const;
  // The polygon under or nearest `p` within `halfExtents`, and the point on it.
  std::optional<std::pair<uint64_t, glm::vec3>> locate(glm::vec3 p, glm::vec3 halfExtents) const;
  // Moves from `from` (on polygon `poly`) towards `to`, sliding along the mesh edge, and lifts
  // the result onto the surface. Returns the polygon reached and the point; nullopt if `poly`
  // is no longer valid.
  std::optional<std::pair<uint64_t, glm::vec3>> moveAlong(uint64_t poly, glm::vec3 from,
                                                          glm::vec3 to) const;
  // Warns once per live scene that agents have no mesh to walk on.
  void warnNoMesh();

 private:
  bool adopt(const std::vector<unsigned char>& data, uint64_t hash);
  std::optional<std::pair<uint64_t, glm::vec3>> nearestWithin(glm::vec3 p,
                                                              glm::vec3 halfExtents) const;
  std::optional<std::pair<uint64_t, glm::vec3>> nearestGrowing(glm::vec3 p, float from,
                                                               float limit) const;

  NavBuildSettings settings_;
  std::filesystem::path cacheDir_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  NavBuildReport report_;
  std::string sceneName_;
  int builds_ = 0;
  int cacheLoads_ = 0;
  uint64_t generation_ = 0;
  bool warnedNoMesh_ = false;
  glm::vec3 boundsMin_{0.f}, boundsMax_{0.f};
};

}  // namespace hs
