#include "render/scene_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/render_data/figure_point.h"
#include "platform/render_data/mesh_renderer.h"
#include "render/assets.h"
#include "render/component_of.h"
#include "render/reflected.h"

namespace hs::render {

namespace {

constexpr std::string_view kCharacterTypes[] = {"PlayerManager", "NavAgent", "AnimationController"};
const glm::vec4 kColliderColor{0.80f, 0.78f, 0.74f, 1.f};

uint64_t key(const SceneObject& object) {
  const EntityTable::Id id = object.entityId();
  return (uint64_t(id.generation) << 32) | id.index;
}

// Marks what is drawn while it lives as moving, if asked to.
class MovingBatches {
 public:
  MovingBatches(DrawList& out, bool moving) : out_(out), moving_(moving) {
    if (moving_) out_.setMoving(true);
  }
  ~MovingBatches() {
    if (moving_) out_.setMoving(false);
  }
  MovingBatches(const MovingBatches&) = delete;
  MovingBatches& operator=(const MovingBatches&) = delete;

 private:
  DrawList& out_;
  const bool moving_;
};

bool partOfCar(const SceneObject& object) {
  for (const SceneObject* at = &object; at; at = at->parent())
    if (componentNamed(*at, "CarController")) return true;
  return false;
}

bool isCharacter(const SceneObject& object) {
  // An interface panel may carry an animator (its "show" bool); it is not a person either.
  if (componentNamed(object, "UiRect") || componentNamed(object, "Canvas")) return false;
  // A door's hinge animates its leaf; it is not a person.
  if (componentNamed(object, "DoorSwing")) return false;
  // A switched-off figure is someone nobody should see (a walker that lays a trail).
  if (const Component* figure = componentNamed(object, "FigureRenderer");
      figure && !figure->enabled())
    return false;
  for (std::string_view type : kCharacterTypes)
    if (const Component* c = componentNamed(object, type); c && c->enabled()) return true;
  return false;
}

// Whether an ancestor is drawn as a whole (a character or a car), which then stands for its
// children's colliders too.
bool insideFigure(const SceneObject& object) {
  for (const SceneObject* p = object.parent(); p; p = p->parent())
    if (isCharacter(*p) || componentNamed(*p, "CarController")) return true;
  return false;
}

glm::vec4 toVec(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}

// The first enabled component of the type, or null.
const Component* enabledNamed(const SceneObject& object, std::string_view type) {
  for (const auto& c : object.components())
    if (c->enabled() && c->type().name == type) return c.get();
  return nullptr;
}

// A collider that is drawn: enabled and solid (zones are felt, not seen).
bool drawnCollider(const Component& c) {
  if (!c.enabled()) return false;
  const std::string& type = c.type().name;
  if (type != "BoxCollider" && type != "SphereCollider" && type != "CapsuleCollider") return false;
  return !boolField(c, "isTrigger", false);
}

bool hasDrawnCollider(const SceneObject& object) {
  return std::any_of(object.components().begin(), object.components().end(),
                     [](const auto& c) { return drawnCollider(*c); });
}

void addColliders(const SceneObject& object, const glm::mat4& world, DrawList& out) {
  for (const auto& owned : object.components()) {
    const Component& c = *owned;
    if (!drawnCollider(c)) continue;
    const std::string& type = c.type().name;
    const bool box = type == "BoxCollider", sphere = type == "SphereCollider";
    const glm::vec3 center = vec3Field(c, "center", glm::vec3(0.f));
    const glm::mat4 at = glm::translate(world, center);
    if (box) {
      out.add(BaseShape::Box, glm::scale(at, vec3Field(c, "size", glm::vec3(1.f))), kColliderColor);
    } else if (sphere) {
      out.add(BaseShape::Sphere, glm::scale(at, glm::vec3(2.f * floatField(c, "radius", 0.5f))),
              kColliderColor);
    } else {
      // Capsules stand along y unless they say otherwise (0 = x, 1 = y, 2 = z).
      const int direction = static_cast<int>(floatField(c, "direction", 1.f));
      glm::mat4 frame = at;
      if (direction == 0) frame = glm::rotate(at, 0.5f * std::numbers::pi_v<float>, {0, 0, 1});
      if (direction == 2) frame = glm::rotate(at, 0.5f * std::numbers::pi_v<float>, {1, 0, 0});
      out.addCapsule(frame, floatField(c, "radius", 0.5f), floatField(c, "height", 2.f),
                     kColliderColor);
    }
  }
}

}  // namespace

CameraView findCamera(Engine& engine, float aspect) {
  CameraView view;
  for (Scene* scene : engine.loadedScenes())
    for (const auto& object : scene->objects()) {
      if (!object->activeInHierarchy()) continue;
      const Camera* camera = componentOf<Camera>(*object);
      if (!camera || !camera->isActiveAndEnabled()) continue;
      const Transform& t = object->transform();
      view.found = true;
      view.position = t.position();
      // Cameras look along their +z with +x to the right; the projection wants -z.
      const glm::mat4 inverse = glm::mat4_cast(glm::conjugate(t.rotation())) *
                                glm::translate(glm::mat4(1.f), -view.position);
      view.view = glm::scale(glm::mat4(1.f), {1.f, 1.f, -1.f}) * inverse;
      const float fov = std::clamp(camera->fieldOfView, 5.f, 170.f);
      view.projection = glm::perspective(glm::radians(fov), aspect, 0.1f, 600.f);
      return view;
    }
  return view;
}

void SceneCollector::warnOnce(const std::string& text) {
  if (warned_.insert(text).second) Log::warning(text);
}

namespace {

constexpr float kBlendSeconds = 0.2f, kDoorSeconds = 0.7f;

float smooth(float t) {
  t = std::clamp(t, 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

// The current state and the names of the true bool parameters of an animator.
std::pair<std::string, std::vector<std::string>> animationOf(const Component& animation) {
  std::vector<std::string> on;
  const json parameters = fieldOf(animation, "parameters");
  if (parameters.is_array())
    for (const json& p : parameters)
      if (p.is_object() && p.value("value", false) && p.value("name", json()).is_string())
        on.push_back(p["name"].get<std::string>());
  return {stringField(animation, "state"), std::move(on)};
}

const Component* animatorWithin(const SceneObject& object) {
  if (const Component* a = enabledNamed(object, "AnimationController")) return a;
  for (const Transform* child : object.transform().children())
    if (const Component* a = animatorWithin(child->object())) return a;
  return nullptr;
}

bool contains(std::string_view text, std::string_view word) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return lower.find(word) != std::string::npos;
}

// A car's doors stand open while its animator's "open" is true and "close" is not; an animator
// without an "open" parameter says so by its state.
bool doorsWanted(const SceneObject& car) {
  const Component* animation = animatorWithin(car);
  if (!animation) return false;
  bool declared = false, open = false, close = false;
  const json parameters = fieldOf(*animation, "parameters");
  if (parameters.is_array())
    for (const json& p : parameters) {
      if (!p.is_object() || !p.value("name", json()).is_string()) continue;
      const std::string name = p["name"].get<std::string>();
      const bool on = p.value("value", false);
      if (name == "open") {
        declared = true;
        open = on;
      }
      if (name == "close") close = on;
    }
  if (!declared) {
    const std::string state = stringField(*animation, "state");
    return contains(state, "open") && !contains(state, "close");
  }
  return open && !close;
}

}  // namespace

float SceneCollector::doorsOf(const SceneObject& car, double time, bool animate) {
  auto [entry, fresh] = walkers_.try_emplace(key(car));
  Walker& w = entry->second;
  w.frame = frame_;
  const float wanted = doorsWanted(car) ? 1.f : 0.f;
  if (fresh) w.doors = wanted;
  float doors = w.doors;
  const float step = static_cast<float>(time - w.seen) / kDoorSeconds;
  if (step > 0.f) doors += std::clamp(wanted - doors, -step, step);
  if (animate) {
    w.doors = doors;
    w.seen = time;
  }
  return smooth(doors);
}

bool SceneCollector::shipped(const std::string& name,
                             std::initializer_list<std::string_view> extensions) {
  const auto [entry, added] = shipped_.try_emplace(name + '|' + std::string(*extensions.begin()));
  if (added)
    entry->second = content && !name.empty() && findContent(*content, name, extensions).has_value();
  return entry->second;
}

FigureLook SceneCollector::lookOf(const SceneObject& character) {
  const Component* material = enabledNamed(character, "Material");
  if (!material) return lookFor(character.name());
  const std::string texture = stringField(*material, "mainTexture");
  FigureLook look = lookFor(character.name(), texture);
  if (shipped(texture, {".png"})) look = clothedIn(std::move(look), texture);
  const json tint = fieldOf(*material, "color");
  if (tint.is_array() && tint.size() == 4 && tint != json::array({1.0, 1.0, 1.0, 1.0}))
    look.top = {tint[0].get<float>(), tint[1].get<float>(), tint[2].get<float>(), 1.f};
  return look;
}

Rig SceneCollector::poseOf(const SceneObject& object, const glm::vec3& position, float dt,
                           double time, bool animate) {
  auto [entry, fresh] = walkers_.try_emplace(key(object));
  Walker& stored = entry->second;
  stored.frame = frame_;
  // A drawing between frames (animate false) changes nothing it remembers.
  Walker scratch = stored;
  Walker& w = animate ? stored : scratch;
  if (fresh) w.last = position;
  const glm::vec2 moved{position.x - w.last.x, position.z - w.last.z};
  const float distance = dt > 0.f ? glm::length(moved) : 0.f;
  if (dt > 0.f) w.last = position;
  if (dt > 0.f) {
    // Teleports (a level placing its player) are not steps.
    const float measured = distance / dt < 15.f ? distance / dt : 0.f;
    w.speed += (measured - w.speed) * std::min(1.f, dt * 10.f);
  }

  PoseChoice choice;
  if (const Component* animation = enabledNamed(object, "AnimationController")) {
    auto [state, on] = animationOf(*animation);
    choice = choosePose(state, on);
    // Once per name, however many characters play it.
    for (const std::string& name : choice.unknown)
      if (warned_.insert("pose " + name).second)
        Log::warning(fmt::format("character '{}': no pose for animation '{}'; drawn by its pace",
                                 object.path(), name));
  }
  Pose pose;
  pose.time = static_cast<float>(time);
  pose.kind = choice.kind;
  pose.carry = choice.carry;
  const bool locomotion =
      pose.kind == PoseKind::Idle || pose.kind == PoseKind::Walk || pose.kind == PoseKind::Run;
  if (locomotion) {
    // Speed can only quicken what the animator says.
    if (pose.kind == PoseKind::Run || w.speed > 3.2f)
      pose.kind = PoseKind::Run;
    else if (pose.kind == PoseKind::Walk || w.speed > 0.3f)
      pose.kind = PoseKind::Walk;
  }

  if (pose.kind == PoseKind::Walk || pose.kind == PoseKind::Run) {
    // The stride follows the ground covered; a walk on the spot still steps.
    const float stride = pose.kind == PoseKind::Run ? 1.6f : 1.1f;
    const float step = w.speed > 0.3f ? distance / stride : dt * 1.6f;
    w.phase = std::fmod(w.phase + step * 2.f * std::numbers::pi_v<float>,
                        2.f * std::numbers::pi_v<float>);
  }
  pose.phase = w.phase;

  const Rig target = rigFor(pose);
  if (time < w.seen) w.blendStart = -1.0;  // a clock set back: nothing to blend from
  if (fresh) {
    w.kind = pose.kind;
    w.carry = pose.carry;
  } else if (pose.kind != w.kind || pose.carry != w.carry) {
    // From the figure as last drawn, starting when it was: a change found only now has been
    // under way since then.
    w.from = w.shown;
    w.blendStart = w.seen;
    w.kind = pose.kind;
    w.carry = pose.carry;
  }
  Rig drawn = target;
  if (w.blendStart >= 0.0) {
    const float t = static_cast<float>(time - w.blendStart) / kBlendSeconds;
    if (t < 1.f)
      drawn = blend(w.from, target, smooth(t));
    else
      w.blendStart = -1.0;
  }
  w.shown = drawn;
  w.seen = time;
  return drawn;
}

const BodyFrames& SceneCollector::figureOf(const SceneObject& character, DrawList& out, float dt,
                                           double time, bool animate) {
  const auto [entry, fresh] = drawnFigures_.try_emplace(key(character));
  if (!fresh) return entry->second;
  const Transform& t = character.transform();
  const glm::vec3 position = t.position();
  const glm::mat4 root = glm::translate(glm::mat4(1.f), position) * glm::mat4_cast(t.rotation());
  float height = 1.7f;
  if (const Component* figure = componentNamed(character, "FigureRenderer"))
    height = floatField(*figure, "height", height);
  else if (const Component* controller = componentNamed(character, "CharacterController"))
    height = floatField(*controller, "height", height);
  else if (const Component* agent = componentNamed(character, "NavAgent"))
    height = floatField(*agent, "height", height);
  out.setMoving(true);
  addFigure(out, root, height, lookOf(character), poseOf(character, position, dt, time, animate),
            &entry->second);
  out.setMoving(false);
  return entry->second;
}

std::optional<glm::mat4> SceneCollector::ridingMatrix(const SceneObject& object, DrawList& out,
                                                      float dt, double time, bool animate) {
  // The nearest body point at or above the object, then the figure above that.
  const SceneObject* rider = nullptr;
  BodyPoint point = BodyPoint::RightHand;
  for (const SceneObject* at = &object; at; at = at->parent()) {
    if (isCharacter(*at)) {
      if (!rider) return std::nullopt;
      const BodyFrames& frames = figureOf(*at, out, dt, time, animate);
      // Counted from the point: the rider's own place below it, as the content sets it.
      const glm::mat4 below =
          glm::inverse(rider->transform().worldMatrix()) * object.transform().worldMatrix();
      const glm::mat4 local = glm::inverse(rider->parent()->transform().worldMatrix()) *
                              rider->transform().worldMatrix();
      return frames[static_cast<size_t>(point)] * local * below;
    }
    if (rider) continue;
    if (const FigurePoint* riding = componentOf<FigurePoint>(*at); riding && riding->enabled()) {
      const auto named = bodyPoint(riding->point);
      if (!named) return std::nullopt;  // --validate names it
      rider = at;
      point = *named;
    }
  }
  return std::nullopt;
}

bool SceneCollector::recentlyMoved(const SceneObject& object, const glm::mat4& world,
                                   bool animate) {
  // About a second at the usual frame rates: a door's swing or a tween's pauses do not bring
  // the still depth back for a frame or two in between.
  constexpr uint64_t kStillAfterFrames = 60;
  const auto [entry, fresh] = placements_.try_emplace(key(object), Placement{world, 0, frame_});
  Placement& placement = entry->second;
  if (animate && !fresh) {
    if (placement.world != world) {
      placement.world = world;
      placement.movedAt = frame_;
    }
    placement.seenAt = frame_;
  }
  return placement.movedAt != 0 && frame_ - placement.movedAt < kStillAfterFrames;
}

void SceneCollector::collect(Engine& engine, DrawList& out, bool animate) {
  if (animate) ++frame_;
  const float dt = animate ? engine.time().deltaTime() : 0.f;
  // Scaled time: a paused game holds every figure still, as it holds the game.
  const double time = engine.time().time();
  if (ground)
    out.add(BaseShape::Plane,
            glm::scale(glm::translate(glm::mat4(1.f), {0, -0.02f, 0}), {800.f, 1.f, 800.f}),
            groundColor, {}, true);

  for (Scene* scene : engine.loadedScenes())
    for (const auto& owned : scene->objects()) {
      const SceneObject& object = *owned;
      if (!object.activeInHierarchy()) continue;
      glm::mat4 world = object.transform().worldMatrix();

      if (const MeshRenderer* mesh = componentOf<MeshRenderer>(object); mesh && mesh->enabled()) {
        const auto riding = ridingMatrix(object, out, dt, time, animate);
        if (riding) world = *riding;
        // What a figure carries or wears, and a car's own body, move with them, out of the
        // kept shadow depth.
        const MovingBatches carried(
            out, riding.has_value() || partOfCar(object) || recentlyMoved(object, world, animate));
        std::optional<MeshShape> shape = meshShape(mesh->mesh);
        const bool meshFile = !shape && shipped(mesh->mesh, {".gltf", ".glb"});
        if (!shape && !meshFile) {
          warnOnce(fmt::format("MeshRenderer on '{}': no mesh '{}'; drawn as a box", object.path(),
                               mesh->mesh));
          shape = MeshShape::Box;
        }
        glm::vec4 color = toVec(mesh->color);
        std::string texture = mesh->texture;
        // A material slot, else a Material on the same object, has the last word on the
        // surface.
        const Component* material = mesh->slotMaterial();
        if (!material) material = enabledNamed(object, "Material");
        if (material) {
          const json tint = fieldOf(*material, "color");
          if (tint.is_array() && tint.size() == 4)
            color *= glm::vec4(tint[0].get<float>(), tint[1].get<float>(), tint[2].get<float>(),
                               tint[3].get<float>());
          if (std::string t = stringField(*material, "mainTexture"); !t.empty())
            texture = std::move(t);
        }
        const glm::mat4 at = glm::translate(world, mesh->center);
        if (meshFile) {
          out.addMesh(mesh->mesh, glm::scale(at, mesh->size), color, texture);
          continue;
        }
        switch (*shape) {
          case MeshShape::Box:
            out.add(BaseShape::Box, glm::scale(at, mesh->size), color, texture);
            break;
          case MeshShape::Plane:
            out.add(BaseShape::Plane, glm::scale(at, mesh->size), color, texture);
            break;
          case MeshShape::Sphere:
            out.add(BaseShape::Sphere, glm::scale(at, mesh->size), color, texture);
            break;
          case MeshShape::Cylinder:
            out.add(BaseShape::Cylinder, glm::scale(at, mesh->size), color, texture);
            break;
          case MeshShape::Capsule: {
            const float radius = 0.5f * std::min(mesh->size.x, mesh->size.z);
            out.addCapsule(at, radius, 2.f * mesh->size.y, color, texture);
            break;
          }
        }
        continue;
      }

      const bool figureChild = insideFigure(object);
      if (!figureChild && componentNamed(object, "CarController")) {
        // A car drawn by meshes of its own gets no stand-in car (nor its body box) over them.
        if (!object.getComponentInChildren<MeshRenderer>()) {
          out.setMoving(true);
          addCar(out, world, {0.78f, 0.16f, 0.14f, 1.f}, doorsOf(object, time, animate));
          out.setMoving(false);
        }
        continue;
      }
      if (!figureChild && isCharacter(object)) {
        figureOf(object, out, dt, time, animate);
        continue;
      }
      if (!figureChild && hasDrawnCollider(object)) {
        const MovingBatches moved(out, recentlyMoved(object, world, animate));
        addColliders(object, world, out);
      }
    }

  drawnFigures_.clear();
  // Characters not seen this frame are forgotten.
  std::erase_if(walkers_, [this](const auto& entry) { return entry.second.frame != frame_; });
  if (animate)
    std::erase_if(placements_, [this](const auto& entry) { return entry.second.seenAt != frame_; });
}

}  // namespace hs::render
