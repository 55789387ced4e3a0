#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hs::render {

// Content files read through SDL_RWops. On a phone the content is the application package's
// assets, which SDL opens by their path inside the assets folder (the root is then empty); on a
// desktop the same calls open files under a folder. Files are named content-relative
// ("prefabs/door.json"): segments of letters, digits, '_', '-' and '.' joined by '/', never "."
// or "..", so nothing outside the content is ever opened.
//
// A package's assets cannot be listed through SDL: the build writes the content's file names,
// one a line, to kIndexFile when it copies the assets, and list() reads that.
class RWopsContent {
 public:
  static constexpr std::string_view kIndexFile = "content-index.txt";

  // `root` is joined before every name: a folder ending in '/' on a desktop, empty for assets.
  explicit RWopsContent(std::string root) : root_(std::move(root)) {}

  // The whole file, of at most kMaxContentFileBytes; false with `problem` saying why not.
  bool read(std::string_view relative, std::string& bytes, std::string& problem) const;
  // The file's size, or nullopt when it cannot be opened. Packaged files never change, so the
  // size stands for the file's version.
  std::optional<uintmax_t> size(std::string_view relative) const;
  // The indexed files under `folder` (at any depth) whose names end in `suffix`, in the index's
  // order. Empty where there is no index.
  std::vector<std::string> list(std::string_view folder, std::string_view suffix) const;

 private:
  std::string root_;
};

// Why `relative` is not a content-relative file name, or empty.
std::string relativeNameProblem(std::string_view relative);

}  // namespace hs::render
