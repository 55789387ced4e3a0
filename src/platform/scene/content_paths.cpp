/*
 * Turns a name written in content into a file path and reads such files whole. The name is first
 * checked as text, so '..', a backslash or a drive letter is refused before the disk is touched;
 * then the path is resolved with links followed and compared with its folder. The checks of names
 * and folders word a failure as the end of a sentence, to which the caller puts the subject.
 */
#include "platform/scene/content_paths.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <system_error>

namespace hs {

namespace fs = std::filesystem;

namespace {

bool plainChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// Compares whole path components, so 'levels2' is not taken for something in 'levels'. The folder
// itself does not count as inside: at least one component must be left over.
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
    // Covers 'a//b' and a trailing slash: for 'a/' the next start is 2, the end of the string, and
    // the last part comes out empty.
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
  problem = resolvesOutside(base, file.path);
  if (!problem.empty()) return std::nullopt;
  return file;
}

std::string resolvesOutside(const fs::path& folder, const fs::path& file) {
  std::error_code ec;
  const fs::path realFolder = fs::weakly_canonical(folder, ec);
  // Skipped after a failure, since a second call that succeeds would clear ec and hide it.
  const fs::path realFile = ec ? fs::path() : fs::weakly_canonical(file, ec);
  if (ec || !inside(realFolder, realFile))
    return "does not resolve inside " + folder.generic_string();
  return {};
}

bool readContentText(const fs::path& file, std::string& text, std::string& problem) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (ec || !fs::exists(status)) {
    problem = "cannot read the file: it does not exist";
    return false;
  }
  // A device or a pipe may never end, and reading it would hang the game.
  if (!fs::is_regular_file(status)) {
    problem = "cannot read the file: it is not a regular file";
    return false;
  }
  const uintmax_t size = fs::file_size(file, ec);
  if (ec || size > kMaxContentFileBytes) {
    problem = ec ? "cannot read the file: " + ec.message()
                 : fmt::format("cannot read the file: it is larger than {} MiB",
                               kMaxContentFileBytes >> 20);
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  // A file that shrinks before the read ends comes up short and fails below; an empty file reads
  // as zero bytes and succeeds.
  text.assign(static_cast<size_t>(size), '\0');
  if (!in || !in.read(text.data(), static_cast<std::streamsize>(size))) {
    problem = "cannot read the file";
    return false;
  }
  return true;
}

}  // namespace hs
