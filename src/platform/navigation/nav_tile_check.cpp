#include "platform/navigation/nav_tile_check.h"

#include <DetourNavMesh.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace hs::navcache {
namespace {

// Detour lays a tile out as its header and then each array, each padded to four bytes.
constexpr uint64_t align4(uint64_t n) {
  return (n + 3) & ~uint64_t{3};
}

bool finite(const float* v, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// Copies the array that starts `offset` bytes into the tile; the tile's bytes need not be
// aligned for the element type.
template <class T>
std::vector<T> arrayAt(const unsigned char* data, uint64_t offset, int count) {
  std::vector<T> out(static_cast<size_t>(count));
  if (count > 0) std::memcpy(out.data(), data + offset, sizeof(T) * out.size());
  return out;
}

struct Layout {
  uint64_t verts, polys, links, detailMeshes, detailVerts, detailTris, bvNodes, offMesh, end;
};

Layout layoutOf(const dtMeshHeader& h) {
  Layout l{};
  l.verts = align4(sizeof(dtMeshHeader));
  l.polys = l.verts + align4(uint64_t{12} * static_cast<uint64_t>(h.vertCount));
  l.links = l.polys + align4(sizeof(dtPoly) * static_cast<uint64_t>(h.polyCount));
  l.detailMeshes = l.links + align4(sizeof(dtLink) * static_cast<uint64_t>(h.maxLinkCount));
  l.detailVerts =
      l.detailMeshes + align4(sizeof(dtPolyDetail) * static_cast<uint64_t>(h.detailMeshCount));
  l.detailTris = l.detailVerts + align4(uint64_t{12} * static_cast<uint64_t>(h.detailVertCount));
  l.bvNodes = l.detailTris + align4(uint64_t{4} * static_cast<uint64_t>(h.detailTriCount));
  l.offMesh = l.bvNodes + align4(sizeof(dtBVNode) * static_cast<uint64_t>(h.bvNodeCount));
  l.end =
      l.offMesh + align4(sizeof(dtOffMeshConnection) * static_cast<uint64_t>(h.offMeshConCount));
  return l;
}

std::string headerProblem(const dtMeshHeader& h) {
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
    return "not Detour tile data of this version";
  if (h.x != 0 || h.y != 0 || h.layer != 0) return "not the single tile this game builds";
  // Polygon references hold the polygon index in at most 22 bits.
  constexpr int kMaxCount = 1 << 22;
  for (const int count : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount})
    if (count < 0 || count > kMaxCount) return "a count out of range";
  if (h.polyCount == 0 || h.vertCount < 3) return "no polygons";
  // Detour chains the links into a free list and writes its last entry unchecked.
  if (h.maxLinkCount == 0) return "no room for links";
  // The game builds no off-mesh links, so every polygon is ground with a detail mesh.
  if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount) return "off-mesh links";
  if (h.detailMeshCount != h.polyCount) return "detail meshes disagree with the polygons";
  if (!finite(h.bmin, 3) || !finite(h.bmax, 3) || !std::isfinite(h.walkableHeight) ||
      !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb))
    return "bounds that are not numbers";
  for (int i = 0; i < 3; ++i)
    if (!(h.bmin[i] < h.bmax[i])) return "empty or inverted bounds";
  if (!std::isfinite(h.bvQuantFactor) || h.bvQuantFactor <= 0.f) return "a bad quantisation";
  return {};
}

std::string polygonProblem(const dtMeshHeader& h, const std::vector<dtPoly>& polys) {
  for (size_t p = 0; p < polys.size(); ++p) {
    const dtPoly& poly = polys[p];
    if (poly.getType() != DT_POLYTYPE_GROUND) return fmt::format("polygon {} is not ground", p);
    if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON)
      return fmt::format("polygon {} has {} corners", p, poly.vertCount);
    for (int k = 0; k < poly.vertCount; ++k) {
      if (poly.verts[k] >= h.vertCount) return fmt::format("polygon {} names a missing vertex", p);
      // A neighbour is an index plus one; the flag marks a tile edge, which has none.
      const unsigned short nei = poly.neis[k];
      if (nei != 0 && !(nei & DT_EXT_LINK) && nei > h.polyCount)
        return fmt::format("polygon {} names a missing neighbour", p);
    }
  }
  return {};
}

std::string detailProblem(const dtMeshHeader& h, const std::vector<dtPoly>& polys,
                          const std::vector<dtPolyDetail>& details,
                          const std::vector<unsigned char>& tris) {
  for (size_t p = 0; p < details.size(); ++p) {
    const dtPolyDetail& d = details[p];
    if (uint64_t{d.vertBase} + d.vertCount > static_cast<uint64_t>(h.detailVertCount) ||
        uint64_t{d.triBase} + d.triCount > static_cast<uint64_t>(h.detailTriCount))
      return fmt::format("detail mesh {} reaches past its arrays", p);
    // Detour's nearest-point search takes a triangle of every polygon for granted.
    if (d.triCount == 0) return fmt::format("detail mesh {} has no triangles", p);
    // A triangle corner is a polygon vertex, or past those one of the detail mesh's own.
    const unsigned corners = polys[p].vertCount + d.vertCount;
    for (unsigned t = 0; t < d.triCount; ++t)
      for (int k = 0; k < 3; ++k)
        if (tris[(size_t{d.triBase} + t) * 4 + static_cast<size_t>(k)] >= corners)
          return fmt::format("detail mesh {} names a missing corner", p);
  }
  return {};
}

std::string bvTreeProblem(const dtMeshHeader& h, const std::vector<dtBVNode>& nodes) {
  const int64_t count = static_cast<int64_t>(nodes.size());
  for (int64_t n = 0; n < count; ++n) {
    const int i = nodes[static_cast<size_t>(n)].i;
    // A leaf names a polygon; an inner node says how far on its subtree ends.
    if (i >= 0 ? i >= h.polyCount : n - static_cast<int64_t>(i) > count)
      return fmt::format("search tree node {} points outside the tile", n);
  }
  return {};
}

}  // namespace

std::string tileDataProblem(const unsigned char* data, size_t size) {
  if (size < sizeof(dtMeshHeader)) return "shorter than a tile header";
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof h);
  if (std::string problem = headerProblem(h); !problem.empty()) return problem;
  const Layout at = layoutOf(h);
  if (at.end != size) return fmt::format("its counts make {} bytes but it holds {}", at.end, size);

  const auto verts = arrayAt<float>(data, at.verts, h.vertCount * 3);
  const auto detailVerts = arrayAt<float>(data, at.detailVerts, h.detailVertCount * 3);
  if (!finite(verts.data(), verts.size()) || !finite(detailVerts.data(), detailVerts.size()))
    return "vertices that are not numbers";
  const auto polys = arrayAt<dtPoly>(data, at.polys, h.polyCount);
  if (std::string problem = polygonProblem(h, polys); !problem.empty()) return problem;
  const auto details = arrayAt<dtPolyDetail>(data, at.detailMeshes, h.detailMeshCount);
  const auto tris = arrayAt<unsigned char>(data, at.detailTris, h.detailTriCount * 4);
  if (std::string problem = detailProblem(h, polys, details, tris); !problem.empty())
    return problem;
  return bvTreeProblem(h, arrayAt<dtBVNode>(data, at.bvNodes, h.bvNodeCount));
}

}  // namespace hs::navcache
