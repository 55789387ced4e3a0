// The navigation cache on any tile data, written with a header and checksum that match (as
// anyone who can write the data folder can), then loaded and walked as a scene would.
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_cache.h"
#include "platform/navigation/navmesh.h"

namespace {

// A small floor with a post in the middle: quick to build when the cache is refused.
const hs::NavGeometry& floorGeometry() {
  static const hs::NavGeometry geometry = [] {
    hs::NavGeometry g;
    g.addBox(glm::mat4(1.f), {0, -0.5f, 0}, {6, 1, 6});
    g.addBox(glm::mat4(1.f), {0, 1, 0}, {0.5f, 2, 0.5f});
    return g;
  }();
  return geometry;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hs::Log::setEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = hs::fuzz::scratchDir() / "navcache";
  hs::NavMesh mesh;
  mesh.setCacheDir(dir);
  const uint64_t hash = hs::navcache::geometryHash(floorGeometry(), mesh.settings());
  std::string problem;
  if (!hs::navcache::store(dir, hash, 0.2f, std::vector<unsigned char>(data, data + size),
                           &problem))
    return 0;
  if (mesh.build(floorGeometry())) {
    mesh.findPath({-2, 0, -2}, {2, 0, 2});
    mesh.nearestPoint({1, 0, 1});
    if (auto plan = mesh.plan({-2, 0, 2}, {2, 0, -2}))
      mesh.moveAlong(plan->startPoly, plan->start, plan->end);
  }
  hs::Log::drain();
  return 0;
}
