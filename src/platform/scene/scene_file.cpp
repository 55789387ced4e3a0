#include "platform/scene/scene_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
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
#include "platform/scene/scene.h"
#include "platform/ui/widgets.h"

namespace hs {

namespace fs = std::filesystem;

namespace {

// Key order matters: objects and components are made, and fields applied, in file order.
using ojson = nlohmann::ordered_json;

constexpr std::string_view kObjectKeys[] = {"name",     "tag",   "active",     "position",
                                            "rotation", "scale", "components", "children"};
constexpr std::string_view kInstanceKeys[] = {
    "prefab", "name", "tag", "active", "position", "rotation", "scale", "overrides", "children"};
constexpr std::string_view kComponentKeys[] = {"type", "enabled", "fields"};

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
    std::string relative = target->name();
    for (const SceneObject* o = target->parent(); o; o = o->parent()) {
      if (o == base_) return relative;
      relative = o->name() + "/" + relative;
    }
    return target->path();
  }

  bool read(const json& value, SceneObject*& out, Diagnostics& d) const override {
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
  const std::vector<SceneObject*>& roots_;
  SceneObject* base_;
};

struct Doc {
  bool ok = false;
  ojson root;
};

// Where entries being read were written, and where their references start.
struct Ctx {
  std::string file;                // as messages name it
  SceneObject* refBase = nullptr;  // the prefab root, or nullptr for the scene root
};

// One read of a scene or prefab: pass one makes every object and component in file order,
// pass two applies fields and overrides (so references may point forward), then the widget
// bindings are checked against what was made.
class Reading {
 public:
  Reading(fs::path contentDir, Scene& into) : contentDir_(std::move(contentDir)), into_(into) {}

  void readScene(const fs::path& file, const std::string& display) {
    open_.push_back(display);
    if (const ojson* objects = loadObjects(file, display))
      buildList(*objects, Ctx{display, nullptr}, nullptr, "");
    open_.pop_back();
  }

  SceneObject* readPrefab(std::string_view name) {
    Ctx none;
    return expandPrefab(name, nullptr, none, "");
  }

  // The file alone: syntax and its top-level shape.
  void checkObjectsFile(const fs::path& file, const std::string& display) {
    loadObjects(file, display);
  }

  void finish() {
    roots_ = into_.roots();
    for (const Work& w : work_) {
      if (w.overrides)
        applyOverrides(*w.object, *w.overrides, w.ctx, w.display);
      else
        applyFields(*w.component, *w.fields, w.ctx, w.display, "", false);
    }
    checkBindings();
    checkContent();
  }

  // Copies the errors found into `out`, each once: a prefab used many times reports once.
  void flushInto(Diagnostics& out, std::set<std::string>* seen = nullptr) {
    std::set<std::string> local;
    if (!seen) seen = &local;
    for (const std::string& e : diag_.errors())
      if (seen->insert(e).second) out.error(e);
  }

  bool ok() const { return diag_.ok(); }

 private:
  struct Work {
    Ctx ctx;
    std::string display;
    Component* component = nullptr;
    const ojson* fields = nullptr;
    SceneObject* object = nullptr;  // prefab instance whose overrides these are
    const ojson* overrides = nullptr;
  };
  struct Made {
    Component* component;
    std::string file;
    std::string display;
  };

  void fail(const std::string& file, const std::string& display, const std::string& message) {
    auto f = diag_.at(file);
    auto o = diag_.at(display);
    diag_.error(message);
  }

  void checkKeys(const ojson& spec, std::span<const std::string_view> allowed,
                 std::string_view what, const Ctx& ctx, const std::string& display) {
    for (const auto& [key, value] : spec.items())
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
        fail(ctx.file, display, "unknown " + std::string(what) + " key " + inQuotes(key));
  }

  const Doc& load(const fs::path& file, const std::string& display) {
    auto [it, fresh] = docs_.try_emplace(display);
    if (!fresh) return *it->second;
    it->second = std::make_unique<Doc>();
    Doc& doc = *it->second;
    std::string text, problem;
    if (!readContentText(file, text, problem)) {
      fail(display, "", problem);
      return doc;
    }
    // The parser keeps the last of two equal keys; say so rather than lose the first.
    std::vector<std::string> duplicates;
    std::optional<ojson> parsed = parseOrderedJsonText(text, problem, &duplicates);
    for (const std::string& key : duplicates) fail(display, "", "duplicate key " + inQuotes(key));
    if (!parsed) {
      fail(display, "", problem);
      return doc;
    }
    doc.root = std::move(*parsed);
    doc.ok = true;
    return doc;
  }

  // A scene or level file: {"objects": [...]}.
  const ojson* loadObjects(const fs::path& file, const std::string& display) {
    const Doc& doc = load(file, display);
    if (!doc.ok) return nullptr;
    if (!doc.root.is_object()) {
      fail(display, "", expected("an object with an \"objects\" list", doc.root));
      return nullptr;
    }
    const Ctx ctx{display, nullptr};
    checkKeys(doc.root, std::array<std::string_view, 1>{"objects"}, "top-level", ctx, "");
    auto it = doc.root.find("objects");
    if (it == doc.root.end()) {
      fail(display, "", "no \"objects\" list");
      return nullptr;
    }
    return &*it;
  }

  void buildList(const ojson& list, const Ctx& ctx, SceneObject* parent,
                 const std::string& parentDisplay) {
    // Includes and prefabs can stack files: bound the tree they make together, as every walk
    // down a hierarchy (activation, paths, destruction) recurses.
    if (depth_ >= kMaxObjectDepth) {
      fail(ctx.file, parentDisplay,
           fmt::format("objects nest deeper than {} (counting includes and prefabs)",
                       kMaxObjectDepth));
      return;
    }
    ++depth_;
    buildEntries(list, ctx, parent, parentDisplay);
    --depth_;
  }

  void buildEntries(const ojson& list, const Ctx& ctx, SceneObject* parent,
                    const std::string& parentDisplay) {
    if (!list.is_array()) {
      fail(ctx.file, parentDisplay,
           (parent ? "children: " : "objects: ") + expected("array", list));
      return;
    }
    for (const ojson& entry : list) {
      if (!entry.is_object())
        fail(ctx.file, parentDisplay, expected("object entry", entry));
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
  void applyCommon(const ojson& spec, SceneObject& o, const Ctx& ctx, const std::string& display) {
    if (auto it = spec.find("tag"); it != spec.end()) {
      if (it->is_string())
        o.setTag(it->get<std::string>());
      else
        fail(ctx.file, display, "tag: " + expected("string", *it));
    }
    if (auto it = spec.find("active"); it != spec.end()) {
      if (it->is_boolean())
        o.setActive(it->get<bool>());
      else
        fail(ctx.file, display, "active: " + expected("bool", *it));
    }
    for (const char* key : {"position", "rotation", "scale"}) {
      auto it = spec.find(key);
      if (it == spec.end()) continue;
      glm::vec3 v{0.f};
      auto f = diag_.at(ctx.file);
      auto d = diag_.at(display);
      auto k = diag_.at(key);
      if (!Codec<glm::vec3>::read(json(*it), v, noRefs(), diag_)) continue;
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
  std::string nameOf(const ojson& spec, const Ctx& ctx, const std::string& parentDisplay,
                     const std::string& fallback) {
    auto it = spec.find("name");
    if (it == spec.end()) {
      if (fallback.empty())
        fail(ctx.file, joinPath(parentDisplay, "<unnamed>"), "object needs a name");
      return fallback.empty() ? "<unnamed>" : fallback;
    }
    if (!it->is_string() || it->get<std::string>().empty()) {
      fail(ctx.file, joinPath(parentDisplay, "<unnamed>"),
           "name: " + expected("a non-empty string", *it));
      return "<unnamed>";
    }
    std::string name = it->get<std::string>();
    if (name.find('/') != std::string::npos)
      fail(ctx.file, joinPath(parentDisplay, name), "name: an object name cannot hold '/'");
    return name;
  }

  SceneObject* buildObject(const ojson& spec, Ctx ctx, SceneObject* parent,
                           const std::string& parentDisplay, bool prefabRoot) {
    const std::string name = nameOf(spec, ctx, parentDisplay, "");
    SceneObject& o = into_.createObject(name, parent);
    const std::string display = joinPath(parentDisplay, name);
    if (prefabRoot) ctx.refBase = &o;
    checkKeys(spec, kObjectKeys, "object", ctx, display);
    applyCommon(spec, o, ctx, display);
    if (auto it = spec.find("components"); it != spec.end()) {
      if (!it->is_array())
        fail(ctx.file, display, "components: " + expected("array", *it));
      else
        for (const ojson& entry : *it) addComponent(entry, o, ctx, display);
    }
    if (auto it = spec.find("children"); it != spec.end()) buildList(*it, ctx, &o, display);
    return &o;
  }

  void addComponent(const ojson& entry, SceneObject& o, const Ctx& ctx,
                    const std::string& display) {
    if (!entry.is_object()) {
      fail(ctx.file, display, "components: " + expected("object entry", entry));
      return;
    }
    auto typeIt = entry.find("type");
    if (typeIt == entry.end() || !typeIt->is_string()) {
      fail(ctx.file, display, "component needs a \"type\" naming its class");
      return;
    }
    const std::string typeName = typeIt->get<std::string>();
    checkKeys(entry, kComponentKeys, typeName + " component", ctx, display);
    const TypeDescriptor* type = TypeRegistry::shared().find(typeName);
    if (!type) {
      fail(ctx.file, display, "unknown component type " + inQuotes(typeName));
      return;
    }
    // Overrides and component references name a component by its type, so one per type.
    if (o.getComponent(*type)) {
      fail(ctx.file, display,
           "a second " + typeName + ": an object holds one component of each type");
      return;
    }
    Component& c = o.addComponent(*type);
    made_.push_back({&c, ctx.file, display});
    if (auto it = entry.find("enabled"); it != entry.end()) {
      if (it->is_boolean())
        c.setEnabled(it->get<bool>());
      else
        fail(ctx.file, display, typeName + ".enabled: " + expected("bool", *it));
    }
    if (auto it = entry.find("fields"); it != entry.end()) {
      if (!it->is_object())
        fail(ctx.file, display, typeName + " fields: " + expected("object", *it));
      else
        work_.push_back(Work{ctx, display, &c, &*it, nullptr, nullptr});
    }
  }

  void buildInclude(const ojson& spec, const Ctx& ctx, SceneObject* parent,
                    const std::string& parentDisplay) {
    checkKeys(spec, std::array<std::string_view, 1>{"include"}, "include", ctx, parentDisplay);
    const ojson& value = spec.at("include");
    if (!value.is_string()) {
      fail(ctx.file, parentDisplay, "include: " + expected("levels/NAME.json", value));
      return;
    }
    const std::string written = value.get<std::string>();
    const std::string where = "include " + inQuotes(written);
    constexpr std::string_view kPrefix = "levels/", kSuffix = ".json";
    std::string problem;
    std::optional<ContentFile> file;
    if (written.size() > kPrefix.size() + kSuffix.size() && written.starts_with(kPrefix) &&
        written.ends_with(kSuffix)) {
      const std::string_view name = std::string_view(written).substr(
          kPrefix.size(), written.size() - kPrefix.size() - kSuffix.size());
      file = contentFile(contentDir_, "levels", name, problem);
    } else {
      problem = "is not written as levels/NAME.json";
    }
    if (!file) {
      fail(ctx.file, parentDisplay,
           where + " is not a plain relative name inside " +
               (contentDir_ / "levels").generic_string() + ": it " + problem);
      return;
    }
    if (!fs::is_regular_file(file->path)) {
      fail(ctx.file, parentDisplay,
           "missing include " + inQuotes(written) + ": no file " + file->display);
      return;
    }
    if (std::find(open_.begin(), open_.end(), file->display) != open_.end()) {
      fail(ctx.file, parentDisplay, "include cycle: " + cycle(file->display));
      return;
    }
    const ojson* objects = loadObjects(file->path, file->display);
    if (!objects) return;
    open_.push_back(file->display);
    buildList(*objects, Ctx{file->display, ctx.refBase}, parent, parentDisplay);
    open_.pop_back();
  }

  std::string cycle(const std::string& again) const {
    std::string text;
    for (auto it = std::find(open_.begin(), open_.end(), again); it != open_.end(); ++it)
      text += *it + " -> ";
    return text + again;
  }

  SceneObject* expandPrefab(std::string_view name, SceneObject* parent, const Ctx& at,
                            const std::string& atDisplay) {
    std::string problem;
    const std::optional<ContentFile> file = contentFile(contentDir_, "prefabs", name, problem);
    if (!file) {
      fail(at.file, atDisplay,
           "prefab " + inQuotes(name) + " is not a plain relative name inside " +
               (contentDir_ / "prefabs").generic_string() + ": it " + problem);
      return nullptr;
    }
    if (!fs::is_regular_file(file->path)) {
      fail(at.file, atDisplay, "missing prefab " + inQuotes(name) + ": no file " + file->display);
      return nullptr;
    }
    if (std::find(open_.begin(), open_.end(), file->display) != open_.end()) {
      fail(at.file, atDisplay, "prefab cycle: " + cycle(file->display));
      return nullptr;
    }
    const Doc& doc = load(file->path, file->display);
    if (!doc.ok) return nullptr;
    if (!doc.root.is_object()) {
      fail(file->display, "", expected("one object (the prefab's root)", doc.root));
      return nullptr;
    }
    open_.push_back(file->display);
    SceneObject* root = buildObject(doc.root, Ctx{file->display, nullptr}, parent, "", true);
    open_.pop_back();
    return root;
  }

  void buildInstance(const ojson& spec, const Ctx& ctx, SceneObject* parent,
                     const std::string& parentDisplay) {
    const ojson& prefab = spec.at("prefab");
    auto nameIt = spec.find("name");
    const bool named =
        nameIt != spec.end() && nameIt->is_string() && !nameIt->get<std::string>().empty();
    std::string display = joinPath(parentDisplay, named                ? nameIt->get<std::string>()
                                                  : prefab.is_string() ? prefab.get<std::string>()
                                                                       : "<prefab>");
    checkKeys(spec, kInstanceKeys, "prefab instance", ctx, display);
    if (!prefab.is_string()) {
      fail(ctx.file, display, "prefab: " + expected("prefab name", prefab));
      return;
    }
    SceneObject* root = expandPrefab(prefab.get<std::string>(), parent, ctx, display);
    if (!root) return;
    if (nameIt != spec.end()) root->setName(nameOf(spec, ctx, parentDisplay, ""));
    display = joinPath(parentDisplay, root->name());
    applyCommon(spec, *root, ctx, display);
    if (auto it = spec.find("children"); it != spec.end()) buildList(*it, ctx, root, display);
    // Queued once the prefab's whole tree is, so overrides land after the prefab's own fields.
    if (auto it = spec.find("overrides"); it != spec.end())
      work_.push_back(Work{ctx, display, nullptr, nullptr, root, &*it});
  }

  void applyFields(Component& c, const ojson& fields, const Ctx& ctx, const std::string& display,
                   const std::string& where, bool enabledToo) {
    const FileRefs refs(roots_, ctx.refBase);
    auto f = diag_.at(ctx.file);
    auto o = diag_.at(display);
    auto w = diag_.at(where);
    auto t = diag_.at(c.type().name);
    const size_t errorsBefore = diag_.errors().size();
    for (const auto& [key, value] : fields.items()) {
      auto k = diag_.at("." + key);
      if (enabledToo && key == "enabled") {
        if (value.is_boolean())
          c.setEnabled(value.get<bool>());
        else
          diag_.error(expected("bool", value));
        continue;
      }
      const FieldInfo* field = c.type().field(key);
      if (!field) {
        diag_.error("unknown field");
        continue;
      }
      field->read(json(value), fieldOwner(c), refs, diag_);
    }
    if (diag_.errors().size() > errorsBefore) misread_.insert(&c);
  }

  void applyOverrides(SceneObject& instance, const ojson& overrides, const Ctx& ctx,
                      const std::string& display) {
    if (!overrides.is_object()) {
      fail(ctx.file, display, "overrides: " + expected("object of object paths", overrides));
      return;
    }
    for (const auto& [path, byType] : overrides.items()) {
      const bool atRoot = path.empty() || path == ".";
      const std::string where = atRoot ? "overrides of the root" : "overrides " + inQuotes(path);
      const std::vector<SceneObject*> targets =
          atRoot ? std::vector<SceneObject*>{&instance} : walk(childrenOf(instance), path);
      if (targets.size() != 1) {
        fail(ctx.file, display,
             where + ": " +
                 (targets.empty() ? "the prefab has no object at this path"
                                  : "ambiguous: " + std::to_string(targets.size()) +
                                        " objects of the prefab have this path"));
        continue;
      }
      if (!byType.is_object()) {
        fail(ctx.file, display, where + ": " + expected("object of component types", byType));
        continue;
      }
      for (const auto& [typeName, fields] : byType.items()) {
        const TypeDescriptor* type = TypeRegistry::shared().find(typeName);
        Component* c = type ? targets.front()->getComponent(*type) : nullptr;
        if (!c) {
          fail(ctx.file, display,
               where + ": " +
                   (type ? "that object has no " + typeName
                         : "unknown component type " + inQuotes(typeName)));
          continue;
        }
        if (!fields.is_object()) {
          fail(ctx.file, display,
               where + ": " + typeName + ": " + expected("object of fields", fields));
          continue;
        }
        applyFields(*c, fields, ctx, display, where, true);
      }
    }
  }

  void checkBindings() {
    for (const Made& m : made_) {
      const std::vector<ClickBinding>* bindings = nullptr;
      ArgKind value = ArgKind::None;
      const char* field = "";
      if (auto* b = dynamic_cast<Button*>(m.component))
        bindings = &b->onClick, field = ".onClick";
      else if (auto* t = dynamic_cast<Toggle*>(m.component))
        bindings = &t->onValueChanged, value = ArgKind::Bool, field = ".onValueChanged";
      else if (auto* s = dynamic_cast<Slider*>(m.component))
        bindings = &s->onValueChanged, value = ArgKind::Float, field = ".onValueChanged";
      if (!bindings) continue;
      for (size_t i = 0; i < bindings->size(); ++i) {
        const std::string problem = checkBinding((*bindings)[i], value);
        if (problem.empty()) continue;
        auto f = diag_.at(m.file);
        auto o = diag_.at(m.display);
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
      auto f = diag_.at(m.file);
      auto o = diag_.at(m.display);
      auto t = diag_.at(type.name);
      type.validate(*m.component, diag_);
    }
  }

  fs::path contentDir_;
  Scene& into_;
  Diagnostics diag_;
  std::map<std::string, std::unique_ptr<Doc>> docs_;
  std::vector<std::string> open_;  // files being read, outermost first: cycles show here
  std::vector<Work> work_;
  std::vector<Made> made_;
  std::set<const Component*> misread_;
  std::vector<SceneObject*> roots_;
  int depth_ = 0;  // object lists being built, outermost first
};

// Every .json file under contentDir/folder, in a stable order, with the name content uses for it.
std::vector<std::pair<fs::path, std::string>> contentFiles(const fs::path& contentDir,
                                                           std::string_view folder) {
  std::vector<std::pair<fs::path, std::string>> files;
  const fs::path base = contentDir / folder;
  std::error_code ec;
  if (!fs::is_directory(base, ec)) return files;
  for (auto it = fs::recursive_directory_iterator(base, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->path().extension() != ".json") continue;
    std::string name = it->path().lexically_relative(base).generic_string();
    name.resize(name.size() - 5);
    files.emplace_back(it->path(), std::move(name));
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

void installContentReaders(Engine& engine, const fs::path& contentDir) {
  engine.setSceneFileReader([contentDir](std::string_view name, Scene& into, Diagnostics& diag) {
    std::string problem;
    const std::optional<ContentFile> file = contentFile(contentDir, "scenes", name, problem);
    if (!file) {
      diag.error("scene " + inQuotes(name) + " is not a plain name: it " + problem);
      return false;
    }
    if (!fs::is_regular_file(file->path)) {
      diag.error("no scene " + inQuotes(name) + ": no file " + file->display);
      return false;
    }
    return readSceneFile(file->path, contentDir, into, diag);
  });
  engine.setSceneFileProbe([contentDir](std::string_view name) {
    std::string problem;
    const std::optional<ContentFile> file = contentFile(contentDir, "scenes", name, problem);
    return file && fs::is_regular_file(file->path);
  });
  engine.setPrefabReader([contentDir](std::string_view name, Scene& into, Diagnostics& diag) {
    return readPrefab(contentDir, name, into, diag);
  });
}

bool readSceneFile(const fs::path& file, const fs::path& contentDir, Scene& into,
                   Diagnostics& diag) {
  const std::string display = file.generic_string();
  into.setSourceFile(display);
  Reading reading(contentDir, into);
  reading.readScene(file, display);
  reading.finish();
  reading.flushInto(diag);
  return diag.ok();
}

SceneObject* readPrefab(const fs::path& contentDir, std::string_view name, Scene& into,
                        Diagnostics& diag) {
  Reading reading(contentDir, into);
  SceneObject* root = reading.readPrefab(name);
  reading.finish();
  reading.flushInto(diag);
  return reading.ok() ? root : nullptr;
}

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
  // What the game would refuse to open is reported, not read: a badly named file, a link
  // that leads out of its folder, something that is not a file.
  auto unusable = [&](const std::pair<fs::path, std::string>& file, std::string_view folder) {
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
  for (const auto& file : contentFiles(contentDir, "scenes")) {
    if (unusable(file, "scenes")) continue;
    Scene scene(file.second);
    Reading reading(contentDir, scene);
    reading.readScene(file.first, file.first.generic_string());
    reading.finish();
    reading.flushInto(out, &seen);
  }
  for (const auto& file : contentFiles(contentDir, "prefabs")) {
    if (unusable(file, "prefabs")) continue;
    Scene scene("prefab");
    Reading reading(contentDir, scene);
    reading.readPrefab(file.second);
    reading.finish();
    reading.flushInto(out, &seen);
  }
  for (const auto& file : contentFiles(contentDir, "levels")) {
    if (unusable(file, "levels")) continue;
    Scene scene("level");
    Reading reading(contentDir, scene);
    reading.checkObjectsFile(file.first, file.first.generic_string());
    reading.flushInto(out, &seen);
  }
  return out;
}

}  // namespace hs
