/*
 * Saves built navigation meshes and reads them back, keyed by a hash of all that shaped them. A
 * changed scene, setting or format gives another hash and so another file name, which reads as a
 * plain miss. A file is a fixed header followed by the tile data; load checks the header, then the
 * length, the checksum and the tile structure before it hands anything out.
 */
#include "platform/navigation/nav_cache.h"

#include <DetourNavMesh.h>
#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/navigation/nav_tile_check.h"
#include "platform/navigation/navmesh.h"

namespace hs::navcache {
namespace {

namespace fs = std::filesystem;

// Eight characters with no terminator, so it is compared by size and not as a string.
constexpr char kMagic[8] = {'H', 'S', 'N', 'A', 'V', 'M', 'S', 'H'};
// Bump when the build pipeline changes what it makes from the same geometry.
constexpr uint32_t kFormat = 1;
// Far more than any scene's mesh; a bigger length is a damaged file.
constexpr uint64_t kMaxData = 512ull << 20;

// Written and read as raw memory, so field order and sizes are the file format; a change here
// needs a new kFormat. The reserved field fills the struct to a multiple of eight bytes.
struct Header {
  char magic[8];
  uint32_t format;
  uint32_t detourVersion;
  uint64_t hash;
  uint64_t size;
  uint64_t checksum;
  float cellSize;
  uint32_t reserved;
};

class Fnv {
 public:
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h_ ^= b[i];
      h_ *= 1099511628211ull;
    }
  }
  // Hashes the object's raw bytes, so pass only types without padding.
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
  uint64_t result() const { return h_; }

 private:
  uint64_t h_ = 1469598103934665603ull;
};

uint64_t checksumOf(const std::vector<unsigned char>& data) {
  Fnv f;
  f.bytes(data.data(), data.size());
  return f.result();
}

}  // namespace

uint64_t geometryHash(const NavGeometry& geometry, const NavBuildSettings& s) {
  Fnv f;
  f.value(kFormat);
  f.value(static_cast<uint32_t>(DT_NAVMESH_VERSION));
  for (float v :
       {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope})
    f.value(v);
  // The counts go in ahead of the data, so that vertex bytes cannot pass for triangle bytes in
  // another split.
  f.value(static_cast<uint64_t>(geometry.vertices.size()));
  for (const auto& v : geometry.vertices) {
    f.value(v.x);
    f.value(v.y);
    f.value(v.z);
  }
  f.value(static_cast<uint64_t>(geometry.triangles.size()));
  f.bytes(geometry.triangles.data(), geometry.triangles.size() * sizeof(int));
  return f.result();
}

// The hash is padded to 16 hex digits: 255 gives 00000000000000ff.navmesh.
fs::path fileFor(const fs::path& dir, uint64_t hash) {
  return dir / fmt::format("{:016x}.navmesh", hash);
}

std::optional<Entry> load(const fs::path& dir, uint64_t hash, std::string* problem) {
  problem->clear();
  const fs::path file = fileFor(dir, hash);
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  Header h{};
  if (!in || !in.read(reinterpret_cast<char*>(&h), sizeof h)) {
    *problem = "cannot be read or is too short";
    return std::nullopt;
  }
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
    *problem = "is not a navigation cache file";
    return std::nullopt;
  }
  // The hash is compared although it is in the name, which catches a file that was renamed or
  // copied.
  if (h.format != kFormat || h.detourVersion != static_cast<uint32_t>(DT_NAVMESH_VERSION) ||
      h.hash != hash) {
    *problem = "was written for other data";
    return std::nullopt;
  }
  // Checked before the resize below, so a damaged length cannot ask for a huge allocation.
  if (h.size == 0 || h.size > kMaxData) {
    *problem = "is damaged (bad length)";
    return std::nullopt;
  }
  Entry entry;
  entry.data.resize(h.size);
  if (!in.read(reinterpret_cast<char*>(entry.data.data()), static_cast<std::streamsize>(h.size))) {
    *problem = "is truncated";
    return std::nullopt;
  }
  if (checksumOf(entry.data) != h.checksum) {
    *problem = "is damaged (checksum)";
    return std::nullopt;
  }
  // The checksum covers only the tile data, so this header field needs its own check.
  if (!std::isfinite(h.cellSize) || h.cellSize <= 0.f) {
    *problem = "is damaged (bad cell size)";
    return std::nullopt;
  }
  // The checksum only catches accidents: a file anyone can write is checked like any input.
  if (std::string bad = tileDataProblem(entry.data.data(), entry.data.size()); !bad.empty()) {
    *problem = "is damaged (" + bad + ")";
    return std::nullopt;
  }
  entry.cellSize = h.cellSize;
  return entry;
}

// Returns true only once the finished file stands under its final name; on a failed write or
// rename the temporary file is removed.
bool store(const fs::path& dir, uint64_t hash, float cellSize,
           const std::vector<unsigned char>& data, std::string* problem) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    *problem = ec.message();
    return false;
  }
  const fs::path file = fileFor(dir, hash);
  fs::path temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.detourVersion = static_cast<uint32_t>(DT_NAVMESH_VERSION);
    h.hash = hash;
    h.size = data.size();
    h.checksum = checksumOf(data);
    h.cellSize = cellSize;
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    // Pushes buffered bytes out now, so that a full disk shows in the check below. The enclosing
    // block then closes the file before it is renamed.
    out.flush();
    if (!out) {
      *problem = "cannot write " + temp.string();
      out.close();
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, file, ec);
  // The reason is copied out first, because the removal reuses ec.
  if (ec) {
    *problem = ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace hs::navcache
