#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/diagnostics.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"
#include "platform/scene/scene.h"
#include "platform/timer/timers.h"

namespace hs {

class SettingsStore;
class Input;
class AudioBackend;
struct OperationInfo;

// Builds a scene's objects into a scene that is not live yet.
using SceneBuilder = std::function<bool(Scene& into, Diagnostics& diag)>;
// Reads a scene by name from content (installed by the scene-file loader).
using SceneFileReader = std::function<bool(std::string_view name, Scene& into, Diagnostics& diag)>;
// Says whether content holds a scene of that name, without reading it.
using SceneFileProbe = std::function<bool(std::string_view name)>;
// Builds a prefab's object tree into `into`, returning its root.
using PrefabReader =
    std::function<SceneObject*(std::string_view prefab, Scene& into, Diagnostics& diag)>;

// Where engine systems (physics, tweens, timers, the renderer) hook into the frame.
enum class FramePhase { Events, Physics, AfterPhysics, LateSystems, Render, Count };

// Components that want a per-frame call, kept in a flat list. Removal leaves a hole that is
// closed after the pass, so the list can change while it is walked.
class PhaseList {
 public:
  explicit PhaseList(int Component::*slot) : slot_(slot) {}
  void add(Component& c);
  void remove(Component& c);
  template <class F>
  void forEach(F&& f) {
    for (size_t i = 0; i < items_.size(); ++i)
      if (Component* c = items_[i]) f(*c);
    compact();
  }
  size_t size() const { return items_.size() - holes_; }

 private:
  void compact();
  int Component::*slot_;
  std::vector<Component*> items_;
  size_t holes_ = 0;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the frame loop is running: there is one at a time.
  static Engine& current();
  static bool exists();

  Time& time() { return time_; }
  Input& input() { return *input_; }
  RoutineScheduler& routines() { return routines_; }
  Timers& timers() { return timers_; }
  SettingsStore& settings() { return *settings_; }
  void setSettings(std::unique_ptr<SettingsStore> store);
  AudioBackend& audio() { return *audio_; }
  void setAudio(std::unique_ptr<AudioBackend> backend);

  // One frame of `unscaledSeconds` (headless runs pass the fixed frame time).
  void step(float unscaledSeconds = kFrameTime);
  static constexpr float kFrameTime = 1.f / 60.f;
  void addSystem(FramePhase phase, std::function<void()> system);
  // Called when a scene has gone live, after its objects were created and enabled and before
  // any of them starts (the navigation mesh is built here).
  void addSceneActivatedListener(std::function<void(Scene&)> listener);

  // Engine services (the physics world, navigation) by type; the engine owns them and
  // destroys them after every scene object.
  template <class S>
  S* service() const {
    for (const auto& entry : services_)
      if (entry.key == &serviceKey<S>) return static_cast<S*>(entry.object.get());
    return nullptr;
  }
  template <class S>
  S& provide(std::unique_ptr<S> object) {
    S& provided = *object;
    services_.push_back({&serviceKey<S>, std::shared_ptr<void>(std::move(object))});
    return provided;
  }

  // ---- scenes
  void addSceneSource(std::string name, SceneBuilder builder);
  void setSceneFileReader(SceneFileReader reader) { fileReader_ = std::move(reader); }
  void setSceneFileProbe(SceneFileProbe probe) { fileProbe_ = std::move(probe); }
  // Whether a scene of that name can be loaded: a registered source or a content file.
  bool hasScene(std::string_view name) const;
  void setPrefabReader(PrefabReader reader) { prefabReader_ = std::move(reader); }
  // Replaces the current scene at once (start-up, tests). False, with the reasons, if it cannot be
  // built.
  bool loadSceneNow(std::string_view name, Diagnostics& diag);
  // Replaces the current scene with a scene built by `builder` (a test fixture or a file).
  bool loadSceneNow(std::string name, const SceneBuilder& builder, Diagnostics& diag);
  // Replaces the current scene at the end of this frame.
  void loadScene(std::string name);
  std::shared_ptr<AsyncSceneLoad> loadSceneAsync(std::string name);
  Scene* activeScene() { return active_.get(); }
  std::string activeSceneName() const { return active_ ? active_->name() : std::string(); }
  Scene& persistentScene() { return *persistent_; }
  // The active scene and the scene of objects that survive loads.
  std::vector<Scene*> loadedScenes();
  void keepAcrossLoads(SceneObject& object);

  // Every object with that path among the loaded scenes.
  std::vector<SceneObject*> findAll(std::string_view path);
  SceneObject* find(std::string_view path);
  template <class T>
  std::vector<T*> findComponents(bool includeInactive = true);

  SceneObject* instantiatePrefab(std::string_view prefab, const glm::vec3& position,
                                 const glm::quat& rotation, SceneObject* parent = nullptr);
  // A deep copy of an object and its children, references inside the copy pointing into the copy.
  SceneObject& copyObject(const SceneObject& original, const glm::vec3& position,
                          const glm::quat& rotation, SceneObject* parent = nullptr);
  // Destroys at the end of the frame, or once `delaySeconds` of scaled time have passed.
  void destroy(SceneObject& object, float delaySeconds = 0.f);

  // ---- calls into game code
  void invokeLater(Component& c, const OperationInfo& operation, float seconds);
  // Runs `f`; a failure is logged with the component and the moment, and the frame goes on.
  template <class F>
  void guarded(Component* c, std::string_view moment, F&& f) {
    try {
      f();
    } catch (...) {
      reportFailure(c, moment, std::current_exception());
    }
  }
  void reportFailure(const Component* c, std::string_view moment, std::exception_ptr failure);

  bool quitRequested() const { return quitRequested_; }
  void quit() { quitRequested_ = true; }

 private:
  friend class Lifecycle;
  friend class SceneObject;
  friend class Component;

  void runPhase(FramePhase phase);
  void runStarts();
  void runDelayedCalls();
  void runDestroys();
  void applySceneChange();
  void advanceAsyncLoad();
  bool buildScene(std::string_view name, Scene& into, Diagnostics& diag);
  void activate(std::unique_ptr<Scene> scene);
  void unloadActive();

  template <class S>
  static inline const char serviceKey = 0;
  struct ServiceEntry {
    const void* key;
    std::shared_ptr<void> object;
  };
  std::vector<ServiceEntry> services_;
  std::vector<std::function<void(Scene&)>> sceneListeners_;

  Time time_;
  RoutineScheduler routines_{time_};
  Timers timers_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<AudioBackend> audio_;
  std::vector<std::function<void()>> systems_[static_cast<int>(FramePhase::Count)];

  PhaseList updates_{&Component::updateSlot_};
  PhaseList lateUpdates_{&Component::lateSlot_};
  PhaseList fixedSteps_{&Component::fixedSlot_};
  std::vector<Handle<Component>> startQueue_;

  struct DelayedCall {
    Handle<Component> target;
    const OperationInfo* operation;
    double due;
  };
  std::vector<DelayedCall> delayedCalls_;
  struct PendingDestroy {
    Handle<SceneObject> object;
    double due;
  };
  std::vector<PendingDestroy> destroys_;
  std::vector<Handle<SceneObject>> componentSweeps_;
  void sweepRemovedComponents();

  std::vector<std::pair<std::string, SceneBuilder>> sources_;
  SceneFileReader fileReader_;
  SceneFileProbe fileProbe_;
  PrefabReader prefabReader_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::string pendingScene_;
  struct AsyncState {
    std::shared_ptr<AsyncSceneLoad> op;
    std::unique_ptr<Scene> staged;
  };
  std::unique_ptr<AsyncState> async_;
  bool quitRequested_ = false;
  Engine* previous_ = nullptr;
};

// What the engine does when objects come and go: the component moments in their order.
class Lifecycle {
 public:
  static void refreshActive(SceneObject& object);
  static void componentAdded(Component& c);
  static void enabledChanged(Component& c);
  static void destroyNow(SceneObject& object);
  // Destroys several trees at once (a whole scene): each scene's list is swept once.
  static void destroyNow(const std::vector<SceneObject*>& roots);
  static void joinPhases(Component& c);
  // Takes a component out of the lifecycle now; Engine sweeps it away at the end of the frame.
  static void remove(Component& c);

 private:
  static void setActiveInHierarchy(SceneObject& object, bool parentActive);
  static void goLive(Component& c);
  static void goDormant(Component& c);
  static void leavePhases(Component& c);
};

template <class T>
std::vector<T*> Engine::findComponents(bool includeInactive) {
  std::vector<T*> found;
  for (Scene* scene : loadedScenes())
    for (const auto& object : scene->objects())
      if (includeInactive || object->activeInHierarchy())
        for (const auto& c : object->components())
          if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
  return found;
}

}  // namespace hs
