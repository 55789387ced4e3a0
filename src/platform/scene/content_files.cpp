/*
 * Serves content files by relative name from one of two sources behind the same interface: a
 * folder on disk or a map in memory. Callers get either through a factory function and see only
 * ContentFiles. Neither source caches; a caller compares stamps to learn whether a file it kept
 * must be read again. Names are joined to the root unchecked, so callers have to check them first.
 */
#include "platform/scene/content_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "platform/scene/content_paths.h"

namespace hs {

namespace fs = std::filesystem;

namespace {

// "prefabs/door.json" gives "prefabs". Without a slash, find returns npos and the whole name comes
// back. The view points into the caller's string.
std::string_view topFolderOf(std::string_view relative) {
  return relative.substr(0, relative.find('/'));
}

class FolderContentFiles final : public ContentFiles {
 public:
  explicit FolderContentFiles(fs::path root) : root_(std::move(root)) {}

  std::string display(std::string_view relative) const override {
    return pathOf(relative).generic_string();
  }

  std::optional<ContentStamp> stamp(std::string_view relative) const override {
    struct stat info {};
    // stat follows links, so the device and inode are those of the target and a link pointed
    // elsewhere changes the stamp. Directories give nullopt, like missing files.
    if (::stat(pathOf(relative).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // Seconds are widened to 64 bits before multiplying: 5 s and 250 ns become 5000000250.
    return ContentStamp{
        static_cast<uintmax_t>(info.st_size),
        static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
        static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  }

  std::string leavesItsFolder(std::string_view relative) const override {
    return resolvesOutside(pathOf(topFolderOf(relative)), pathOf(relative));
  }

  bool read(std::string_view relative, std::string& bytes, std::string& problem) const override {
    return readContentText(pathOf(relative), bytes, problem);
  }

  // Uses the error_code forms throughout, so a missing folder gives an empty list and an error on
  // the way ends the walk with the names found so far, without throwing.
  std::vector<std::string> list(std::string_view folder, std::string_view suffix) const override {
    std::vector<std::string> names;
    const fs::path base = pathOf(folder);
    std::error_code ec;
    if (!fs::is_directory(base, ec)) return names;
    for (auto it = fs::recursive_directory_iterator(base, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      // Worked out from the path text alone, giving names such as "prefabs/door.json" that the
      // other methods accept.
      std::string name = it->path().lexically_relative(root_).generic_string();
      if (name.ends_with(suffix)) names.push_back(std::move(name));
    }
    // The file system lists entries in no fixed order; sorting makes the result stable.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path pathOf(std::string_view relative) const { return root_ / relative; }

  fs::path root_;
};

class MemoryContentFiles final : public ContentFiles {
 public:
  MemoryContentFiles(std::map<std::string, std::string> files, std::string shownAs)
      : files_(std::move(files)), shownAs_(std::move(shownAs)) {}

  std::string display(std::string_view relative) const override {
    return shownAs_ + "/" + std::string(relative);
  }

  std::optional<ContentStamp> stamp(std::string_view relative) const override {
    const auto it = files_.find(std::string(relative));
    if (it == files_.end()) return std::nullopt;
    // Only the size tells versions apart here: new contents of equal length would have an equal
    // stamp.
    return ContentStamp{it->second.size(), 0, 0, 0};
  }

  std::string leavesItsFolder(std::string_view) const override { return {}; }

  bool read(std::string_view relative, std::string& bytes, std::string& problem) const override {
    const auto it = files_.find(std::string(relative));
    // On failure bytes is left as it was and only problem is set.
    if (it == files_.end()) {
      problem = "cannot read the file: it does not exist";
      return false;
    }
    bytes = it->second;
    return true;
  }

  std::vector<std::string> list(std::string_view folder, std::string_view suffix) const override {
    std::vector<std::string> names;
    // The slash keeps "prefabs" from matching a name like "prefabs_old/door.json".
    const std::string prefix = std::string(folder) + "/";
    for (const auto& [name, bytes] : files_)
      if (name.starts_with(prefix) && name.ends_with(suffix)) names.push_back(name);
    // No sort is needed, as the map already walks its names in order.
    return names;
  }

 private:
  std::map<std::string, std::string> files_;
  std::string shownAs_;
};

}  // namespace

std::shared_ptr<ContentFiles> folderContentFiles(const fs::path& root) {
  return std::make_shared<FolderContentFiles>(root);
}

std::shared_ptr<ContentFiles> memoryContentFiles(std::map<std::string, std::string> files,
                                                 std::string shownAs) {
  return std::make_shared<MemoryContentFiles>(std::move(files), std::move(shownAs));
}

}  // namespace hs
