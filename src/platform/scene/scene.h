#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace hs {

// The objects of one loaded scene. A scene under construction is not live: its objects get no
// lifecycle calls until it goes live.
class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  const std::string& sourceFile() const { return sourceFile_; }
  void setSourceFile(std::string file) { sourceFile_ = std::move(file); }
  bool live() const { return live_; }

  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  std::vector<SceneObject*> roots() const;
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
  // An object by "Root/Child/Leaf"; nullptr if none. Several matches: the first in load order.
  SceneObject* find(std::string_view path) const;
  // Every object with that path (the driver reports ambiguity).
  std::vector<SceneObject*> findAll(std::string_view path) const;

 private:
  friend class Engine;
  friend class Lifecycle;
  friend class SceneObject;
  std::unique_ptr<SceneObject> release(SceneObject& object);
  void adopt(std::unique_ptr<SceneObject> object);

  std::string name_;
  std::string sourceFile_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  bool live_ = false;
};

// A scene loading in the background: progress runs to 0.9 while it is read and reaches 1 when
// it has replaced the current scene.
struct AsyncSceneLoad {
  std::string sceneName;
  float progress = 0.f;
  bool isDone = false;
  bool failed = false;
};

}  // namespace hs
