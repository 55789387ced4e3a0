#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hs {

struct NavGeometry;
struct NavBuildSettings;

// Built navigation meshes on disk, one file per geometry hash. A file that is short, foreign or
// damaged reads as a miss with a reason, and so does one whose tile data would lead Detour outside
// it (whatever its checksum says); a write goes to a temporary file first, so a crash
// mid-write never leaves a damaged mesh under the real name.
namespace navcache {

// FNV-1a over the vertices, the triangles, the build settings and the data format versions.
uint64_t geometryHash(const NavGeometry& geometry, const NavBuildSettings& settings);
std::filesystem::path fileFor(const std::filesystem::path& dir, uint64_t hash);

struct Entry {
  std::vector<unsigned char> data;  // Detour tile data
  float cellSize = 0;
};
// Nothing and an empty `problem` if there is no file; nothing and a reason if it is unusable.
std::optional<Entry> load(const std::filesystem::path& dir, uint64_t hash, std::string* problem);
bool store(const std::filesystem::path& dir, uint64_t hash, float cellSize,
           const std::vector<unsigned char>& data, std::string* problem);

}  // namespace navcache
}  // namespace hs
