/*
 * Runs the frame and takes objects, components and scenes through their lives. step() calls its
 * phases in a fixed order; destroys, removed components and scene changes asked for meanwhile are
 * queued and applied at its end. Lifecycle turns activity changes into callbacks: a component is
 * created, enabled and queued in startQueue_, and joins the per-frame lists once it has started.
 * Component callbacks run through guarded(), so one that throws is logged and the frame goes on.
 * Lifecycle finds its queues through Engine::current(), so an engine must exist before objects go
 * live.
 */
#include "platform/core/engine.h"

#include <algorithm>

#include "platform/audio/audio_backend.h"
#include "platform/core/reflect.h"
#include "platform/input/input.h"
#include "platform/settings/settings_store.h"

namespace hs {
namespace {
Engine* g_engine = nullptr;
}

// ---- PhaseList ---------------------------------------------------------------------------------

void PhaseList::add(Component& c) {
  // The slot is both index and membership mark: negative means not in this list, so a second add
  // does nothing. A component added during forEach is still reached in that pass, which reads the
  // size anew each turn.
  if (c.*slot_ >= 0) return;
  c.*slot_ = static_cast<int>(items_.size());
  items_.push_back(&c);
}

void PhaseList::remove(Component& c) {
  if (c.*slot_ < 0) return;
  // Nulling the entry instead of erasing it keeps the other slots, and the index of a running
  // forEach, correct.
  items_[static_cast<size_t>(c.*slot_)] = nullptr;
  c.*slot_ = -1;
  ++holes_;
}

void PhaseList::compact() {
  if (holes_ == 0) return;
  size_t kept = 0;
  // Slides the survivors down in order and rewrites their slots: [A, null, C] becomes [A, C], and
  // C's slot goes from 2 to 1.
  for (Component* c : items_) {
    if (!c) continue;
    c->*slot_ = static_cast<int>(kept);
    items_[kept++] = c;
  }
  items_.resize(kept);
  holes_ = 0;
}

// ---- Engine ------------------------------------------------------------------------------------

Engine::Engine()
    : input_(std::make_unique<Input>()),
      settings_(SettingsStore::openInMemory()),
      audio_(std::make_unique<RecordingAudioBackend>()),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")),
      previous_(g_engine) {
  // previous_ took the old value in the initializer list, so this must come after it.
  g_engine = this;
  persistent_->live_ = true;
}

Engine::~Engine() {
  // Objects go first, while the engine they call into still exists.
  unloadActive();
  Lifecycle::destroyNow(persistent_->roots());
  persistent_.reset();
  services_.clear();
  // Engines nest: each hands current() back to the one before it, so they must be destroyed in
  // reverse order of creation.
  g_engine = previous_;
}

Engine& Engine::current() {
  // There is no null check here; code that may run without an engine must ask exists() first.
  return *g_engine;
}
bool Engine::exists() {
  return g_engine != nullptr;
}

void Engine::setSettings(std::unique_ptr<SettingsStore> store) {
  settings_ = std::move(store);
}
void Engine::setAudio(std::unique_ptr<AudioBackend> backend) {
  audio_ = std::move(backend);
}

void Engine::addSystem(FramePhase phase, std::function<void()> system) {
  systems_[static_cast<int>(phase)].push_back(std::move(system));
}

void Engine::addSceneActivatedListener(std::function<void(Scene&)> listener) {
  sceneListeners_.push_back(std::move(listener));
}

void Engine::runPhase(FramePhase phase) {
  for (auto& system : systems_[static_cast<int>(phase)]) system();
}

void Engine::step(float unscaledSeconds) {
  g_engine = this;
  // 1. platform events
  time_.beginFrame(unscaledSeconds);
  input_->beginFrame();
  runPhase(FramePhase::Events);
  // 2. fixed steps in scaled time: components, physics, then trigger events
  while (time_.takeFixedStep()) {
    // Runs zero or more times a frame. Components move first, so physics works on their new state
    // and trigger events on its result. Starts come later in the frame, so a new component can get
    // its first Update before its first FixedStep.
    fixedSteps_.forEach(
        [this](Component& c) { guarded(&c, "fixed step", [&] { c.FixedStep(); }); });
    runPhase(FramePhase::Physics);
    runPhase(FramePhase::AfterPhysics);
  }
  // 3. pending starts, then per-frame updates
  runStarts();
  updates_.forEach([this](Component& c) { guarded(&c, "update", [&] { c.Update(); }); });
  // 4. routines waiting for the next frame or for time; delayed calls that are due
  routines_.resumeNextFrameAndTimed();
  runDelayedCalls();
  // 5. late updates; tweens and timers
  lateUpdates_.forEach(
      [this](Component& c) { guarded(&c, "late update", [&] { c.LateUpdate(); }); });
  timers_.tick(time_.deltaTime(), time_.unscaledDeltaTime());
  runPhase(FramePhase::LateSystems);
  // 6. rendering
  runPhase(FramePhase::Render);
  // 7. end of frame: routines, destroys, scene change
  routines_.resumeEndOfFrame();
  runDestroys();
  // The async load goes before the named one: if both are due in one frame, both scenes go live in
  // turn and the one from loadScene stays.
  advanceAsyncLoad();
  applySceneChange();
}

void Engine::runStarts() {
  // Starts may activate more objects; those start in the same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    // The handle is empty if the component was freed while it waited.
    Component* c = startQueue_[i].get();
    if (!c) continue;
    c->queuedToStart_ = false;
    // A component that went dormant while queued is dropped here; with queuedToStart_ cleared,
    // goLive can queue it again later.
    if (!c->live_ || c->started_ || c->object().destroyRequested()) continue;
    c->started_ = true;
    guarded(c, "start", [&] { c->OnStarted(); });
    // Joining only after OnStarted means no Update comes before it. live_ is read again because
    // OnStarted may have disabled the component.
    if (c->live_) Lifecycle::joinPhases(*c);
  }
  startQueue_.clear();
}

void Engine::invokeLater(Component& c, const OperationInfo& operation, float seconds) {
  // Only the operation's address is kept, so the OperationInfo must outlive the wait.
  delayedCalls_.push_back({&c, &operation, time_.time() + seconds});
}

void Engine::runDelayedCalls() {
  if (delayedCalls_.empty()) return;
  // The small slack absorbs rounding: a call due at 0.5 still runs when the clock reads
  // 0.4999999995, instead of slipping a frame.
  const double now = time_.time() + 1e-9;
  // Calls made by a due call wait for a later frame.
  const size_t count = delayedCalls_.size();
  for (size_t i = 0; i < count && i < delayedCalls_.size(); ++i) {
    if (delayedCalls_[i].due > now) continue;
    // Copied because the call may add delayed calls and reallocate the list. Clearing the entry's
    // operation beforehand marks it as spent for the sweep below.
    DelayedCall call = delayedCalls_[i];
    delayedCalls_[i].operation = nullptr;
    if (Component* c = call.target.get(); c && !c->removed())
      guarded(c, "delayed call " + call.operation->name,
              [&] { call.operation->call(*c, nullptr, noRefs()); });
  }
  std::erase_if(delayedCalls_,
                [](const DelayedCall& c) { return c.operation == nullptr || !c.target; });
}

void Engine::destroy(SceneObject& object, float delaySeconds) {
  // Without a delay the object is marked at once, which also stops pending OnStarted calls, but it
  // exists until runDestroys. With a delay of 2 asked for at time 10 it stays unmarked until it is
  // destroyed at 12 or after.
  if (delaySeconds <= 0.f) object.destroyRequested_ = true;
  destroys_.push_back({&object, time_.time() + delaySeconds});
}

void Engine::sweepRemovedComponents() {
  // The list is taken out whole, so anything queued while components are being freed waits for the
  // next sweep. An object listed twice does no harm: the second visit finds nothing left to erase.
  const auto sweeps = std::move(componentSweeps_);
  componentSweeps_.clear();
  for (const Handle<SceneObject>& handle : sweeps)
    if (SceneObject* o = handle.get())
      std::erase_if(o->components_,
                    [](const std::unique_ptr<Component>& c) { return c->removed_; });
}

void Engine::runDestroys() {
  sweepRemovedComponents();
  if (destroys_.empty()) return;
  const double now = time_.time() + 1e-9;
  // Due entries are collected before any is destroyed, because OnDisabled and OnDestroyed may call
  // destroy() and change destroys_ during the walk. Such requests wait for the next runDestroys.
  std::vector<PendingDestroy> due;
  std::erase_if(destroys_, [&](const PendingDestroy& d) {
    if (!d.object) return true;
    if (d.due > now) return false;
    due.push_back(d);
    return true;
  });
  // The handle is checked again because destroying a parent earlier in this list also takes its
  // children.
  for (const PendingDestroy& d : due)
    if (SceneObject* o = d.object.get()) Lifecycle::destroyNow(*o);
}

void Engine::reportFailure(const Component* c, std::string_view moment,
                           std::exception_ptr failure) {
  std::string where =
      c ? c->type().name + " on '" + c->object().path() + "'" : std::string("engine");
  try {
    std::rethrow_exception(failure);
  } catch (const MissingReference& missing) {
    std::optional<std::string> field;
    // Finds the field's name from the address of the empty handle, giving for example "required
    // reference 'car' is empty; late update abandoned". The name is left out when there is no
    // component or no matching field.
    if (c) field = c->type().locate(fieldOwner(*c), missing.handleAddress);
    Log::error(where + ": required reference " + (field ? "'" + *field + "' " : "") + "is empty; " +
               std::string(moment) + " abandoned");
  } catch (const std::exception& e) {
    Log::error(where + ": " + std::string(moment) + " failed: " + e.what());
  } catch (...) {
    Log::error(where + ": " + std::string(moment) + " failed");
  }
}

// ---- scenes ------------------------------------------------------------------------------------

void Engine::addSceneSource(std::string name, SceneBuilder builder) {
  for (auto& [n, b] : sources_)
    if (n == name) {
      // Registering a name again replaces its builder, so names stay unique.
      b = std::move(builder);
      return;
    }
  sources_.emplace_back(std::move(name), std::move(builder));
}

bool Engine::hasScene(std::string_view name) const {
  for (const auto& source : sources_)
    if (source.first == name) return true;
  // Without a probe only registered sources count.
  return fileProbe_ && fileProbe_(name);
}

bool Engine::buildScene(std::string_view name, Scene& into, Diagnostics& diag) {
  // Registered sources come before content, so they hide a scene file of the same name. Once a
  // reader is installed, unknown names are left to it.
  for (auto& [n, builder] : sources_)
    if (n == name) return builder(into, diag);
  if (fileReader_) return fileReader_(name, into, diag);
  diag.error("no scene named '" + std::string(name) + "'");
  return false;
}

bool Engine::loadSceneNow(std::string_view name, Diagnostics& diag) {
  // Built apart from the live scene, so a failed build leaves the current one running.
  auto scene = std::make_unique<Scene>(std::string(name));
  if (!buildScene(name, *scene, diag)) return false;
  activate(std::move(scene));
  return true;
}

bool Engine::loadSceneNow(std::string name, const SceneBuilder& builder, Diagnostics& diag) {
  auto scene = std::make_unique<Scene>(std::move(name));
  if (!builder(*scene, diag)) return false;
  activate(std::move(scene));
  return true;
}

void Engine::loadScene(std::string name) {
  // Only the name is noted: the last call in a frame wins, and an empty name means no change.
  pendingScene_ = std::move(name);
}

std::shared_ptr<AsyncSceneLoad> Engine::loadSceneAsync(std::string name) {
  auto op = std::make_shared<AsyncSceneLoad>();
  op->sceneName = name;
  // One load at a time: a new request replaces the one in progress, whose operation then advances
  // no further.
  async_ = std::make_unique<AsyncState>();
  async_->op = op;
  return op;
}

void Engine::advanceAsyncLoad() {
  if (!async_) return;
  if (!async_->staged) {
    // First frame: read the scene; it replaces the current one at the end of the next frame.
    auto staged = std::make_unique<Scene>(async_->op->sceneName);
    Diagnostics diag;
    if (!buildScene(staged->name(), *staged, diag)) {
      Log::error("scene '" + staged->name() + "' cannot be loaded:\n" + diag.joined());
      // The current scene stays; the caller learns of the failure from this flag.
      async_->op->failed = true;
      async_.reset();
      return;
    }
    async_->staged = std::move(staged);
    async_->op->progress = 0.9f;
    return;
  }
  // Taken out of async_ first because activate() resets it. This also lets callbacks of the new
  // scene start another async load without losing this operation.
  auto state = std::move(async_);
  activate(std::move(state->staged));
  state->op->progress = 1.f;
  state->op->isDone = true;
}

void Engine::applySceneChange() {
  if (pendingScene_.empty()) return;
  // Cleared before loading, so a loadScene made by the new scene's callbacks is kept for the next
  // frame.
  const std::string name = std::exchange(pendingScene_, {});
  Diagnostics diag;
  if (!loadSceneNow(name, diag))
    Log::error("scene '" + name + "' cannot be loaded:\n" + diag.joined());
  // Objects that removed themselves while the scene started go now, not a frame later.
  runDestroys();
}

void Engine::unloadActive() {
  if (!active_) return;
  // active_ is still set during these callbacks, so activeScene() gives the outgoing scene.
  Lifecycle::destroyNow(active_->roots());
  active_.reset();
}

void Engine::activate(std::unique_ptr<Scene> scene) {
  g_engine = this;
  unloadActive();
  // Any activation cancels a waiting async load, including one the outgoing objects asked for as
  // they went.
  async_.reset();
  active_ = std::move(scene);
  // Must come before refreshActive, which activates nothing in a scene that is not live.
  active_->live_ = true;
  Log::notable("scene loaded: " + active_->name());
  // The scene check skips a root that an earlier root's callback moved out, for instance through
  // keepAcrossLoads.
  for (SceneObject* root : active_->roots())
    if (root->scene_ == active_.get()) Lifecycle::refreshActive(*root);
  for (auto& listener : sceneListeners_) listener(*active_);
}

std::vector<Scene*> Engine::loadedScenes() {
  std::vector<Scene*> scenes;
  // The active scene comes first, so find() prefers its objects to persistent ones with the same
  // path.
  if (active_) scenes.push_back(active_.get());
  scenes.push_back(persistent_.get());
  return scenes;
}

void Engine::keepAcrossLoads(SceneObject& object) {
  // Climbs to the root, so asking for one child keeps the whole tree it belongs to.
  SceneObject* root = &object;
  while (root->parent()) root = root->parent();
  if (&root->scene() == persistent_.get()) return;
  std::vector<SceneObject*> moving{root};
  for (size_t i = 0; i < moving.size(); ++i)
    for (Transform* child : moving[i]->transform().children()) moving.push_back(&child->object());
  for (SceneObject* o : moving) persistent_->adopt(o->scene_->release(*o));
}

std::vector<SceneObject*> Engine::findAll(std::string_view path) {
  std::vector<SceneObject*> found;
  for (Scene* scene : loadedScenes())
    for (SceneObject* o : scene->findAll(path)) found.push_back(o);
  return found;
}

SceneObject* Engine::find(std::string_view path) {
  for (Scene* scene : loadedScenes())
    if (SceneObject* o = scene->find(path)) return o;
  return nullptr;
}

SceneObject* Engine::instantiatePrefab(std::string_view prefab, const glm::vec3& position,
                                       const glm::quat& rotation, SceneObject* parent) {
  // An active scene is required even when a parent is given.
  if (!prefabReader_ || !active_) {
    Log::error("no prefab '" + std::string(prefab) + "' can be made here");
    return nullptr;
  }
  // This scene is never made live, so objects get no callbacks while they are read, and a failed
  // prefab goes away with it.
  Scene staging("prefab");
  Diagnostics diag;
  SceneObject* root = prefabReader_(prefab, staging, diag);
  // Any error rejects the prefab, even if a root came back.
  if (!root || !diag.ok()) {
    Log::error("prefab '" + std::string(prefab) + "' cannot be made:\n" + diag.joined());
    return nullptr;
  }
  Scene& target = parent ? parent->scene() : *active_;
  // A prefab whose root was read as inactive stays inactive; otherwise it wakes only once parent,
  // position and rotation are set.
  const bool keepActive = root->activeSelf();
  root->activeSelf_ = false;  // no lifecycle until it stands where it belongs
  while (!staging.objects_.empty()) target.adopt(staging.release(*staging.objects_.front()));
  if (parent) root->setParent(parent, false);
  root->transform().setPosition(position);
  root->transform().setRotation(rotation);
  root->setActive(keepActive);
  return root;
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void Lifecycle::refreshActive(SceneObject& object) {
  const SceneObject* parent = object.parent();
  // A root has no parent to hold it back, so it counts as having an active one.
  setActiveInHierarchy(object, parent ? parent->activeInHierarchy_ : true);
}

void Lifecycle::setActiveInHierarchy(SceneObject& object, bool parentActive) {
  const bool active =
      parentActive && object.activeSelf_ && object.scene_->live_ && !object.beingDestroyed_;
  // An unchanged object ends the walk, so its children are not visited and no callback repeats.
  if (active == object.activeInHierarchy_) return;
  object.activeInHierarchy_ = active;
  Engine& engine = Engine::current();
  if (active) {
    // Size and flag are read each turn because a callback may add components or deactivate the
    // object. Each component gets OnCreated and then OnEnabled before the next one is created; a
    // disabled one gets only OnCreated.
    for (size_t i = 0; i < object.components_.size() && object.activeInHierarchy_; ++i) {
      Component& c = *object.components_[i];
      if (!c.created_) {
        c.created_ = true;
        engine.guarded(&c, "created", [&] { c.OnCreated(); });
      }
      if (c.enabled_ && object.activeInHierarchy_ && !c.removed_) goLive(c);
    }
  } else {
    for (size_t i = 0; i < object.components_.size(); ++i) {
      Component& c = *object.components_[i];
      if (c.live_) goDormant(c);
      // Routines stop on disabled components too, since those never pass through goDormant here.
      c.stopAllRoutines();
    }
  }
  // The children follow, unless a callback above already changed this object again.
  if (object.activeInHierarchy_ != active) return;
  const auto& children = object.transform_.children();
  for (size_t i = 0; i < children.size(); ++i) setActiveInHierarchy(children[i]->object(), active);
}

void Lifecycle::componentAdded(Component& c) {
  SceneObject& object = c.object();
  // On an inactive object nothing happens yet; setActiveInHierarchy creates the component when the
  // object becomes active.
  if (!object.activeInHierarchy_) return;
  c.created_ = true;
  Engine::current().guarded(&c, "created", [&] { c.OnCreated(); });
  if (c.enabled_ && object.activeInHierarchy_) goLive(c);
}

void Lifecycle::enabledChanged(Component& c) {
  // Before creation only the flag counts; it is read when the component is created.
  if (!c.object().activeInHierarchy_ || !c.created_ || c.removed_) return;
  if (c.enabled_ && !c.live_)
    goLive(c);
  else if (!c.enabled_ && c.live_)
    goDormant(c);
}

void Lifecycle::goLive(Component& c) {
  Engine& engine = Engine::current();
  // Set before OnEnabled, so a component that disables itself there goes dormant properly and the
  // check below stops it from being queued.
  c.live_ = true;
  engine.guarded(&c, "enabled", [&] { c.OnEnabled(); });
  if (!c.live_) return;
  // OnStarted runs once in a component's life: later enables rejoin the lists directly.
  // queuedToStart_ prevents a second entry when it is switched off and on before starting.
  if (c.started_) {
    joinPhases(c);
  } else if (!c.queuedToStart_) {
    c.queuedToStart_ = true;
    engine.startQueue_.push_back(&c);
  }
}

void Lifecycle::goDormant(Component& c) {
  // Cleared before OnDisabled, so disabling again inside that callback does not run it twice.
  c.live_ = false;
  leavePhases(c);
  Engine::current().guarded(&c, "disabled", [&] { c.OnDisabled(); });
}

void Lifecycle::joinPhases(Component& c) {
  Engine& engine = Engine::current();
  const TypeDescriptor& type = c.type();
  // Only types with the matching method join a list; leavePhases can still try all three, as
  // removing a non-member does nothing.
  if (type.hasUpdate) engine.updates_.add(c);
  if (type.hasLateUpdate) engine.lateUpdates_.add(c);
  if (type.hasFixedStep) engine.fixedSteps_.add(c);
}

void Lifecycle::leavePhases(Component& c) {
  Engine& engine = Engine::current();
  engine.updates_.remove(c);
  engine.lateUpdates_.remove(c);
  engine.fixedSteps_.remove(c);
}

void Lifecycle::remove(Component& c) {
  Engine& engine = Engine::current();
  // Set first, so enabledChanged ignores a switch back on made in OnDisabled.
  c.removed_ = true;
  if (c.live_) goDormant(c);
  c.stopAllRoutines();
  // A component that never got OnCreated gets no OnDestroyed either. The stop after it ends
  // routines the callback started.
  if (c.created_) engine.guarded(&c, "destroyed", [&] { c.OnDestroyed(); });
  c.stopAllRoutines();
  leavePhases(c);
  // Freeing waits for the sweep, because the caller may be one of this component's own methods.
  engine.componentSweeps_.push_back(&c.object());
}

void Lifecycle::destroyNow(SceneObject& object) {
  destroyNow(std::vector<SceneObject*>{&object});
}

void Lifecycle::destroyNow(const std::vector<SceneObject*>& roots) {
  // Every object of every tree, parents before children, none twice.
  std::vector<SceneObject*> doomed;
  for (SceneObject* root : roots) {
    // Trees already going are skipped, so a root listed twice or lying under an earlier one is
    // taken once.
    if (root->beingDestroyed_) continue;
    const size_t first = doomed.size();
    doomed.push_back(root);
    root->beingDestroyed_ = true;
    for (size_t i = first; i < doomed.size(); ++i)
      for (Transform* child : doomed[i]->transform_.children())
        if (!child->object().beingDestroyed_) {
          child->object().beingDestroyed_ = true;
          doomed.push_back(&child->object());
        }
  }
  if (doomed.empty()) return;
  Engine& engine = Engine::current();
  // Every component of all the trees goes dormant before the first OnDestroyed, so that callback
  // finds none of its doomed neighbours still live.
  for (SceneObject* o : doomed) {
    o->destroyRequested_ = true;
    o->activeInHierarchy_ = false;
    for (const auto& c : o->components_) {
      if (c->live_) goDormant(*c);
      c->stopAllRoutines();
    }
  }
  for (SceneObject* o : doomed) {
    for (const auto& c : o->components_) {
      if (c->removed_) continue;  // already told it is gone
      c->stopAllRoutines();       // one a disabled callback above may have started
      if (c->created_) engine.guarded(c.get(), "destroyed", [&] { c->OnDestroyed(); });
      leavePhases(*c);
    }
  }
  // Unhook the trees from the parents that stay, then sweep each scene's list once.
  for (SceneObject* o : doomed) {
    // Only parents that stay need the link erased; doomed ones have their whole child list
    // cleared.
    Transform* parent = o->transform_.parent_;
    if (parent && !parent->object().beingDestroyed_) std::erase(parent->children_, &o->transform_);
    o->transform_.parent_ = nullptr;
    o->transform_.children_.clear();
  }
  // Collects the distinct scenes, so 200 objects from one scene cost one sweep of its list. The
  // sweep frees the objects, so it comes last.
  std::vector<Scene*> scenes;
  for (SceneObject* o : doomed)
    if (std::find(scenes.begin(), scenes.end(), o->scene_) == scenes.end())
      scenes.push_back(o->scene_);
  for (Scene* scene : scenes)
    std::erase_if(scene->objects_,
                  [](const std::unique_ptr<SceneObject>& o) { return o->beingDestroyed_; });
}

}  // namespace hs
