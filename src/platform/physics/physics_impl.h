// The state of the collision world and the pieces its parts share: the world and its sync
// (physics_sync.cpp), trigger pairs (physics_triggers.cpp), queries (physics_queries.cpp) and
// character motion (character_motion.cpp).
#pragma once

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/car_controller.h"

namespace hs {
namespace physics_detail {

// Broadphase groups. A pair is only made where it can matter: trigger pairs need a trigger and
// at least one moving side (so two static colliders never pair), solver pairs need a simulated
// body. Queries (rays, sweeps, contact tests) carry their own group, which every mask accepts.
inline constexpr int kStaticSolid = 1 << 6;
inline constexpr int kStaticTrigger = 1 << 7;
inline constexpr int kMovingSolid = 1 << 8;
inline constexpr int kMovingTrigger = 1 << 9;
inline constexpr int kSimulated = 1 << 10;
inline constexpr int kQuery = 1 << 11;
inline constexpr int kSolids = kStaticSolid | kMovingSolid;
inline constexpr int kTriggers = kStaticTrigger | kMovingTrigger;

inline int maskOf(int group) {
  switch (group) {
    case kStaticSolid:
      return kMovingTrigger | kSimulated | kQuery;
    case kStaticTrigger:
      return kMovingSolid | kMovingTrigger | kQuery;
    case kMovingSolid:
      return kStaticTrigger | kMovingTrigger | kSimulated | kQuery;
    case kMovingTrigger:
      return kSolids | kTriggers | kQuery;
    default:  // simulated bodies: the colliders stand in for them in queries and triggers
      return kSolids | kSimulated;
  }
}

// What a btCollisionObject's user pointer points at.
inline constexpr int kProxyTag = 1;
inline constexpr int kBodyTag = 2;

inline constexpr float kMinSize = 1e-3f;
// Distance a character keeps from what it touches, so the next sweep starts clear of it.
inline constexpr float kGap = 0.01f;

// A collider's shape in world space, for the exact trigger tests.
struct Exact {
  enum Kind : uint8_t { Box, Capsule, Other } kind = Other;  // a sphere is a capsule of length 0
  glm::vec3 center{0.f};
  glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  glm::vec3 half{0.f};
  glm::vec3 p0{0.f}, p1{0.f};
  float radius = 0.f;
};

// One registered collider: its Bullet object and the numbers it was built from.
struct Proxy {
  PhysicsWorld::Impl* world = nullptr;
  Collider* collider = nullptr;
  const Transform* transform = nullptr;
  const SceneObject* owner = nullptr;
  const void* bodyKey = nullptr;  // colliders with the same key move together and never pair
  Handle<RigidBody> body;
  bool moving = false;
  int group = 0;
  ColliderShape built;
  glm::vec3 scale{1.f};
  int axis = 1;  // capsules: the long axis
  float halfSegment = 0.f;
  Exact exact;
  size_t index = 0;
  // Destroyed bottom-up: the object before the shape it uses, the shape before its mesh.
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;
};

// One live rigid body: the fields last applied and, while simulated, its Bullet body.
struct BodyRecord {
  PhysicsWorld::Impl* world = nullptr;
  RigidBody* rb = nullptr;
  bool kinematic = false;
  bool gravity = true;
  float mass = 1.f;
  float drag = 0.f;
  int constraints = 0;
  bool dirty = true;
  bool warnedMass = false;
  glm::mat4 synced{0.f};
  size_t index = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
};

// What the per-step sync reads of each collider, packed together: the loop over every collider
// touches this array, the transform and the collider, and nothing else unless something changed.
struct SyncEntry {
  const Transform* transform;
  const Collider* collider;
  Proxy* proxy;
  bool moving;
  ColliderShape built;
  glm::mat4 synced{0.f};  // the world matrix the Bullet object was last placed from
};

// One car: the raycast vehicle on its chassis body, rebuilt whenever the world builds that
// body afresh (it turned from kinematic to driven, or its fields changed).
struct VehicleRecord {
  PhysicsWorld::Impl* world = nullptr;
  CarController* car = nullptr;
  const btRigidBody* chassis = nullptr;  // the body the vehicle was built on
  std::unique_ptr<btVehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  float forwardSpeed = 0.f;
};

enum class Moment : uint8_t { Enter, Stay, Exit };

inline btVector3 toBt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
inline glm::vec3 toGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}

inline glm::vec3 scaleOf(const glm::mat4& m) {
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

inline bool sameScale(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = glm::abs(a - b);
  return d.x <= 1e-5f * std::max(1.f, a.x) && d.y <= 1e-5f * std::max(1.f, a.y) &&
         d.z <= 1e-5f * std::max(1.f, a.z);
}

inline btMatrix3x3 rotationOf(const glm::mat4& m, const glm::vec3& scale) {
  glm::vec3 c[3];
  for (int i = 0; i < 3; ++i) {
    c[i] = scale[i] > 1e-12f ? glm::vec3(m[i]) / scale[i] : glm::vec3(0.f);
    if (scale[i] <= 1e-12f) c[i][i] = 1.f;
  }
  return btMatrix3x3(c[0].x, c[1].x, c[2].x, c[0].y, c[1].y, c[2].y, c[0].z, c[1].z, c[2].z);
}

inline float maxOf(const glm::vec3& v) {
  return std::max(v.x, std::max(v.y, v.z));
}

class Dispatcher;
struct PairKey {
  const Collider* a;
  const Collider* b;
  bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
  size_t operator()(const PairKey& k) const {
    const auto a = reinterpret_cast<uintptr_t>(k.a), b = reinterpret_cast<uintptr_t>(k.b);
    return std::hash<uintptr_t>()(a * 0x9E3779B97F4A7C15ull ^ b);
  }
};

void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info);

class Dispatcher final : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl* owner)
      : btCollisionDispatcher(config), owner(owner) {}
  PhysicsWorld::Impl* owner;
};

inline const Proxy* proxyOf(const btCollisionObject* o) {
  return o->getUserIndex() == kProxyTag ? static_cast<const Proxy*>(o->getUserPointer()) : nullptr;
}

// Skips the querying collider itself and everything on its own object.
inline bool isSelf(const btBroadphaseProxy* proxy, const Proxy* self) {
  if (!self) return false;
  const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o == self->object.get()) return true;
  const Proxy* p = proxyOf(o);
  return p && p->owner == self->owner;
}

}  // namespace physics_detail

using namespace physics_detail;

struct PhysicsWorld::Impl {
  explicit Impl(Engine& engine);
  ~Impl();

  Engine& engine;
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config, this};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<Proxy>> proxies;
  std::vector<SyncEntry> syncs;  // by the same index
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::vector<std::unique_ptr<VehicleRecord>> vehicles;
  int simulated = 0;
  uint32_t stamp = 0;
  uint64_t removals = 0;  // colliders taken out so far: while it stands still, none has gone

  struct Pair {
    Collider* trigger;
    Collider* other;
    uint32_t seen;
    uint32_t entered;
  };
  std::vector<Pair> pairs;  // in the order they began, so events come in a repeatable order
  std::unordered_map<PairKey, uint32_t, PairKeyHash> pairIndex;

  struct Event {
    Moment moment;
    Handle<Collider> a, b;
    uint32_t registrationA, registrationB;
  };
  std::vector<Event> events, delivering, exits;

  // ---- world and sync (physics_sync.cpp): colliders ------------------------------------------
  void classify(Proxy& p);
  void add(Collider& c);
  void remove(Collider& c);
  void removeFromWorld(Proxy& p);

  // A simulated body shares the shapes of the colliders on its object: it goes before they change.
  void releaseBodyOf(const Proxy& p);

  // (Re)builds a collider from its current numbers and pose and puts it in the world.
  void rebuild(Proxy& p);
  void makeShape(Proxy& p);
  btTransform poseOf(const Proxy& p, const glm::mat4& m) const;
  static void placeExact(Proxy& p, const btTransform& pose);

  // Moves a collider's Bullet object to where its transform now puts it.
  void place(Proxy& p, const glm::mat4& m);

  // Only what changed reaches Bullet: a transform compare per collider, nothing more when still.
  // Shape numbers are compared every step for moving colliders and every kShapeCheckSteps steps
  // (in turn) for static geometry, whose numbers hardly ever change while it is in the world.
  static constexpr uint32_t kShapeCheckSteps = 8;
  void syncColliders();

  // When a rigid body appears, colliders that joined as static geometry move with it.
  void refreshRoles(SceneObject& root);

  // ---- world and sync: rigid bodies and the step --------------------------------------------
  void add(RigidBody& rb);
  void remove(RigidBody& rb);
  static void capture(BodyRecord& rec);
  static bool changed(const BodyRecord& rec);
  void destroySimulation(BodyRecord& rec);
  static btTransform bodyPose(const glm::mat4& m);
  void buildSimulation(BodyRecord& rec);
  void syncBodies();
  static float linearDampingOf(float drag);
  static bool dragChangedInPlace(BodyRecord& rec);
  void writeBack();

  void step(float seconds);

  // ---- vehicles (physics_vehicle.cpp) ---------------------------------------------------------
  void add(CarController& car);
  void remove(CarController& car);
  void dropVehicle(VehicleRecord& v);
  void buildVehicle(VehicleRecord& v, btRigidBody& chassis);
  // Before the step: each car's vehicle on its current body, and its commands applied.
  void syncVehicles(float seconds);
  // After the step: the wheels' poses and the speed, for the cars to read.
  void readVehicles();

  // ---- trigger pairs (physics_triggers.cpp) ---------------------------------------------------
  void nearPair(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);
  bool overlaps(const Proxy& pa, const Proxy& pb);
  void touch(const Proxy& pa, const Proxy& pb);
  void removePairAt(size_t i);

  // Enters were queued as pairs were found; stays and exits follow, in that order.
  void finishPairs();
  void dropPairsOf(const Collider& c);
  void deliver();

  // To every component of `self`'s object, while both colliders are still in the world as they
  // were when the event arose and the object is still active.
  void deliverSide(Moment moment, const Handle<Collider>& self, uint32_t selfRegistration,
                   const Handle<Collider>& other, uint32_t otherRegistration);

  // ---- queries (physics_queries.cpp) ---------------------------------------------------------

  struct SweepHit {
    bool hit = false;
    float fraction = 1.f;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
  };
  SweepHit sweep(const Proxy& self, const btVector3& from, const btVector3& delta) const;

  // Going up or down, a wall grazed at the capsule's side is neither floor nor ceiling: the
  // capsule moves clear of it by the gap and looks again.
  SweepHit verticalSweep(const Proxy& self, btVector3& pos, const btVector3& delta) const;

  // The face normal near a contact, where a sweep only gives the direction to the nearest
  // point: on a step's edge that direction leans although both faces are flat.
  std::optional<btVector3> surfaceNormal(const Proxy& self, const btVector3& from,
                                         const btVector3& to) const;
  void depenetrate(const Proxy& self, btVector3& pos);

  std::optional<PhysicsWorld::Hit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                           float maxDistance, const QueryFilter& filter) const;
  std::optional<PhysicsWorld::Hit> sphereCast(const glm::vec3& origin, float radius,
                                              const glm::vec3& direction, float maxDistance,
                                              const QueryFilter& filter);

  // ---- character motion (character_motion.cpp) ----------------------------------------------

  struct SubMove {
    btVector3 pos;
    int flags = CollidedNone;
    bool grounded = false;
    bool steppedOntoSteep = false;
  };

  SubMove subMove(const Proxy& self, const CharacterController& cc, const btVector3& start,
                  const btVector3& motion, bool grounded, bool allowStep, float cosLimit) const;
  bool move(CharacterController& cc, const glm::vec3& motion);
};

}  // namespace hs
