/*
 * Opens content files by joining root_ to a checked relative name, and reads, measures or lists
 * them. read and size run relativeNameProblem before the join, so a refused name never reaches
 * SDL. list gets its lines by reading the index through read, then puts each one through the same
 * check. A file is opened and closed within one call.
 */
#include "render/rwops_content.h"

#include <SDL2/SDL.h>

#include <memory>
#include <sstream>

#include "platform/scene/content_paths.h"

namespace hs::render {

namespace {

struct CloseRWops {
  void operator()(SDL_RWops* file) const { SDL_RWclose(file); }
};
using RWops = std::unique_ptr<SDL_RWops, CloseRWops>;

bool allowedCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

}  // namespace

std::string relativeNameProblem(std::string_view relative) {
  if (relative.empty()) return "an empty file name";
  size_t begin = 0;
  // The bound includes the size itself so that a trailing slash is caught: "a/" has size 2, the
  // second pass starts at 2, and its empty segment refuses the name. After the last segment begin
  // is size + 1, which ends the loop.
  while (begin <= relative.size()) {
    const size_t end = std::min(relative.find('/', begin), relative.size());
    const std::string_view segment = relative.substr(begin, end - begin);
    if (segment.empty() || segment == "." || segment == "..")
      return "\"" + std::string(relative) + "\" is not a plain relative name";
    for (const char c : segment)
      if (!allowedCharacter(c))
        return "\"" + std::string(relative) + "\" has a character content names do not use";
    begin = end + 1;
  }
  return {};
}

bool RWopsContent::read(std::string_view relative, std::string& bytes, std::string& problem) const {
  if (problem = relativeNameProblem(relative); !problem.empty()) return false;
  const std::string name = root_ + std::string(relative);
  const RWops file(SDL_RWFromFile(name.c_str(), "rb"));
  if (!file) {
    problem = "cannot open " + name + ": " + SDL_GetError();
    return false;
  }
  // A size below zero is a stream that cannot tell (a pipe, a device): not a content file.
  const Sint64 size = SDL_RWsize(file.get());
  if (size < 0 || uintmax_t(size) > kMaxContentFileBytes) {
    problem = name + (size < 0 ? " is not a regular file" : " is too large to be content");
    return false;
  }
  bytes.resize(size_t(size));
  // An empty file skips the read and succeeds. A short read fails with bytes already resized, so
  // only the return value tells whether they count.
  if (size > 0 && SDL_RWread(file.get(), bytes.data(), 1, bytes.size()) != bytes.size()) {
    problem = "cannot read " + name + ": " + SDL_GetError();
    return false;
  }
  return true;
}

std::optional<uintmax_t> RWopsContent::size(std::string_view relative) const {
  if (!relativeNameProblem(relative).empty()) return std::nullopt;
  const std::string name = root_ + std::string(relative);
  const RWops file(SDL_RWFromFile(name.c_str(), "rb"));
  if (!file) return std::nullopt;
  const Sint64 size = SDL_RWsize(file.get());
  if (size < 0) return std::nullopt;
  return uintmax_t(size);
}

std::vector<std::string> RWopsContent::list(std::string_view folder,
                                            std::string_view suffix) const {
  std::string index, problem;
  std::vector<std::string> found;
  if (!read(kIndexFile, index, problem)) return found;
  // The slash keeps the folder "prefabs" from matching "prefabs2/door.json".
  const std::string prefix = std::string(folder) + "/";
  std::istringstream lines(index);
  for (std::string line; std::getline(lines, line);) {
    // getline leaves the '\r' of a CRLF index, which the name check below would refuse, dropping
    // the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line the index should not hold names nothing that can be opened.
    if (!relativeNameProblem(line).empty()) continue;
    if (line.starts_with(prefix) && line.ends_with(suffix)) found.push_back(line);
  }
  return found;
}

}  // namespace hs::render
