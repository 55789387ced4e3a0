#include "platform/scene/scene_templates.h"

#include "platform/scene/copy.h"
#include "platform/scene/scene.h"

namespace hs {

struct SceneTemplates::Kept {
  Scene scene;
  std::vector<UsedFile> files;
};

SceneTemplates::SceneTemplates() = default;
SceneTemplates::~SceneTemplates() = default;

namespace {

// Whether every file is still the one the kept copy was read from: the same check a reading
// makes (size and time on disk, the file inside its folder), without parsing anything.
bool unchanged(const std::vector<UsedFile>& files, ParsedContent& content) {
  for (const UsedFile& used : files) {
    const ParsedContent::Opened now = content.open(used.relative);
    if (now.status != ParsedContent::Opened::Status::Parsed || now.file != used.file) return false;
  }
  return true;
}

}  // namespace

bool SceneTemplates::copyInto(std::string_view name, ParsedContent& content, Scene& into) {
  auto it = kept_.find(name);
  if (it == kept_.end()) return false;
  if (!unchanged(it->second->files, content)) {
    kept_.erase(it);
    return false;
  }
  into.setSourceFile(it->second->scene.sourceFile());
  copySceneObjects(it->second->scene, into);
  return true;
}

void SceneTemplates::keep(std::string_view name, const Scene& read, std::vector<UsedFile> files) {
  auto kept = std::unique_ptr<Kept>(new Kept{Scene(read.name()), std::move(files)});
  kept->scene.setSourceFile(read.sourceFile());
  copySceneObjects(read, kept->scene);
  kept_[std::string(name)] = std::move(kept);
}

}  // namespace hs
