/*
 * Turns static scene triangles into a Detour navigation mesh and answers path and position queries
 * on it. A build drops bad triangles, hashes the rest, and then keeps the current mesh, loads one
 * from the disk cache or runs Recast. Tile bytes from the cache and from Recast both go through
 * adopt, which replaces the Detour mesh and its query object, so the two always stand for the same
 * tile. The queries share those two objects and one filter, whose flag must match the one the
 * build puts on its polygons. Replacing the mesh makes every polygon reference handed out before
 * it stale, which the generation counter signals.
 */
#include "platform/navigation/navmesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_cache.h"

namespace hs {
namespace {

// Recast's mesh is a grid of cells; past this many a side the cells grow instead, so a huge
// ground plane costs seconds, not gigabytes.
constexpr int kMaxGridSide = 2048;
// A route through more polygons than this is cut at the buffer's end, and plan() then reports it
// as partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
// Size of the search's node pool. A search that uses it up ends early with a partial route, even
// if the target could be reached.
constexpr int kQueryNodes = 4096;
// Set on walkable polygons by runRecast and required by the query filter; the two must agree or
// the queries find nothing.
constexpr unsigned short kWalkFlag = 1;

glm::vec3 vec(const float* p) {
  return {p[0], p[1], p[2]};
}

bool finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Recast logs build failures through its context.
class BuildContext final : public rcContext {
 public:
  // The flag turns on the context's logging, without which doLog is not called.
  BuildContext() : rcContext(true) {}

 protected:
  // Recast also reports progress and warnings here; only errors reach the engine's log. They go
  // out as warnings because a failed build just leaves the scene without a mesh.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) Log::warning("navigation mesh build: " + std::string(msg, len));
  }
};

// Recast's objects must go back through Recast's own free functions. With these deleters each
// early return in runRecast releases whatever was allocated so far.
struct HeightfieldFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// `cellSize` is the size actually used, which can be larger than the setting; build() reports it
// and stores it beside the data.
struct RecastResult {
  std::vector<unsigned char> data;
  float cellSize = 0;
};

// The solo-mesh pipeline: rasterise, filter what an agent cannot stand on, erode by the agent's
// radius, partition, trace contours, and make Detour's tile data.
std::optional<RecastResult> runRecast(const NavGeometry& geometry, const NavBuildSettings& s) {
  BuildContext ctx;
  // Reads the vertices as one packed float array, so there must be at least one. build() returns
  // before this when no triangle is left.
  const float* verts = &geometry.vertices[0].x;
  const int nverts = static_cast<int>(geometry.vertices.size());
  const int ntris = static_cast<int>(geometry.triangles.size() / 3);

  rcConfig cfg{};
  rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
  // Room above the highest surface for an agent standing on it.
  cfg.bmax[1] += s.agentHeight;
  const float extent = std::max(cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2]);
  // Example: with 0.2 m cells, a scene 1024 m across gets 1024 / 2048 = 0.5 m cells, while one 100
  // m across keeps 0.2 m.
  cfg.cs = std::max(s.cellSize, extent / static_cast<float>(kMaxGridSide));
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Sizes in metres become whole cells, rounded to the strict side: height and radius up, climb
  // down. With the default settings that is 18 cells of height, 3 of climb and 2 of radius. The
  // radius depends on the widened cell size, so at 0.5 m cells it is 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region areas are counted in cells, so their size on the ground grows with the cell size: 64
  // cells of 0.2 m are 2.56 square metres.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Detour's tile builder refuses polygons with more corners than this.
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = 6.f * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width <= 0 || cfg.height <= 0) return std::nullopt;

  std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return std::nullopt;
  // Every triangle starts as unwalkable, and the next call marks only those whose normal points up
  // within the slope limit. This is why winding matters: a floor wound the wrong way is never
  // walkable.
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, geometry.triangles.data(),
                          ntris, areas.data());
  // Unwalkable triangles are rasterised too, since walls and steep faces must still block the
  // space they fill.
  if (!rcRasterizeTriangles(&ctx, verts, nverts, geometry.triangles.data(), areas.data(), ntris,
                            *solid, cfg.walkableClimb))
    return std::nullopt;
  // This filter can make spans walkable again, such as low kerbs, so it runs before the ledge
  // filter, which would otherwise have its verdicts undone.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return std::nullopt;
  // The compact heightfield replaces this one for all later steps, so its memory is given back
  // before they allocate theirs.
  solid.reset();
  // Pulls the walkable area in from walls and drops, so an agent's centre can be anywhere on the
  // mesh. It has to come before the regions are made, as they are cut from what is left.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return std::nullopt;
  // The region partition below works from these distances, so this must run first.
  if (!rcBuildDistanceField(&ctx, *chf)) return std::nullopt;
  // The border is 0 because a single tile has no neighbours to overlap.
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return std::nullopt;

  std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return std::nullopt;
  std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return std::nullopt;
  std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                       cfg.detailSampleMaxError, *dmesh))
    return std::nullopt;
  // Filtering and erosion can leave nothing, for instance when every surface is too steep or too
  // narrow.
  if (pmesh->npolys == 0) return std::nullopt;

  // The polygon mesh comes without flags, and the query filter skips a polygon with none.
  for (int i = 0; i < pmesh->npolys; ++i)
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = kWalkFlag;

  // Fields not set below stay zero, among them the tile's position and the off-mesh link count;
  // tileDataProblem accepts only zeros there.
  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are in metres, unlike the cell counts in `cfg`. The vertices above are in cells,
  // and `cs`, `ch` and the bounds place them in the world.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* raw = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &raw, &size)) return std::nullopt;
  RecastResult result;
  // The bytes are copied out because build() both adopts them and writes them to the cache;
  // Detour's own buffer is then freed with Detour's allocator.
  result.data.assign(raw, raw + size);
  result.cellSize = cfg.cs;
  dtFree(raw);
  return result;
}

}  // namespace

// ---- geometry

void NavGeometry::addBox(const glm::mat4& world, const glm::vec3& center, const glm::vec3& size) {
  // A negative size counts as its positive extent.
  const glm::vec3 h = glm::abs(size) * 0.5f;
  const int base = static_cast<int>(vertices.size());
  // Bits 0, 1 and 2 of the corner's number choose the +x, +y and +z side: corner 5 is +x, -y, +z.
  // The face table relies on this numbering.
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner =
        center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    vertices.push_back(glm::vec3(world * glm::vec4(corner, 1.f)));
  }
  const glm::vec3 middle(world * glm::vec4(center, 1.f));
  // Each face as two triangles; the winding is fixed up below so every front face points out,
  // whatever rotation or mirroring the transform holds.
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (const auto& f : kFaces) {
    for (const auto& t : {std::array<int, 3>{f[0], f[1], f[2]}, {f[0], f[2], f[3]}}) {
      // These references stay valid because no vertex is added while the faces are written.
      const glm::vec3& a = vertices[base + t[0]];
      const glm::vec3& b = vertices[base + t[1]];
      const glm::vec3& c = vertices[base + t[2]];
      const glm::vec3 n = glm::cross(b - a, c - a);
      // A normal pointing away from the box's middle has a non-negative dot product. Example: in
      // an unrotated box the top face's first triangle, 2, 3, 7, has its normal pointing down, so
      // it is written as 2, 7, 3.
      const bool outward = glm::dot(n, (a + b + c) / 3.f - middle) >= 0.f;
      triangles.push_back(base + t[0]);
      triangles.push_back(base + (outward ? t[1] : t[2]));
      triangles.push_back(base + (outward ? t[2] : t[1]));
    }
  }
}

// All vertices are appended, even those no kept triangle uses, so a local index maps to the world
// list by adding `base`.
void NavGeometry::addMesh(const glm::mat4& world, const std::vector<glm::vec3>& localVertices,
                          const std::vector<int>& localTriangles) {
  const int base = static_cast<int>(vertices.size());
  const int count = static_cast<int>(localVertices.size());
  for (const glm::vec3& v : localVertices) vertices.push_back(glm::vec3(world * glm::vec4(v, 1.f)));
  // A mirroring transform turns every face inside out.
  const bool mirrored = glm::determinant(glm::mat3(world)) < 0.f;
  // An incomplete triple at the end is ignored: 8 indices give two triangles.
  for (size_t i = 0; i + 2 < localTriangles.size(); i += 3) {
    int a = localTriangles[i], b = localTriangles[i + 1], c = localTriangles[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    if (a == b || b == c || a == c) continue;
    // Swapping two corners turns the face back. Scaling by (-1, 1, 1) has determinant -1 and needs
    // it; (-1, 1, -1) has +1, is only a rotation, and does not.
    if (mirrored) std::swap(b, c);
    triangles.push_back(base + a);
    triangles.push_back(base + b);
    triangles.push_back(base + c);
  }
}

// ---- the service

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {
  filter_->setIncludeFlags(kWalkFlag);
}

// Defined here because the header only declares dtQueryFilter, and destroying `filter_` needs the
// full type.
NavMesh::~NavMesh() {
  clear();
}

NavMesh* NavMesh::of(Engine& engine) {
  return engine.service<NavMesh>();
}

void NavMesh::install(Engine& engine) {
  // The listener keeps a plain reference, so the service must live as long as the engine can
  // activate scenes.
  NavMesh& mesh = engine.provide(std::make_unique<NavMesh>());
  engine.addSceneActivatedListener([&mesh](Scene& scene) { mesh.rebuild(scene); });
}

// The query points into the mesh, so it is freed first. One build can pass through here more than
// once, so holders of polygon references should test `generation_` for a change and not count its
// steps.
void NavMesh::clear() {
  if (query_) dtFreeNavMeshQuery(query_);
  if (mesh_) dtFreeNavMesh(mesh_);
  query_ = nullptr;
  mesh_ = nullptr;
  report_ = {};
  ++generation_;
}

// Resetting the flag lets the next live scene give its own missing-mesh warning.
bool NavMesh::rebuild(Scene& scene) {
  sceneName_ = scene.name();
  warnedNoMesh_ = false;
  return build(gatherStaticGeometry(scene), "scene '" + scene.name() + "'");
}

bool NavMesh::build(const NavGeometry& source, const std::string& label) {
  const auto started = std::chrono::steady_clock::now();
  const auto elapsedMs = [&] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
        .count();
  };

  // Bad content must not reach Recast: a non-finite vertex would make its grid meaningless.
  NavGeometry geometry;
  // Vertices are copied whole so that the indices of the triangles kept below still fit.
  geometry.vertices = source.vertices;
  const int count = static_cast<int>(source.vertices.size());
  for (size_t i = 0; i + 2 < source.triangles.size(); i += 3) {
    const int a = source.triangles[i], b = source.triangles[i + 1], c = source.triangles[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    if (!finite(source.vertices[a]) || !finite(source.vertices[b]) || !finite(source.vertices[c]))
      continue;
    geometry.triangles.insert(geometry.triangles.end(), {a, b, c});
  }

  // Hashed after the triangles are dropped, and together with the settings, so new settings take
  // effect at the next build even if the geometry is the same.
  const uint64_t hash = navcache::geometryHash(geometry, settings_);
  // Returning before clear() leaves the generation alone, so agents keep their polygon references.
  // ready() is needed because a cleared report holds hash 0, which is no mesh's mark.
  if (ready() && report_.geometryHash == hash) {
    // The same geometry again (a scene reloaded): the mesh in hand is the mesh.
    report_.fromCache = true;
    report_.milliseconds = elapsedMs();
    Log::info(fmt::format("navigation mesh for {}: unchanged, kept ({} polygons)", label,
                          report_.polygons));
    return true;
  }
  // From here the old mesh is gone whatever happens next, so a failed build cannot leave agents
  // walking on the previous scene's mesh.
  clear();
  if (geometry.empty()) {
    Log::info(fmt::format("navigation mesh for {}: no static geometry, no mesh", label));
    return false;
  }

  if (!cacheDir_.empty()) {
    std::string problem;
    if (auto cached = navcache::load(cacheDir_, hash, &problem)) {
      // adopt() starts a fresh report, so the fields below can only be filled in after it.
      if (adopt(cached->data, hash)) {
        report_.fromCache = true;
        report_.cellSize = cached->cellSize;
        report_.milliseconds = elapsedMs();
        ++cacheLoads_;
        Log::info(
            fmt::format("navigation mesh for {}: loaded from the cache in {:.1f} ms ({} "
                        "polygons)",
                        label, report_.milliseconds, report_.polygons));
        return true;
      }
      problem = "its data is not a navigation mesh";
    }
    // An empty `problem` means there is nothing to report, and the build goes on without a
    // warning.
    if (!problem.empty())
      Log::warning(fmt::format("navigation cache {}: {}; building the mesh again",
                               navcache::fileFor(cacheDir_, hash).string(), problem));
  }

  auto built = runRecast(geometry, settings_);
  // Counts each Recast run, including one that yields no mesh.
  ++builds_;
  if (!built || !adopt(built->data, hash)) {
    clear();
    Log::info(fmt::format("navigation mesh for {}: nothing an agent can stand on, no mesh", label));
    return false;
  }
  report_.cellSize = built->cellSize;
  report_.milliseconds = elapsedMs();
  Log::info(
      fmt::format("navigation mesh for {}: built in {:.1f} ms ({} polygons, {} triangles, "
                  "cell {:.2f} m)",
                  label, report_.milliseconds, report_.polygons, geometry.triangles.size() / 3,
                  built->cellSize));
  if (built->cellSize > settings_.cellSize + 1e-6f)
    Log::info(fmt::format("navigation mesh for {}: the scene is large, cells widened to {:.2f} m",
                          label, built->cellSize));
  // The mesh is already in use here, so a failed write costs only a warning and the build still
  // succeeds.
  if (!cacheDir_.empty()) {
    std::string problem;
    if (!navcache::store(cacheDir_, hash, built->cellSize, built->data, &problem))
      Log::warning(
          fmt::format("navigation cache not written to {}: {}", cacheDir_.string(), problem));
  }
  return true;
}

// Copies the tile into Detour and sets up the query. On failure there is no mesh at all, since the
// old one is cleared first; on success the caller still has to add cell size, time and source to
// the report.
bool NavMesh::adopt(const std::vector<unsigned char>& data, uint64_t hash) {
  clear();
  if (data.size() < sizeof(dtMeshHeader)) return false;
  dtMeshHeader header;
  std::memcpy(&header, data.data(), sizeof header);
  if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION) return false;

  // Detour keeps and frees the tile data itself, so it must come from its allocator.
  auto* owned = static_cast<unsigned char*>(dtAlloc(data.size(), DT_ALLOC_PERM));
  if (!owned) return false;
  std::memcpy(owned, data.data(), data.size());
  mesh_ = dtAllocNavMesh();
  // With this flag a successful init hands the buffer to the mesh, which frees it when it is
  // itself freed.
  if (!mesh_ ||
      dtStatusFailed(mesh_->init(owned, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
    // A tile Detour refused is still ours to free.
    dtFree(owned);
    if (mesh_) dtFreeNavMesh(mesh_);
    mesh_ = nullptr;
    return false;
  }
  query_ = dtAllocNavMeshQuery();
  // On failure clear() frees the mesh and, through it, the tile data.
  if (!query_ || dtStatusFailed(query_->init(mesh_, kQueryNodes))) {
    clear();
    return false;
  }
  report_ = {};
  report_.ready = true;
  report_.polygons = header.polyCount;
  report_.geometryHash = hash;
  // plan() uses these bounds to decide how far to look for a target.
  boundsMin_ = vec(header.bmin);
  boundsMax_ = vec(header.bmax);
  return true;
}

void NavMesh::warnNoMesh() {
  if (warnedNoMesh_) return;
  warnedNoMesh_ = true;
  Log::warning(
      fmt::format("navigation: {} has no navigation mesh; agents stand still",
                  sceneName_.empty() ? std::string("this scene") : "scene '" + sceneName_ + "'"));
}

// ---- queries

std::optional<std::pair<uint64_t, glm::vec3>> NavMesh::nearestWithin(glm::vec3 p,
                                                                     glm::vec3 halfExtents) const {
  if (!query_) return std::nullopt;
  dtPolyRef ref = 0;
  float nearest[3];
  // Detour also reports success when it finds nothing, and then leaves the reference at 0, so both
  // are tested.
  if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, filter_.get(), &ref, nearest)) ||
      ref == 0)
    return std::nullopt;
  // Detour's box test is coarse and can answer with a polygon well outside the box; such an
  // answer is no better than any other, so a wider search decides.
  const glm::vec3 off = glm::abs(vec(nearest) - p);
  // Allowed on each axis: with a half extent of 1 m, a point 1.4 m off is accepted and one 1.6 m
  // off is refused.
  const float slack = 0.5f;
  if (off.x > halfExtents.x + slack || off.y > halfExtents.y + slack ||
      off.z > halfExtents.z + slack)
    return std::nullopt;
  return std::make_pair(static_cast<uint64_t>(ref), vec(nearest));
}

// Searches in boxes four times larger each time, ending with one at `limit`: from 1 with a limit
// of 10 the reaches are 1, 4 and 10. Starting small keeps the usual search cheap. `from` must be
// above zero, or the box would never grow.
std::optional<std::pair<uint64_t, glm::vec3>> NavMesh::nearestGrowing(glm::vec3 p, float from,
                                                                      float limit) const {
  for (float r = from;; r *= 4.f) {
    const float reach = std::min(r, limit);
    // The vertical reach is at least 2 m, so a point somewhat above or below its floor is found by
    // the first narrow search.
    if (auto hit = nearestWithin(p, {reach, std::max(reach, 2.f), reach})) return hit;
    if (reach >= limit) return std::nullopt;
  }
}

// A single search of the given box, never widened, so a miss tells the caller that there is no
// mesh close by.
std::optional<std::pair<uint64_t, glm::vec3>> NavMesh::locate(glm::vec3 p,
                                                              glm::vec3 halfExtents) const {
  return nearestWithin(p, halfExtents);
}

std::optional<glm::vec3> NavMesh::nearestPoint(glm::vec3 p, float searchRadius) const {
  // Written as a negated comparison so that NaN is refused too; as a limit it would keep
  // nearestGrowing from ever stopping.
  if (!ready() || !finite(p) || !(searchRadius > 0.f)) return std::nullopt;
  auto hit = nearestGrowing(p, std::min(1.f, searchRadius), searchRadius);
  if (!hit) return std::nullopt;
  return hit->second;
}

std::optional<NavMesh::Plan> NavMesh::plan(glm::vec3 from, glm::vec3 to) const {
  if (!ready() || !finite(from) || !finite(to)) return std::nullopt;
  // The start is sought only up to 8 m away: an agent farther off the mesh gets no plan, whereas
  // the target may lie at any distance.
  auto start = nearestGrowing(from, 1.f, 8.f);
  if (!start) return std::nullopt;
  // A target anywhere at all has a nearest mesh point; look as far as the mesh reaches.
  const float span = glm::length(boundsMax_ - boundsMin_) + glm::length(to - boundsMin_);
  // The distance to the bounds' minimum corner plus their diagonal is at least the distance to any
  // point inside them, so this limit takes in the whole mesh.
  auto end = nearestGrowing(to, 1.f, std::max(span, 1.f));
  if (!end) return std::nullopt;

  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  const dtStatus status = query_->findPath(
      static_cast<dtPolyRef>(start->first), static_cast<dtPolyRef>(end->first), &start->second.x,
      &end->second.x, filter_.get(), polys, &npolys, kMaxPathPolys);
  if (dtStatusFailed(status) || npolys == 0) return std::nullopt;

  Plan plan;
  plan.start = start->second;
  plan.startPoly = start->first;
  plan.end = end->second;
  // The second test also catches a route cut off at kMaxPathPolys, whose last polygon is not the
  // target's.
  plan.partial = dtStatusDetail(status, DT_PARTIAL_RESULT) ||
                 polys[npolys - 1] != static_cast<dtPolyRef>(end->first);
  if (plan.partial) {
    // The target's part of the mesh is out of reach: go to the closest point of the last
    // polygon the search got to.
    float closest[3];
    // Measured from the requested target and not from `end`, because `end` lies on the part that
    // was not reached.
    if (dtStatusFailed(query_->closestPointOnPoly(polys[npolys - 1], &to.x, closest, nullptr)))
      return std::nullopt;
    plan.end = vec(closest);
  }

  float corners[kMaxCorners * 3];
  int ncorners = 0;
  // Pulls a string through the chain of polygons, which leaves only the points where the route has
  // to turn.
  if (dtStatusFailed(query_->findStraightPath(&plan.start.x, &plan.end.x, polys, npolys, corners,
                                              nullptr, nullptr, &ncorners, kMaxCorners)))
    return std::nullopt;
  plan.corners.reserve(static_cast<size_t>(ncorners));
  for (int i = 0; i < ncorners; ++i) plan.corners.push_back(vec(corners + 3 * i));
  // Ensures at least one corner, which the use of back() below depends on.
  if (plan.corners.empty()) plan.corners.push_back(plan.start);
  // A path cut short by the corner buffer still ends where the agent is going.
  if (glm::length(plan.corners.back() - plan.end) > 1e-3f) plan.corners.push_back(plan.end);
  return plan;
}

// A partial route looks the same as a full one here; callers that need to tell them apart use
// plan().
std::vector<glm::vec3> NavMesh::findPath(glm::vec3 from, glm::vec3 to) const {
  auto p = plan(from, to);
  return p ? std::move(p->corners) : std::vector<glm::vec3>{};
}

std::optional<std::pair<uint64_t, glm::vec3>> NavMesh::moveAlong(uint64_t poly, glm::vec3 from,
                                                                 glm::vec3 to) const {
  // A reference from an earlier mesh can happen to pass this test in a new one, so callers must
  // also watch generation().
  if (!query_ || !mesh_->isValidPolyRef(static_cast<dtPolyRef>(poly))) return std::nullopt;
  float result[3];
  dtPolyRef visited[16];
  int nvisited = 0;
  if (dtStatusFailed(query_->moveAlongSurface(static_cast<dtPolyRef>(poly), &from.x, &to.x,
                                              filter_.get(), result, visited, &nvisited, 16)) ||
      nvisited == 0)
    return std::nullopt;
  // The last polygon visited is taken as the one the result lies in. The list has room for 16, so
  // moves should be short steps.
  const dtPolyRef reached = visited[nvisited - 1];
  float h = result[1];
  // The move itself does not follow the surface's height, so it is looked up here. If the lookup
  // fails, the height from the move is kept.
  if (dtStatusSucceed(query_->getPolyHeight(reached, result, &h))) result[1] = h;
  return std::make_pair(static_cast<uint64_t>(reached), vec(result));
}

}  // namespace hs
