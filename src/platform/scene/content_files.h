#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hs {

// What identifies one version of a content file: a file whose stamp changed is read again.
struct ContentStamp {
  uintmax_t size = 0;
  int64_t modifiedNanos = 0;
  // The file itself once links are followed: a link pointed at another file is another file.
  uint64_t device = 0, inode = 0;
  bool operator==(const ContentStamp&) const = default;
};

// Where the game's content files come from: a folder on a desktop, the application package's
// assets on a phone. Files are named content-relative ("prefabs/door.json"): a top folder, then
// plain names (content_paths.h) joined by '/'. Callers check the names; an implementation keeps
// every file inside its top folder and reads only regular files.
class ContentFiles {
 public:
  virtual ~ContentFiles() = default;

  // How messages name a file or folder: "<content folder>/prefabs/door.json".
  virtual std::string display(std::string_view relative) const = 0;

  // The stamp of a regular file, or nullopt if it is missing or not a regular file. Cheap: it
  // is asked before every use of a kept file.
  virtual std::optional<ContentStamp> stamp(std::string_view relative) const = 0;

  // Why the file does not lie inside its top folder once links are followed, or empty. The file
  // need not exist. Slower than stamp: asked when a file is new or changed.
  virtual std::string leavesItsFolder(std::string_view relative) const = 0;

  // The whole of a regular file of at most kMaxContentFileBytes, or false with `problem` saying
  // why not.
  virtual bool read(std::string_view relative, std::string& bytes, std::string& problem) const = 0;

  // Every file under `folder` (at any depth) whose name ends in `suffix`, content-relative, in
  // a stable order.
  virtual std::vector<std::string> list(std::string_view folder, std::string_view suffix) const = 0;
};

// Content in a folder of the file system.
std::shared_ptr<ContentFiles> folderContentFiles(const std::filesystem::path& root);

// Content held in memory, by content-relative name: what a build or a test serves without any
// file system. Every file's stamp is its size; nothing leaves its folder.
std::shared_ptr<ContentFiles> memoryContentFiles(std::map<std::string, std::string> files,
                                                 std::string shownAs = "memory");

}  // namespace hs
