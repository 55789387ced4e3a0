/*
 * Builds a text line for each object from its path, tag, active flag and pose, then appends each
 * component's type name and field dump. PathsIn is passed to the field dump and decides how object
 * references are spelled there.
 */
#include "support/scene_dump.h"

#include <fmt/format.h>

#include "platform/core/reflect.h"
#include "platform/scene/scene.h"

namespace hs::testing {
namespace {

class PathsIn final : public RefContext {
 public:
  explicit PathsIn(const Scene& scene) : scene_(scene) {}
  json write(const SceneObject* target) const override {
    // An empty reference becomes JSON null, so it cannot be mistaken for a path.
    if (!target) return nullptr;
    return (&target->scene() == &scene_ ? "" : "OUTSIDE ") + target->path();
  }
  // References are only written here, so reading one reports failure and leaves the target
  // untouched.
  bool read(const json&, SceneObject*&, Diagnostics&) const override { return false; }

 private:
  const Scene& scene_;
};

std::string pose(const Transform& t) {
  const glm::vec3 p = t.localPosition(), s = t.localScale();
  const glm::quat r = t.localRotation();
  return fmt::format("({} {} {}) ({} {} {} {}) ({} {} {})", p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x,
                     s.y, s.z);
}

}  // namespace

std::vector<std::string> describeScene(const Scene& scene) {
  const PathsIn refs(scene);
  std::vector<std::string> lines;
  for (const auto& o : scene.objects()) {
    std::string line = fmt::format("{} [{}] {} {}", o->path(), o->tag(),
                                   o->activeSelf() ? "on" : "off", pose(o->transform()));
    for (const auto& c : o->components())
      line += " " + c->type().name + dumpFields(*c, refs).dump();
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace hs::testing
