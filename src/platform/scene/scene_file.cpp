/*
 * Builds scene objects from JSON scene, prefab and level files and reports what is wrong with
 * them. A Reading makes the whole tree first and queues field values and overrides; finish() then
 * applies the queue and checks the result, and flushInto hands the errors to the caller. Until
 * finish() has run, ok() knows nothing of the fields. The readers installed in an engine share one
 * ParsedContent and one set of templates between loads, while readSceneFile, readPrefab and
 * validateContent each start with an empty ParsedContent.
 */
#include "platform/scene/scene_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/json_text.h"
#include "platform/core/reflect.h"
#include "platform/core/transform.h"
#include "platform/scene/content_paths.h"
#include "platform/scene/parsed_content.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_templates.h"
#include "platform/ui/widgets.h"

namespace hs {

namespace fs = std::filesystem;

namespace {

// Key order matters: objects and components are made, and fields applied, in file order.
using ojson = nlohmann::ordered_json;

// What a component entry may hold. Another key is reported by checkKeys, but the component is
// still made.
constexpr std::string_view kComponentKeys[] = {"type", "enabled", "fields"};

// Counts the lists of entries being built, not objects. The scene's own list is the first and the
// 65th nested one is refused; an include adds a list although its objects go under the same
// parent.
constexpr int kMaxObjectDepth = 64;

std::string kindOf(const ojson& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return "bool";
  if (v.is_number_integer()) return "int";
  if (v.is_number()) return "float";
  if (v.is_string()) return "string";
  if (v.is_array()) return "array";
  return "object";
}

std::string expected(std::string_view what, const ojson& found) {
  return "expected " + std::string(what) + ", found " + kindOf(found);
}

std::string inQuotes(std::string_view s) {
  return fmt::format("'{}'", s);
}

// The objects among `candidates` and their descendants that a relative path names.
std::vector<SceneObject*> walk(std::vector<SceneObject*> candidates, std::string_view path) {
  // For "A/B" the first pass keeps the candidates named A and puts their children in their place;
  // the second keeps those named B and returns them. Objects that share a name are all followed,
  // so the result can hold several, and callers that need one object must check the count.
  size_t start = 0;
  while (true) {
    const size_t cut = path.find('/', start);
    const std::string_view part =
        path.substr(start, cut == std::string_view::npos ? cut : cut - start);
    std::vector<SceneObject*> matched;
    for (SceneObject* o : candidates)
      if (o->name() == part) matched.push_back(o);
    if (cut == std::string_view::npos) return matched;
    candidates.clear();
    for (SceneObject* o : matched)
      for (Transform* child : o->transform().children()) candidates.push_back(&child->object());
    start = cut + 1;
  }
}

std::vector<SceneObject*> childrenOf(const SceneObject& o) {
  std::vector<SceneObject*> result;
  for (Transform* child : o.transform().children()) result.push_back(&child->object());
  return result;
}

// References as content writes them: object paths from the scene root, or, inside a prefab
// file, from the prefab's root ("." is the root itself).
class FileRefs final : public RefContext {
 public:
  FileRefs(const std::vector<SceneObject*>& sceneRoots, SceneObject* base)
      : roots_(sceneRoots), base_(base) {}

  json write(const SceneObject* target) const override {
    if (!target) return nullptr;
    if (!base_) return target->path();
    if (target == base_) return ".";
    // Built from the target upwards: for an object Hand under Arm under the prefab root, it starts
    // as "Hand", becomes "Arm/Hand", and is returned when the next parent is the root, whose own
    // name is left out.
    std::string relative = target->name();
    for (const SceneObject* o = target->parent(); o; o = o->parent()) {
      if (o == base_) return relative;
      relative = o->name() + "/" + relative;
    }
    // The target is not under the prefab root, so its path from the scene root is the one left to
    // give.
    return target->path();
  }

  bool read(const json& value, SceneObject*& out, Diagnostics& d) const override {
    // Cleared first, so a reference that fails to read ends up null and does not keep an earlier
    // target.
    out = nullptr;
    if (value.is_null()) return true;
    if (!value.is_string()) {
      d.error("expected object path or null, found " + kindOf(ojson(value)));
      return false;
    }
    const std::string path = value.get<std::string>();
    std::vector<SceneObject*> found;
    if (base_ && path == ".")
      found.push_back(base_);
    else if (base_)
      found = walk(childrenOf(*base_), path);
    else
      found = walk(roots_, path);
    // A path has to name exactly one object. With two matches, taking the first would make the
    // reference depend on the order of siblings.
    if (found.size() == 1) {
      out = found.front();
      return true;
    }
    if (found.empty())
      d.error("dangling reference " + inQuotes(path) +
              (base_ ? " (paths in a prefab start at its root)" : ""));
    else
      d.error("ambiguous reference " + inQuotes(path) + ": " + std::to_string(found.size()) +
              " objects have this path");
    return false;
  }

 private:
  // Held by reference and not copied: the list must outlive this object.
  const std::vector<SceneObject*>& roots_;
  SceneObject* base_;
};

// Gives Ctx::file something to point at when no file named the entry, so messages can dereference
// it without a null test.
const std::string kNoFile;

// Where entries being read were written, and where their references start.
struct Ctx {
  const std::string* file = &kNoFile;  // as messages name it; kept by the reading
  SceneObject* refBase = nullptr;      // the prefab root, or nullptr for the scene root
  const ParsedFile* source = nullptr;  // the file the entries are in
};

// The keys of an object or prefab instance entry, found in one pass: a scene has thousands of
// entries, and looking each key up on its own walks the entry again every time.
struct EntryKeys {
  const ojson *prefab = nullptr, *name = nullptr, *tag = nullptr, *active = nullptr;
  const ojson *position = nullptr, *rotation = nullptr, *scale = nullptr;
  const ojson *components = nullptr, *children = nullptr, *overrides = nullptr;
  std::vector<std::string> unknown;  // in file order

  // The slots point into `spec`, which must outlive them. A key that belongs to the other sort of
  // entry counts as unknown: "overrides" on a plain object, or "components" on an instance. A
  // prefab file's root is read as a plain object, so a "prefab" key there is reported and not
  // expanded.
  EntryKeys(const ojson& spec, bool instance) {
    for (const auto& [key, value] : spec.items()) {
      if (const ojson** slot = slotFor(key, instance))
        *slot = &value;
      else
        unknown.push_back(key);
    }
  }

 private:
  const ojson** slotFor(std::string_view key, bool instance) {
    if (key == "name") return &name;
    if (key == "tag") return &tag;
    if (key == "active") return &active;
    if (key == "position") return &position;
    if (key == "rotation") return &rotation;
    if (key == "scale") return &scale;
    if (key == "children") return &children;
    if (instance && key == "prefab") return &prefab;
    if (instance && key == "overrides") return &overrides;
    if (!instance && key == "components") return &components;
    return nullptr;
  }
};

// One read of a scene or prefab: pass one makes every object and component in file order,
// pass two applies fields and overrides (so references may point forward), then the widget
// bindings are checked against what was made.
class Reading {
 public:
  Reading(ParsedContent& content, Scene& into) : content_(content), into_(into) {}

  // A scene file anywhere on disk, read afresh.
  void readScene(const fs::path& file, const std::string& display) {
    readSceneFrom(loadFromDisk(file, display), display);
  }

  // A scene file of the content, as kept between loads.
  void readScene(const ParsedContent::Opened& opened, const std::string& display) {
    readSceneFrom(loaded(opened, display), display);
  }

  // No entry asks for this prefab, so trouble with the name itself is reported under an empty
  // context. The root gets no parent; nullptr means that it could not be made.
  SceneObject* readPrefab(std::string_view name) {
    Ctx none;
    return expandPrefab(name, nullptr, none, "");
  }

  // The file alone: syntax and its top-level shape.
  void checkObjectsFile(const fs::path& file, const std::string& display) {
    objectsOf(loadFromDisk(file, display), display);
  }

  // Runs once, after the whole tree is built. The roots are gathered here because a reference may
  // name one that came later in the file. Work is done in the order it was queued, so the last
  // write to a field wins: a prefab's own fields, then the overrides of the instance, then those
  // of an instance around it.
  void finish() {
    roots_ = into_.roots();
    for (const Work& w : work_) {
      if (w.overrides)
        applyOverrides(*w.object, *w.overrides, w.ctx, *w.display);
      else
        applyFields(*w.component, *w.fields, w.ctx, *w.display, "", false);
    }
    // Both checks look at values held in the components, so they have to follow the queue.
    checkBindings();
    checkContent();
  }

  // Copies the errors found into `out`, each once: a prefab used many times reports once.
  void flushInto(Diagnostics& out, std::set<std::string>* seen = nullptr) {
    // Without a set from the caller, repeats are dropped within this reading alone.
    // validateContent passes one set to all its readings, so a faulty prefab used by five scenes
    // is told once.
    std::set<std::string> local;
    if (!seen) seen = &local;
    for (const std::string& e : diag_.errors())
      if (seen->insert(e).second) out.error(e);
  }

  bool ok() const { return diag_.ok(); }

  // The content files the reading opened besides the scene file itself.
  std::vector<UsedFile> filesOpened() const {
    // A name that was looked up without success is listed too, with a null file. After a reading
    // that is ok there are none of these, as each such lookup also leaves an error.
    std::vector<UsedFile> files;
    for (const auto& [relative, found] : opened_) files.push_back({relative, found.opened.file});
    return files;
  }

 private:
  // One step for finish(): either a component with its fields or an instance with its overrides,
  // the other pair staying null. The pointers lead into the parsed files, the scene and the kept
  // names, which must all last until the step has run.
  struct Work {
    Ctx ctx;
    const std::string* display;
    Component* component = nullptr;
    const ojson* fields = nullptr;
    SceneObject* object = nullptr;  // prefab instance whose overrides these are
    const ojson* overrides = nullptr;
  };
  // A component this reading made, with the names its errors are told under. The checks in
  // finish() go through these, so components that were in the scene before are left alone.
  struct Made {
    Component* component;
    const std::string* file;
    const std::string* display;
  };

  // A name that queued work and messages refer to until the reading ends.
  const std::string& keep(std::string name) { return kept_.emplace_back(std::move(name)); }

  // The scopes nest, the file outside and the object inside. They are named locals because both
  // must still be open when error() runs.
  void fail(const std::string& file, const std::string& display, const std::string& message) {
    auto f = diag_.at(file);
    auto o = diag_.at(display);
    diag_.error(message);
  }

  void reportUnknown(const EntryKeys& keys, std::string_view what, const Ctx& ctx,
                     const std::string& display) {
    for (const std::string& key : keys.unknown)
      fail(*ctx.file, display, "unknown " + std::string(what) + " key " + inQuotes(key));
  }

  // Reports strange keys without stopping the caller, which goes on with the keys it knows, so one
  // misspelling does not hide the errors after it.
  void checkKeys(const ojson& spec, std::span<const std::string_view> allowed,
                 std::string_view what, const Ctx& ctx, const std::string& display) {
    for (const auto& [key, value] : spec.items())
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
        fail(*ctx.file, display, "unknown " + std::string(what) + " key " + inQuotes(key));
  }

  // The null refBase makes references start at the scene's roots, also in levels the scene
  // includes, since an include passes the refBase on.
  void readSceneFrom(const ParsedFile* doc, const std::string& display) {
    open_.push_back(display);
    if (const ojson* objects = objectsOf(doc, display))
      buildList(*objects, Ctx{&keep(display), nullptr, doc}, nullptr, "");
    open_.pop_back();
  }

  // The file once per reading, its problems reported then; nullptr if it did not parse.
  const ParsedFile* remember(const std::string& display, std::shared_ptr<const ParsedFile> doc) {
    // A duplicate key is a problem in a file that did parse: its objects are still built, but the
    // reading is no longer ok.
    for (const std::string& problem : doc->problems()) fail(display, "", problem);
    const ParsedFile* result = doc->ok() ? doc.get() : nullptr;
    // From here docs_ holds the file, which keeps `result` and all pointers into its tree valid
    // for the rest of the reading.
    docs_[display] = std::move(doc);
    return result;
  }

  const ParsedFile* loadFromDisk(const fs::path& file, const std::string& display) {
    // A null entry stands for a file that could not be read, and one that is not ok for text that
    // is not JSON. Both were reported at the first use, so later uses get nullptr without a second
    // message.
    if (auto it = docs_.find(display); it != docs_.end())
      return it->second && it->second->ok() ? it->second.get() : nullptr;
    std::string text, problem;
    if (!readContentText(file, text, problem)) {
      fail(display, "", problem);
      docs_[display] = nullptr;
      return nullptr;
    }
    return remember(display, std::make_shared<const ParsedFile>(text));
  }

  // What ParsedContent::open found, with its problems told; nullptr if there is no document.
  const ParsedFile* loaded(const ParsedContent::Opened& opened, const std::string& display) {
    if (auto it = docs_.find(display); it != docs_.end())
      return it->second && it->second->ok() ? it->second.get() : nullptr;
    // Callers turn away Missing and LeavesItsFolder before they come here, which leaves
    // Unreadable, and that one carries its problem text.
    if (opened.status != ParsedContent::Opened::Status::Parsed) {
      fail(display, "", opened.problem);
      docs_[display] = nullptr;
      return nullptr;
    }
    return remember(display, opened.file);
  }

  // A scene or level file: {"objects": [...]}.
  const ojson* objectsOf(const ParsedFile* doc, const std::string& display) {
    if (!doc) return nullptr;
    const ojson& root = doc->root();
    if (!root.is_object()) {
      fail(display, "", expected("an object with an \"objects\" list", root));
      return nullptr;
    }
    const Ctx ctx{&display, nullptr, doc};
    checkKeys(root, std::array<std::string_view, 1>{"objects"}, "top-level", ctx, "");
    auto it = root.find("objects");
    if (it == root.end()) {
      fail(display, "", "no \"objects\" list");
      return nullptr;
    }
    return &*it;
  }

  // A plain name's file in a content folder, opened; nullopt with the failure told if it cannot
  // be read.
  struct Found {
    std::string display;
    ParsedContent::Opened opened;
  };
  std::optional<Found> openContent(std::string_view folder, std::string_view name,
                                   std::string_view what, const Ctx& at,
                                   const std::string& atDisplay) {
    std::string problem = plainNameProblem(name);
    const std::string relative = fmt::format("{}/{}.json", folder, name);
    // A prefab used a hundred times is looked at on disk once per reading.
    auto seen = problem.empty() ? opened_.find(relative) : opened_.end();
    if (seen != opened_.end()) return seen->second;
    // A name that is not plain never gets to content_.open, which relies on its caller for that
    // check. It gets an empty Opened instead, whose status is not looked at because `problem` is
    // already set.
    Found found{content_.files().display(relative),
                problem.empty() ? content_.open(relative) : ParsedContent::Opened{}};
    using Status = ParsedContent::Opened::Status;
    // Worded anew so that it fits the sentence below, after "it".
    if (problem.empty() && found.opened.status == Status::LeavesItsFolder)
      problem = "does not resolve inside " + content_.files().display(folder);
    if (!problem.empty()) {
      fail(*at.file, atDisplay,
           std::string(what) + " is not a plain relative name inside " +
               content_.files().display(folder) + ": it " + problem);
      return std::nullopt;
    }
    // A missing or unreadable file is remembered as well, so asking again does not go back to the
    // disk. A missing one is still reported by each entry that asks for it, at that entry's own
    // place.
    opened_.emplace(relative, found);
    return found;
  }

  void buildList(const ojson& list, const Ctx& ctx, SceneObject* parent,
                 const std::string& parentDisplay) {
    // Includes and prefabs can stack files: bound the tree they make together, as every walk
    // down a hierarchy (activation, paths, destruction) recurses.
    if (depth_ >= kMaxObjectDepth) {
      fail(*ctx.file, parentDisplay,
           fmt::format("objects nest deeper than {} (counting includes and prefabs)",
                       kMaxObjectDepth));
      return;
    }
    // Raised around the entries alone, so lists that stand side by side do not add up; the refusal
    // above returns before it and has nothing to undo.
    ++depth_;
    buildEntries(list, ctx, parent, parentDisplay);
    --depth_;
  }

  void buildEntries(const ojson& list, const Ctx& ctx, SceneObject* parent,
                    const std::string& parentDisplay) {
    if (!list.is_array()) {
      fail(*ctx.file, parentDisplay,
           (parent ? "children: " : "objects: ") + expected("array", list));
      return;
    }
    // "include" is looked for before "prefab", so an entry with both is an include and its
    // "prefab" key is reported as unknown. A bad entry costs only itself: the ones after it are
    // still built.
    for (const ojson& entry : list) {
      if (!entry.is_object())
        fail(*ctx.file, parentDisplay, expected("object entry", entry));
      else if (entry.contains("include"))
        buildInclude(entry, ctx, parent, parentDisplay);
      else if (entry.contains("prefab"))
        buildInstance(entry, ctx, parent, parentDisplay);
      else
        buildObject(entry, ctx, parent, parentDisplay, false);
    }
  }

  static std::string joinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
  }

  // Name, tag, active flag and pose, shared by objects and prefab instances.
  void applyCommon(const EntryKeys& keys, SceneObject& o, const Ctx& ctx,
                   const std::string& display) {
    // A key that is absent or of the wrong kind leaves the object as it was. For a prefab instance
    // that means the tag, active flag or pose which the prefab file gave its root.
    if (const ojson* tag = keys.tag) {
      if (tag->is_string())
        o.setTag(tag->get_ref<const std::string&>());
      else
        fail(*ctx.file, display, "tag: " + expected("string", *tag));
    }
    if (const ojson* active = keys.active) {
      if (active->is_boolean())
        o.setActive(active->get<bool>());
      else
        fail(*ctx.file, display, "active: " + expected("bool", *active));
    }
    const std::pair<const char*, const ojson*> pose[] = {
        {"position", keys.position}, {"rotation", keys.rotation}, {"scale", keys.scale}};
    for (const auto& [key, written] : pose) {
      if (!written) continue;
      glm::vec3 v{0.f};
      const json& value = ctx.source->asFieldValue(*written);
      // Tried first with throwaway diagnostics, so a good value costs no error scopes. A vector
      // holds no references, hence noRefs().
      if (Diagnostics quiet; !Codec<glm::vec3>::read(value, v, noRefs(), quiet)) {
        // Read again where the errors name the file, the object and the key.
        auto f = diag_.at(*ctx.file);
        auto d = diag_.at(display);
        auto k = diag_.at(key);
        Codec<glm::vec3>::read(value, v, noRefs(), diag_);
        continue;
      }
      // The first letter is enough to tell the three keys apart. A rotation is written as Euler
      // angles and stored as a quaternion.
      if (key[0] == 'p')
        o.transform().setLocalPosition(v);
      else if (key[0] == 'r')
        o.transform().setLocalRotation(quatFromEuler(v));
      else
        o.transform().setLocalScale(v);
    }
  }

  // The name an entry gives its object; objects without a usable one are still made, so that
  // the rest of the entry is checked too.
  std::string nameOf(const EntryKeys& keys, const Ctx& ctx, const std::string& parentDisplay) {
    const ojson* written = keys.name;
    if (!written) {
      fail(*ctx.file, joinPath(parentDisplay, "<unnamed>"), "object needs a name");
      return "<unnamed>";
    }
    if (!written->is_string() || written->get_ref<const std::string&>().empty()) {
      fail(*ctx.file, joinPath(parentDisplay, "<unnamed>"),
           "name: " + expected("a non-empty string", *written));
      return "<unnamed>";
    }
    std::string name = written->get<std::string>();
    // Paths are split at '/', so an object named "door/left" would be looked for as "left" under
    // "door" and not found. It is reported but still made under that name.
    if (name.find('/') != std::string::npos)
      fail(*ctx.file, joinPath(parentDisplay, name), "name: an object name cannot hold '/'");
    return name;
  }

  // `ctx` is taken by value because a prefab's root puts itself in as refBase. That holds for its
  // own components and for everything below it, while the caller's context keeps its old base.
  SceneObject* buildObject(const ojson& spec, Ctx ctx, SceneObject* parent,
                           const std::string& parentDisplay, bool prefabRoot) {
    const EntryKeys keys(spec, false);
    const std::string name = nameOf(keys, ctx, parentDisplay);
    SceneObject& o = into_.createObject(name, parent);
    // Work and Made entries store the address of this string and are used long after this call, so
    // a local would not do.
    const std::string& display = keep(joinPath(parentDisplay, name));
    if (prefabRoot) ctx.refBase = &o;
    reportUnknown(keys, "object", ctx, display);
    applyCommon(keys, o, ctx, display);
    if (const ojson* components = keys.components) {
      if (!components->is_array())
        fail(*ctx.file, display, "components: " + expected("array", *components));
      else
        for (const ojson& entry : *components) addComponent(entry, o, ctx, display);
    }
    // Children come after the object's own components, so work_ and made_ list a parent's
    // components ahead of its children's.
    if (keys.children) buildList(*keys.children, ctx, &o, display);
    return &o;
  }

  void addComponent(const ojson& entry, SceneObject& o, const Ctx& ctx,
                    const std::string& display) {
    if (!entry.is_object()) {
      fail(*ctx.file, display, "components: " + expected("object entry", entry));
      return;
    }
    auto typeIt = entry.find("type");
    if (typeIt == entry.end() || !typeIt->is_string()) {
      fail(*ctx.file, display, "component needs a \"type\" naming its class");
      return;
    }
    const std::string typeName = typeIt->get<std::string>();
    // Checked before the type is looked up, so strange keys are reported even when the type is
    // unknown.
    checkKeys(entry, kComponentKeys, typeName + " component", ctx, display);
    const TypeDescriptor* type = TypeRegistry::shared().find(typeName);
    if (!type) {
      fail(*ctx.file, display, "unknown component type " + inQuotes(typeName));
      return;
    }
    // Overrides and component references name a component by its type, so one per type.
    if (o.getComponent(*type)) {
      fail(*ctx.file, display,
           "a second " + typeName + ": an object holds one component of each type");
      return;
    }
    Component& c = o.addComponent(*type);
    // Recorded whether or not the entry has fields, so a component left at its defaults goes
    // through the checks too.
    made_.push_back({&c, ctx.file, &display});
    // This can be set at once because it refers to no other object, while the fields wait for
    // finish(). An override of the instance can still change it later.
    if (auto it = entry.find("enabled"); it != entry.end()) {
      if (it->is_boolean())
        c.setEnabled(it->get<bool>());
      else
        fail(*ctx.file, display, typeName + ".enabled: " + expected("bool", *it));
    }
    if (auto it = entry.find("fields"); it != entry.end()) {
      if (!it->is_object())
        fail(*ctx.file, display, typeName + " fields: " + expected("object", *it));
      else
        work_.push_back(Work{ctx, &display, &c, &*it, nullptr, nullptr});
    }
  }

  // The level gets no object of its own: its entries are built straight under `parent`, as though
  // they stood where the include stands.
  void buildInclude(const ojson& spec, const Ctx& ctx, SceneObject* parent,
                    const std::string& parentDisplay) {
    checkKeys(spec, std::array<std::string_view, 1>{"include"}, "include", ctx, parentDisplay);
    const ojson& value = spec.at("include");
    if (!value.is_string()) {
      fail(*ctx.file, parentDisplay, "include: " + expected("levels/NAME.json", value));
      return;
    }
    const std::string written = value.get<std::string>();
    const std::string where = "include " + inQuotes(written);
    constexpr std::string_view kPrefix = "levels/", kSuffix = ".json";
    // The prefix and suffix take 7 and 5 characters, so anything of 12 or fewer has no name
    // between them, "levels/.json" included. This also keeps the subtraction below from wrapping.
    if (written.size() <= kPrefix.size() + kSuffix.size() || !written.starts_with(kPrefix) ||
        !written.ends_with(kSuffix)) {
      fail(*ctx.file, parentDisplay,
           where + " is not a plain relative name inside " + content_.files().display("levels") +
               ": it is not written as levels/NAME.json");
      return;
    }
    // "levels/cave/one.json" has 20 characters: from position 7, 20 - 7 - 5 = 8 of them are taken,
    // which gives "cave/one".
    const std::string_view name = std::string_view(written).substr(
        kPrefix.size(), written.size() - kPrefix.size() - kSuffix.size());
    const std::optional<Found> file = openContent("levels", name, where, ctx, parentDisplay);
    if (!file) return;
    if (file->opened.status == ParsedContent::Opened::Status::Missing) {
      fail(*ctx.file, parentDisplay,
           "missing include " + inQuotes(written) + ": no file " + file->display);
      return;
    }
    // Only files still being built are on open_, so a level may be included twice side by side. It
    // is a cycle when the level turns up again below itself, which would otherwise go on until the
    // depth limit.
    if (std::find(open_.begin(), open_.end(), file->display) != open_.end()) {
      fail(*ctx.file, parentDisplay, "include cycle: " + cycle(file->display));
      return;
    }
    const ParsedFile* doc = loaded(file->opened, file->display);
    const ojson* objects = objectsOf(doc, file->display);
    if (!objects) return;
    open_.push_back(file->display);
    // The new context names the level's file for messages and field values but keeps the
    // includer's refBase. References in a level thus start where those of the including file do:
    // at the scene's roots, or at the prefab's root if a prefab includes it.
    buildList(*objects, Ctx{&keep(file->display), ctx.refBase, doc}, parent, parentDisplay);
    open_.pop_back();
  }

  // Starts at the first mention of the file, not at the outermost one. If a scene includes b, b
  // includes c and c includes b again, the text is "b -> c -> b", without the scene.
  std::string cycle(const std::string& again) const {
    std::string text;
    for (auto it = std::find(open_.begin(), open_.end(), again); it != open_.end(); ++it)
      text += *it + " -> ";
    return text + again;
  }

  // Returns the root of a fresh copy under `parent`, or nullptr once the reason is reported.
  // Errors about finding the file are told at the entry that asked (`at`), errors in its contents
  // under the prefab file itself.
  SceneObject* expandPrefab(std::string_view name, SceneObject* parent, const Ctx& at,
                            const std::string& atDisplay) {
    const std::optional<Found> file =
        openContent("prefabs", name, "prefab " + inQuotes(name), at, atDisplay);
    if (!file) return nullptr;
    if (file->opened.status == ParsedContent::Opened::Status::Missing) {
      fail(*at.file, atDisplay, "missing prefab " + inQuotes(name) + ": no file " + file->display);
      return nullptr;
    }
    if (std::find(open_.begin(), open_.end(), file->display) != open_.end()) {
      fail(*at.file, atDisplay, "prefab cycle: " + cycle(file->display));
      return nullptr;
    }
    const ParsedFile* doc = loaded(file->opened, file->display);
    if (!doc) return nullptr;
    if (!doc->root().is_object()) {
      fail(file->display, "", expected("one object (the prefab's root)", doc->root()));
      return nullptr;
    }
    open_.push_back(file->display);
    // The display path starts empty, so an error inside the prefab reads the same for each
    // instance, and flushInto can drop the repeats. The object path of the instance would make
    // each one look different.
    SceneObject* root =
        buildObject(doc->root(), Ctx{&keep(file->display), nullptr, doc}, parent, "", true);
    open_.pop_back();
    return root;
  }

  void buildInstance(const ojson& spec, const Ctx& ctx, SceneObject* parent,
                     const std::string& parentDisplay) {
    const EntryKeys keys(spec, true);
    // buildEntries sends an entry here only if it has a "prefab" key, so the pointer is set.
    const ojson& prefab = *keys.prefab;
    const ojson* nameIt = keys.name;
    // Until the prefab has been read its root's name is unknown, so messages use the entry's name
    // or, failing that, the prefab's. Once the root exists, `display` is made again from its real
    // name.
    const bool named =
        nameIt && nameIt->is_string() && !nameIt->get_ref<const std::string&>().empty();
    std::string display = joinPath(parentDisplay, named                ? nameIt->get<std::string>()
                                                  : prefab.is_string() ? prefab.get<std::string>()
                                                                       : "<prefab>");
    reportUnknown(keys, "prefab instance", ctx, display);
    if (!prefab.is_string()) {
      fail(*ctx.file, display, "prefab: " + expected("prefab name", prefab));
      return;
    }
    SceneObject* root = expandPrefab(prefab.get<std::string>(), parent, ctx, display);
    if (!root) return;
    // An entry without a name leaves the prefab root's own name. nameOf is called only when the
    // key is there, because it reports a missing one as an error.
    if (nameIt) root->setName(nameOf(keys, ctx, parentDisplay));
    display = joinPath(parentDisplay, root->name());
    // Comes after the prefab's file has set up its root, so tag, active flag and pose given by the
    // instance replace the prefab's.
    applyCommon(keys, *root, ctx, display);
    // These children were written in the file that uses the prefab, so they are built with that
    // file's context: their references do not start at the prefab's root.
    if (keys.children) buildList(*keys.children, ctx, root, display);
    // Queued once the prefab's whole tree is, so overrides land after the prefab's own fields.
    if (keys.overrides)
      work_.push_back(Work{ctx, &keep(display), nullptr, nullptr, root, keys.overrides});
  }

  // Most fields read cleanly: they are read without the places that errors would name, and only
  // a component with an error is read again to tell where.
  void applyFields(Component& c, const ojson& fields, const Ctx& ctx, const std::string& display,
                   const std::string& where, bool enabledToo) {
    // Made here and not in pass one, because roots_ is filled by finish().
    const FileRefs refs(roots_, ctx.refBase);
    if (Diagnostics quiet; readFields(c, fields, ctx.source, refs, enabledToo, quiet, false))
      return;
    auto f = diag_.at(*ctx.file);
    auto o = diag_.at(display);
    auto w = diag_.at(where);
    auto t = diag_.at(c.type().name);
    // The second pass writes the fields again, key by key, and keeps going after a bad one. Thus
    // all the good fields are set even if the first pass gave up early, and each bad key gets its
    // own message.
    readFields(c, fields, ctx.source, refs, enabledToo, diag_, true);
    // Tells checkContent to pass this component over. A component misread once stays marked,
    // whatever later overrides write.
    misread_.insert(&c);
  }

  static bool readFields(Component& c, const ojson& fields, const ParsedFile* source,
                         const FileRefs& refs, bool enabledToo, Diagnostics& diag,
                         bool nameTheKey) {
    if (!nameTheKey) return readPlannedFields(c, fields, source, refs, enabledToo, diag);
    // diag_ may already hold errors from elsewhere, so success means that the count did not grow,
    // not that it is zero.
    const size_t errorsBefore = diag.errors().size();
    for (const auto& [key, value] : fields.items()) {
      std::optional<Diagnostics::Scope> k;
      if (nameTheKey) k.emplace(diag, "." + key);
      if (enabledToo && key == "enabled") {
        if (value.is_boolean())
          c.setEnabled(value.get<bool>());
        else
          diag.error(expected("bool", value));
        continue;
      }
      const FieldInfo* field = c.type().field(key);
      if (!field) {
        diag.error("unknown field");
        continue;
      }
      field->read(source->asFieldValue(value), fieldOwner(c), refs, diag);
    }
    return diag.errors().size() == errorsBefore;
  }

  // The fields as the file's plan for them has them; false at the first that does not read.
  static bool readPlannedFields(Component& c, const ojson& fields, const ParsedFile* source,
                                const FileRefs& refs, bool enabledToo, Diagnostics& diag) {
    // The plan belongs to the parsed file and not to the component, so the second instance of a
    // prefab finds the field lookups of the first already done.
    const ParsedFile::FieldPlan& plan = source->fieldPlan(fields, c.type(), enabledToo);
    // Given up before anything is written; the pass that names each key then reports the unknown
    // one.
    if (!plan.known) return false;
    const size_t errorsBefore = diag.errors().size();
    for (const ParsedFile::FieldValue& v : plan.values) {
      // In a plan whose keys are all known, a null field can only be "enabled".
      if (!v.field) {
        if (!v.written->is_boolean()) return false;
        c.setEnabled(v.written->get<bool>());
        continue;
      }
      v.field->read(*v.value, fieldOwner(c), refs, diag);
    }
    return diag.errors().size() == errorsBefore;
  }

  void applyOverrides(SceneObject& instance, const ojson& overrides, const Ctx& ctx,
                      const std::string& display) {
    if (!overrides.is_object()) {
      fail(*ctx.file, display, "overrides: " + expected("object of object paths", overrides));
      return;
    }
    // The outer keys are paths below the instance, the inner ones component types, and the values
    // fields: {"Arm/Hand": {"Button": {...}}} reaches the Button on Hand. A path leaves out the
    // instance's own name; "" or "." means the instance itself. A fault in one entry skips that
    // entry and the rest still apply.
    for (const auto& [path, byType] : overrides.items()) {
      const bool atRoot = path.empty() || path == ".";
      const std::string where = atRoot ? "overrides of the root" : "overrides " + inQuotes(path);
      // The walk sees the instance as it stands after pass one, so a path can also name a child
      // that the instance entry added.
      const std::vector<SceneObject*> targets =
          atRoot ? std::vector<SceneObject*>{&instance} : walk(childrenOf(instance), path);
      if (targets.size() != 1) {
        fail(*ctx.file, display,
             where + ": " +
                 (targets.empty() ? "the prefab has no object at this path"
                                  : "ambiguous: " + std::to_string(targets.size()) +
                                        " objects of the prefab have this path"));
        continue;
      }
      if (!byType.is_object()) {
        fail(*ctx.file, display, where + ": " + expected("object of component types", byType));
        continue;
      }
      for (const auto& [typeName, fields] : byType.items()) {
        const TypeDescriptor* type = TypeRegistry::shared().find(typeName);
        // `c` is null both for an unknown type and for a known type the object lacks; the message
        // below tells the two apart by `type`.
        Component* c = type ? targets.front()->getComponent(*type) : nullptr;
        if (!c) {
          fail(*ctx.file, display,
               where + ": " +
                   (type ? "that object has no " + typeName
                         : "unknown component type " + inQuotes(typeName)));
          continue;
        }
        if (!fields.is_object()) {
          fail(*ctx.file, display,
               where + ": " + typeName + ": " + expected("object of fields", fields));
          continue;
        }
        // In an override "enabled" stands among the fields, while a component entry has it beside
        // them, hence the true. References written here start at the base of the file that uses
        // the prefab, as `ctx` is that file's.
        applyFields(*c, fields, ctx, display, where, true);
      }
    }
  }

  void checkBindings() {
    for (const Made& m : made_) {
      const std::vector<ClickBinding>* bindings = nullptr;
      // The kind of value the widget itself hands to its bindings: none for a Button, a bool for a
      // Toggle, a float for a Slider. checkBinding judges each binding against it.
      ArgKind value = ArgKind::None;
      const char* field = "";
      // By type, not by cast: a cast per component of the scene costs more than the check.
      const TypeDescriptor& type = m.component->type();
      // Descriptors are compared by address. A match means that the component was made as this
      // very type, which is what makes the static_cast below valid.
      if (&type == &Button::Type()) {
        bindings = &static_cast<Button*>(m.component)->onClick;
        field = ".onClick";
      } else if (&type == &Toggle::Type()) {
        bindings = &static_cast<Toggle*>(m.component)->onValueChanged;
        value = ArgKind::Bool;
        field = ".onValueChanged";
      } else if (&type == &Slider::Type()) {
        bindings = &static_cast<Slider*>(m.component)->onValueChanged;
        value = ArgKind::Float;
        field = ".onValueChanged";
      }
      if (!bindings) continue;
      for (size_t i = 0; i < bindings->size(); ++i) {
        const std::string problem = checkBinding((*bindings)[i], value);
        if (problem.empty()) continue;
        auto f = diag_.at(*m.file);
        auto o = diag_.at(*m.display);
        auto t = diag_.at(m.component->type().name);
        auto n = diag_.at(field);
        auto x = diag_.at(indexLabel(i));
        diag_.error(problem);
      }
    }
  }

  // Each type's own check of what was read, in the scope its field errors would have. A
  // component with a field that did not read is left out: its own errors say what is wrong.
  void checkContent() {
    for (const Made& m : made_) {
      const TypeDescriptor& type = m.component->type();
      if (!type.validate || misread_.count(m.component)) continue;
      // The comma runs validate first and then tests what it wrote to `quiet`. Only a component
      // that fails is validated again, with the scopes open that name its place.
      if (Diagnostics quiet; type.validate(*m.component, quiet), quiet.ok()) continue;
      auto f = diag_.at(*m.file);
      auto o = diag_.at(*m.display);
      auto t = diag_.at(type.name);
      type.validate(*m.component, diag_);
    }
  }

  ParsedContent& content_;
  Scene& into_;
  Diagnostics diag_;
  // Every file this reading used, so each is reported once and stays alive while it is read.
  std::map<std::string, std::shared_ptr<const ParsedFile>> docs_;
  // Keyed by the name inside the content, such as "prefabs/lamp.json", while docs_ goes by display
  // name.
  std::map<std::string, Found, std::less<>> opened_;
  // Must stay a deque: adding at its end leaves references to earlier strings valid, where a
  // growing vector would move them away from the work that points at them.
  std::deque<std::string>
      kept_;  // file and object names, one copy each  // content files looked at, by relative name
  std::vector<std::string> open_;  // files being read, outermost first: cycles show here
  std::vector<Work> work_;
  std::vector<Made> made_;
  std::set<const Component*> misread_;
  // Filled by finish(); the FileRefs made for each component refer to this list.
  std::vector<SceneObject*> roots_;
  int depth_ = 0;  // object lists being built, outermost first
};

// Every .json file under contentDir/folder, in a stable order, with the name content uses for it.
std::vector<std::pair<fs::path, std::string>> contentFiles(const fs::path& contentDir,
                                                           const ContentFiles& files,
                                                           std::string_view folder) {
  std::vector<std::pair<fs::path, std::string>> found;
  for (const std::string& relative : files.list(folder, ".json")) {
    // Drops the folder with its slash and then the five characters of ".json": for the folder
    // "levels", "levels/cave/one.json" becomes "cave/one.json" and then "cave/one". This counts on
    // list() giving names that start with the folder.
    std::string name = relative.substr(folder.size() + 1);
    name.resize(name.size() - 5);
    found.emplace_back(contentDir / relative, std::move(name));
  }
  return found;
}

// Copies the scene from its template where one can be used, and reads it otherwise. Only a reading
// without errors is kept as a template, so a scene with errors is read and reported anew at each
// load. The result is that of `diag` as a whole: an error it held before the call makes it false.
bool readContentScene(ParsedContent& content, SceneTemplates& templates, std::string_view name,
                      Scene& into, Diagnostics& diag) {
  std::string problem = plainNameProblem(name);
  const std::string relative = fmt::format("scenes/{}.json", name);
  const ParsedContent::Opened opened =
      problem.empty() ? content.open(relative) : ParsedContent::Opened{};
  using Status = ParsedContent::Opened::Status;
  if (problem.empty() && opened.status == Status::LeavesItsFolder)
    problem = "does not resolve inside " + content.files().display("scenes");
  if (!problem.empty()) {
    diag.error("scene " + inQuotes(name) + " is not a plain name: it " + problem);
    return false;
  }
  const std::string display = content.files().display(relative);
  if (opened.status == Status::Missing) {
    diag.error("no scene " + inQuotes(name) + ": no file " + display);
    return false;
  }
  // Tried after the scene file itself was opened, so a scene that is gone from disk is refused
  // even if its template is still kept.
  if (templates.copyInto(name, content, into)) return true;
  into.setSourceFile(display);
  Reading reading(content, into);
  reading.readScene(opened, display);
  reading.finish();
  if (reading.ok()) {
    std::vector<UsedFile> files = reading.filesOpened();
    // The scene file came in through readScene and not openContent, so filesOpened does not list
    // it. Adding it makes the list name each content file the scene was built from.
    files.push_back({relative, opened.file});
    templates.keep(name, into, std::move(files));
  }
  reading.flushInto(diag);
  return diag.ok();
}

// The name is checked first, so only a plain one gets to the files. True means that the file is
// there and inside its folder, not that it will read without errors.
bool sceneExists(const ContentFiles& files, std::string_view name) {
  if (!plainNameProblem(name).empty()) return false;
  const std::string relative = fmt::format("scenes/{}.json", name);
  return files.stamp(relative) && files.leavesItsFolder(relative).empty();
}

// After an error the result is nullptr, but objects made up to then are still in `into`; what
// becomes of them is up to the caller.
SceneObject* readPrefabFrom(ParsedContent& content, std::string_view name, Scene& into,
                            Diagnostics& diag) {
  Reading reading(content, into);
  SceneObject* root = reading.readPrefab(name);
  reading.finish();
  reading.flushInto(diag);
  return reading.ok() ? root : nullptr;
}

}  // namespace

SceneFileReader contentSceneReader(std::shared_ptr<ParsedContent> content) {
  // Kept by the reader, so shared by every load of an engine: a scene loaded again with nothing
  // changed on disk is copied from how it read last time.
  auto templates = std::make_shared<SceneTemplates>();
  return [content = std::move(content), templates](std::string_view name, Scene& into,
                                                   Diagnostics& diag) {
    return readContentScene(*content, *templates, name, into, diag);
  };
}

void installContentReaders(Engine& engine, const fs::path& contentDir) {
  installContentReaders(engine, folderContentFiles(contentDir));
}

void installContentReaders(Engine& engine, std::shared_ptr<const ContentFiles> files) {
  // Shared by every load of this engine: a level change reads only what changed on disk.
  installContentReaders(engine, std::make_shared<ParsedContent>(std::move(files)));
}

void installContentReaders(Engine& engine, std::shared_ptr<ParsedContent> content) {
  // The scene reader, the probe and the prefab reader hold the same ParsedContent, so a prefab
  // parsed while a scene loads need not be parsed again when it is asked for by itself.
  engine.setSceneFileReader(contentSceneReader(content));
  engine.setSceneFileProbe(
      [content](std::string_view name) { return sceneExists(content->files(), name); });
  engine.setPrefabReader([content](std::string_view name, Scene& into, Diagnostics& diag) {
    return readPrefabFrom(*content, name, into, diag);
  });
}

// `file` may lie anywhere; contentDir serves for the includes and prefabs it names. What is parsed
// here is dropped at the end of the call, so a second call reads the files again.
bool readSceneFile(const fs::path& file, const fs::path& contentDir, Scene& into,
                   Diagnostics& diag) {
  const std::string display = file.generic_string();
  into.setSourceFile(display);
  ParsedContent content(folderContentFiles(contentDir));
  Reading reading(content, into);
  reading.readScene(file, display);
  reading.finish();
  reading.flushInto(diag);
  return diag.ok();
}

SceneObject* readPrefab(const fs::path& contentDir, std::string_view name, Scene& into,
                        Diagnostics& diag) {
  ParsedContent content(folderContentFiles(contentDir));
  return readPrefabFrom(content, name, into, diag);
}

namespace {
// A static inside a function is made at its first use, so a check can be added during static
// initialisation, in whatever order that runs. The map makes checks run in the order of their
// names.
std::map<std::string, CrossSceneCheck>& crossSceneChecks() {
  static std::map<std::string, CrossSceneCheck> checks;
  return checks;
}
}  // namespace

// A second check under the same name replaces the first.
void addCrossSceneCheck(const std::string& name, CrossSceneCheck check) {
  crossSceneChecks()[name] = std::move(check);
}

// Reads all scenes first, then all prefabs, then looks at the levels, going on after errors so
// that one call reports as much as it can. Only a missing content folder ends it early.
Diagnostics validateContent(const fs::path& contentDir) {
  Diagnostics out;
  std::error_code ec;
  if (!fs::is_directory(contentDir, ec)) {
    out.error(contentDir.generic_string() + ": no content folder here");
    return out;
  }
  if (TypeRegistry::shared().all().empty())
    out.error(
        "no component types are registered: register the platform's and the game's types first");
  std::set<std::string> seen;
  // Read afresh, so what it says is what is on disk now; shared by its own readings only.
  const std::shared_ptr<const ContentFiles> files = folderContentFiles(contentDir);
  ParsedContent content(files);
  // What the game would refuse to open is reported, not read: a badly named file, a link
  // that leads out of its folder, something that is not a file.
  auto unusable = [&](const std::pair<fs::path, std::string>& file, std::string_view folder) {
    // The tests go from the name to the disk, and the first that fails gives the message. A true
    // result tells the loops below to skip the file.
    std::string problem = plainNameProblem(file.second);
    std::string text;
    if (!problem.empty()) {
      text = file.first.generic_string() + ": content cannot name this file: its name " + problem;
    } else if (problem = resolvesOutside(contentDir / folder, file.first); !problem.empty()) {
      text = file.first.generic_string() + ": " + problem;
    } else if (std::error_code kindError; !fs::is_regular_file(file.first, kindError)) {
      text = file.first.generic_string() + ": not a regular file";
    } else {
      return false;
    }
    if (seen.insert(text).second) out.error(text);
    return true;
  };
  // Owns the scenes until the cross-scene checks are done, since cleanScenes holds bare pointers
  // to them. Scenes with errors stay out of that map, so the checks do not meet half-read ones.
  std::vector<std::unique_ptr<Scene>> readScenes;
  std::map<std::string, const Scene*> cleanScenes;
  for (const auto& file : contentFiles(contentDir, *files, "scenes")) {
    if (unusable(file, "scenes")) continue;
    auto scene = std::make_unique<Scene>(file.second);
    Reading reading(content, *scene);
    reading.readScene(file.first, file.first.generic_string());
    reading.finish();
    const bool clean = reading.ok();
    reading.flushInto(out, &seen);
    if (clean) cleanScenes[scene->name()] = scene.get();
    readScenes.push_back(std::move(scene));
  }
  for (const auto& [name, check] : crossSceneChecks()) check(cleanScenes, out);
  // The pointers in cleanScenes dangle from here on, so no check may run after this.
  readScenes.clear();
  for (const auto& file : contentFiles(contentDir, *files, "prefabs")) {
    if (unusable(file, "prefabs")) continue;
    Scene scene("prefab");
    Reading reading(content, scene);
    // Each prefab is read by itself, which also covers one that no scene uses. Errors already met
    // through a scene are dropped by `seen`.
    reading.readPrefab(file.second);
    reading.finish();
    reading.flushInto(out, &seen);
  }
  for (const auto& file : contentFiles(contentDir, *files, "levels")) {
    if (unusable(file, "levels")) continue;
    Scene scene("level");
    Reading reading(content, scene);
    // References in a level start at whatever includes it, so they cannot be resolved for the
    // level alone. It is checked for syntax and top-level shape, nothing is built, and finish() is
    // not needed.
    reading.checkObjectsFile(file.first, file.first.generic_string());
    reading.flushInto(out, &seen);
  }
  return out;
}

}  // namespace hs
