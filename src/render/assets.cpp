#include "render/assets.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/scene/content_paths.h"

namespace hs::render {

namespace fs = std::filesystem;

std::optional<fs::path> findAsset(const fs::path& contentDir, std::string_view name,
                                  std::initializer_list<std::string_view> extensions) {
  if (!plainNameProblem(name).empty()) return std::nullopt;
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(contentDir, ec);
  if (ec) return std::nullopt;
  for (std::string_view extension : extensions) {
    const fs::path file = contentDir / (std::string(name) + std::string(extension));
    if (!fs::is_regular_file(file, ec)) continue;
    const fs::path real = fs::weakly_canonical(file, ec);
    if (ec) continue;
    auto [r, f] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (r == root.end() && f != real.end()) return file;
  }
  return std::nullopt;
}

}  // namespace hs::render
