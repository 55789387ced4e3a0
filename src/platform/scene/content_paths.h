#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hs {

// Content names other content files by plain relative names: segments of letters, digits, '_'
// and '-' joined by '/'. Nothing else reaches the file system, so a scene file can never point
// the game at a file outside its content folder.

// Why `name` is not a plain name, or empty if it is one.
std::string plainNameProblem(std::string_view name);

struct ContentFile {
  std::filesystem::path path;  // where to open it
  std::string display;         // how messages name it: <contentDir>/<folder>/<name>.json
};

// <contentDir>/<folder>/<name>.json for a plain name, provided it still lies inside that folder
// once links are followed. The file need not exist. On refusal, `problem` says why.
std::optional<ContentFile> contentFile(const std::filesystem::path& contentDir,
                                       std::string_view folder, std::string_view name,
                                       std::string& problem);

// Why `file` is not inside `folder` once links are followed (either may be a link), or empty.
// The file need not exist.
std::string resolvesOutside(const std::filesystem::path& folder, const std::filesystem::path& file);

// The largest content text file read: far beyond any hand-written file.
inline constexpr uintmax_t kMaxContentFileBytes = uintmax_t(64) << 20;

// The whole of a regular file. Refuses what is missing, not a regular file (a device, a pipe)
// or larger than kMaxContentFileBytes, with `problem` saying why.
bool readContentText(const std::filesystem::path& file, std::string& text, std::string& problem);

}  // namespace hs
