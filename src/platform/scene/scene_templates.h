#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/parsed_content.h"

namespace hs {

class Scene;

// A content file a reading used, as it was parsed then.
struct UsedFile {
  std::string relative;
  std::shared_ptr<const ParsedFile> file;
};

// Scenes as they last read without a problem, kept unplayed. Loading one again while every file
// it was read from is unchanged copies it: the same objects as a reading would make, without
// walking the files again.
class SceneTemplates {
 public:
  SceneTemplates();
  ~SceneTemplates();

  // Fills `into` with a copy of the kept scene `name`; false, leaving `into` alone, if none is
  // kept or one of its files has changed since (the kept copy is then let go).
  bool copyInto(std::string_view name, ParsedContent& content, Scene& into);

  // Keeps a copy of `read`, a scene that has just read cleanly from `files` and is not live.
  void keep(std::string_view name, const Scene& read, std::vector<UsedFile> files);

 private:
  struct Kept;
  std::map<std::string, std::unique_ptr<Kept>, std::less<>> kept_;
};

}  // namespace hs
