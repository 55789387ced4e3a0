#include "platform/scene/content_paths.h"

#include <algorithm>
#include <system_error>

namespace hs {

namespace fs = std::filesystem;

namespace {

bool plainChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

bool inside(const fs::path& folder, const fs::path& candidate) {
  auto [f, c] = std::mismatch(folder.begin(), folder.end(), candidate.begin(), candidate.end());
  return f == folder.end() && c != candidate.end();
}

}  // namespace

std::string plainNameProblem(std::string_view name) {
  if (name.empty()) return "is empty";
  if (name.front() == '/') return "is an absolute path";
  size_t start = 0;
  while (true) {
    const size_t cut = name.find('/', start);
    const std::string_view part =
        name.substr(start, cut == std::string_view::npos ? cut : cut - start);
    if (part.empty()) return "has an empty folder name";
    if (!std::all_of(part.begin(), part.end(), plainChar))
      return "may hold only letters, digits, '_', '-' and '/'";
    if (cut == std::string_view::npos) return {};
    start = cut + 1;
  }
}

std::optional<ContentFile> contentFile(const fs::path& contentDir, std::string_view folder,
                                       std::string_view name, std::string& problem) {
  problem = plainNameProblem(name);
  if (!problem.empty()) return std::nullopt;
  const fs::path base = contentDir / folder;
  ContentFile file{base / (std::string(name) + ".json"), {}};
  file.display = file.path.generic_string();
  // The name is plain, but a link inside the content folder could still lead out of it.
  std::error_code ec;
  const fs::path realBase = fs::weakly_canonical(base, ec);
  const fs::path realFile = ec ? fs::path() : fs::weakly_canonical(file.path, ec);
  if (ec || !inside(realBase, realFile)) {
    problem = "does not resolve inside " + base.generic_string();
    return std::nullopt;
  }
  return file;
}

}  // namespace hs
