#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <memory>
#include <optional>

namespace hs {

class Engine;
class Collider;
class RigidBody;
class CharacterController;
class CarController;
class SceneObject;

// Which colliders a query sees.
struct QueryFilter {
  bool staticGeometry = true;  // colliders with no rigid body, character controllers excepted
  bool moving = true;          // rigid bodies' colliders and character capsules
  bool triggers = false;
  const SceneObject* ignore = nullptr;  // this object and everything under it
};

// The engine's collision world (on Bullet): static level geometry, trigger volumes, kinematic and
// dynamic rigid bodies, character capsules. Stepped once per fixed step; trigger events go out
// right after each step, enters first, then stays, then exits.
//
// Trigger rule: a pair of colliders of which at least one is a trigger, on different bodies, at
// least one of them with a rigid body or a character controller. Every component of both objects
// hears of it (OnTriggerEnter on entry, OnTriggerStay on each later step inside, OnTriggerExit on
// leaving). A collider that is disabled, deactivated or destroyed leaves its pairs silently: no
// exit goes to either side, and it enters afresh when it comes back.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static PhysicsWorld* of(Engine& engine);
  // Provides the world to `engine` and hooks its step and its trigger events into the frame.
  static PhysicsWorld& install(Engine& engine);

  struct Hit {
    Collider* collider;
    glm::vec3 point;
    glm::vec3 normal;
    float distance;
  };
  // The nearest collider along the ray. Colliders stand where the last step or their own Move
  // left them.
  std::optional<Hit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                             bool hitTriggers = false) const;

  std::optional<Hit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                             const QueryFilter& filter) const;
  // The first collider a sphere of `radius` touches moving from `origin` along `direction`;
  // `distance` is how far its centre got, `point` where it touched. Colliders the sphere starts
  // inside are not seen.
  std::optional<Hit> sphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                float maxDistance, const QueryFilter& filter = {}) const;

  glm::vec3 gravity() const;
  void setGravity(const glm::vec3& gravity);

  // One fixed step: colliders follow their transforms, bodies are simulated, trigger pairs found.
  void step(float seconds);
  // The trigger events of the last step, to the components of both objects of each pair.
  void deliverTriggerEvents();

  size_t colliderCount() const;
  size_t triggerPairCount() const;

 private:
  friend class Collider;
  friend class RigidBody;
  friend class CharacterController;
  friend class CarController;
  void add(Collider& collider);
  void add(RigidBody& body);
  void add(CarController& car);
  // From the world they joined, whichever engine is current.
  static void remove(Collider& collider);
  static void remove(RigidBody& body);
  static void remove(CarController& car);
  // False if the controller is in no world.
  static bool move(CharacterController& controller, const glm::vec3& motion);
  static glm::vec3 velocityOf(const RigidBody& body);
  static void applyVelocity(RigidBody& body);

 public:
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace hs
