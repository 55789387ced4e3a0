#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"

namespace hs {
namespace physics_detail {

// Broadphase groups. A pair is only made where it can matter: trigger pairs need a trigger and
// at least one moving side (so two static colliders never pair), solver pairs need a simulated
// body. Queries (rays, sweeps, contact tests) carry their own group, which every mask accepts.
constexpr int kStaticSolid = 1 << 6;
constexpr int kStaticTrigger = 1 << 7;
constexpr int kMovingSolid = 1 << 8;
constexpr int kMovingTrigger = 1 << 9;
constexpr int kSimulated = 1 << 10;
constexpr int kQuery = 1 << 11;
constexpr int kSolids = kStaticSolid | kMovingSolid;
constexpr int kTriggers = kStaticTrigger | kMovingTrigger;

int maskOf(int group) {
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
constexpr int kProxyTag = 1;
constexpr int kBodyTag = 2;

constexpr float kMinSize = 1e-3f;
// Distance a character keeps from what it touches, so the next sweep starts clear of it.
constexpr float kGap = 0.01f;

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

enum class Moment : uint8_t { Enter, Stay, Exit };

inline btVector3 toBt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
inline glm::vec3 toGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}

glm::vec3 scaleOf(const glm::mat4& m) {
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

bool sameScale(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = glm::abs(a - b);
  return d.x <= 1e-5f * std::max(1.f, a.x) && d.y <= 1e-5f * std::max(1.f, a.y) &&
         d.z <= 1e-5f * std::max(1.f, a.z);
}

btMatrix3x3 rotationOf(const glm::mat4& m, const glm::vec3& scale) {
  glm::vec3 c[3];
  for (int i = 0; i < 3; ++i) {
    c[i] = scale[i] > 1e-12f ? glm::vec3(m[i]) / scale[i] : glm::vec3(0.f);
    if (scale[i] <= 1e-12f) c[i][i] = 1.f;
  }
  return btMatrix3x3(c[0].x, c[1].x, c[2].x, c[0].y, c[1].y, c[2].y, c[0].z, c[1].z, c[2].z);
}

float maxOf(const glm::vec3& v) {
  return std::max(v.x, std::max(v.y, v.z));
}

// ---- exact overlap tests -------------------------------------------------------------------

float segmentSegmentDistance2(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                              const glm::vec3& q2) {
  const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  constexpr float eps = 1e-12f;
  float s = 0.f, t = 0.f;
  if (a <= eps && e <= eps) return glm::dot(r, r);
  if (a <= eps) {
    t = std::clamp(f / e, 0.f, 1.f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= eps) {
      s = std::clamp(-c / a, 0.f, 1.f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
      t = (b * s + f) / e;
      if (t < 0.f) {
        t = 0.f;
        s = std::clamp(-c / a, 0.f, 1.f);
      } else if (t > 1.f) {
        t = 1.f;
        s = std::clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  const glm::vec3 gap = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(gap, gap);
}

bool capsuleCapsule(const Exact& a, const Exact& b) {
  const float r = a.radius + b.radius;
  return segmentSegmentDistance2(a.p0, a.p1, b.p0, b.p1) <= r * r;
}

// The distance from a point to a box is convex along a segment, so the nearest point of the
// segment is found by bisecting on the sign of the distance's slope.
bool capsuleBox(const Exact& cap, const Exact& box) {
  auto local = [&](const glm::vec3& p) {
    const glm::vec3 d = p - box.center;
    return glm::vec3(glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2]));
  };
  const glm::vec3 a = local(cap.p0), b = local(cap.p1);
  const float r2 = cap.radius * cap.radius;
  auto outside = [&](const glm::vec3& p) { return p - glm::clamp(p, -box.half, box.half); };
  auto distance2 = [&](const glm::vec3& p) {
    const glm::vec3 o = outside(p);
    return glm::dot(o, o);
  };
  if (distance2(a) <= r2 || distance2(b) <= r2) return true;
  const glm::vec3 d = b - a;
  if (glm::dot(d, d) < 1e-12f) return false;
  if (glm::dot(d, outside(a)) >= 0.f || glm::dot(d, outside(b)) <= 0.f) return false;
  float lo = 0.f, hi = 1.f;
  for (int i = 0; i < 24; ++i) {
    const float mid = 0.5f * (lo + hi);
    const glm::vec3 p = a + d * mid;
    const glm::vec3 o = outside(p);
    if (glm::dot(o, o) <= r2) return true;
    (glm::dot(d, o) > 0.f ? hi : lo) = mid;
  }
  return false;
}

// Separating axes of two oriented boxes: their 3 + 3 face normals and 9 edge cross products.
bool boxBox(const Exact& a, const Exact& b) {
  float R[3][3], AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(a.axes[i], b.axes[j]);
      AbsR[i][j] = std::abs(R[i][j]) + 1e-6f;
    }
  const glm::vec3 d = b.center - a.center;
  const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
  const glm::vec3& ea = a.half;
  const glm::vec3& eb = b.half;
  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
    if (std::abs(t[i]) > ea[i] + rb) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const float ra = ea[0] * AbsR[0][i] + ea[1] * AbsR[1][i] + ea[2] * AbsR[2][i];
    if (std::abs(t[0] * R[0][i] + t[1] * R[1][i] + t[2] * R[2][i]) > ra + eb[i]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
      const float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
      if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

// ---- Bullet callbacks ----------------------------------------------------------------------

class Dispatcher final : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl* owner)
      : btCollisionDispatcher(config), owner(owner) {}
  PhysicsWorld::Impl* owner;
};

const Proxy* proxyOf(const btCollisionObject* o) {
  return o->getUserIndex() == kProxyTag ? static_cast<const Proxy*>(o->getUserPointer()) : nullptr;
}

// Skips the querying collider itself and everything on its own object.
bool isSelf(const btBroadphaseProxy* proxy, const Proxy* self) {
  if (!self) return false;
  const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o == self->object.get()) return true;
  const Proxy* p = proxyOf(o);
  return p && p->owner == self->owner;
}

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, int mask, const Proxy* self)
      : ClosestRayResultCallback(from, to), self(self) {
    m_collisionFilterGroup = kQuery;
    m_collisionFilterMask = mask;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return RayResultCallback::needsCollision(proxy) && !isSelf(proxy, self);
  }
  const Proxy* self;
};

struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, const Proxy& self)
      : ClosestConvexResultCallback(from, to), self(self), direction((to - from).normalized()) {
    m_collisionFilterGroup = kQuery;
    m_collisionFilterMask = kSolids;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ConvexResultCallback::needsCollision(proxy) && !isSelf(proxy, &self);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                           bool normalInWorldSpace) override {
    const btVector3 normal =
        normalInWorldSpace
            ? result.m_hitNormalLocal
            : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    // Touching something while moving away from or along it is no hit.
    if (normal.dot(direction) > -1e-4f) return btScalar(1);
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }
  const Proxy& self;
  btVector3 direction;
};

struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
  explicit PenetrationCallback(const Proxy& self) : self(self) {
    m_collisionFilterGroup = kQuery;
    m_collisionFilterMask = kSolids;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ContactResultCallback::needsCollision(proxy) && !isSelf(proxy, &self);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float depth = -cp.getDistance();
    if (depth <= 1e-3f || depth <= deepest) return 0;
    deepest = depth;
    // The normal points from the second object to the first.
    const btVector3 n =
        a->getCollisionObject() == self.object.get() ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    push = n * depth;
    return 0;
  }
  const Proxy& self;
  float deepest = 0.f;
  btVector3 push{0, 0, 0};
};

struct TouchCallback final : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() <= 0.f) touching = true;
    return 0;
  }
  bool touching = false;
};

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

}  // namespace physics_detail

using namespace physics_detail;

struct PhysicsWorld::Impl {
  explicit Impl(Engine& engine) : engine(engine) {
    dispatcher.setNearCallback(&nearCallback);
    // Stale pairs would cost a narrowphase test each; every step clears them all.
    broadphase.m_cupdates = 100;
    // A moving collider's tree node reaches ahead of it by twice its own size, so the tree is
    // updated (and searched for new pairs) every few steps rather than every step.
    broadphase.setVelocityPrediction(4.f);
    world.setForceUpdateAllAabbs(false);
    world.setGravity(btVector3(0.f, -9.81f, 0.f));
  }
  ~Impl() {
    for (auto& rec : bodies) destroySimulation(*rec);
    for (auto& p : proxies) {
      removeFromWorld(*p);
      p->collider->proxy_ = nullptr;
    }
    for (auto& rec : bodies) rec->rb->record_ = nullptr;
  }

  Engine& engine;
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config, this};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<Proxy>> proxies;
  std::vector<SyncEntry> syncs;  // by the same index
  std::vector<std::unique_ptr<BodyRecord>> bodies;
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

  // ---- colliders -----------------------------------------------------------------------------

  void classify(Proxy& p) {
    RigidBody* body = p.collider->attachedRigidBody();
    p.body = body;
    p.moving = body || p.built.kind == ColliderKind::Character;
    p.bodyKey = body ? static_cast<const void*>(body) : static_cast<const void*>(p.owner);
    if (p.built.isTrigger)
      p.group = p.moving ? kMovingTrigger : kStaticTrigger;
    else
      p.group = p.moving ? kMovingSolid : kStaticSolid;
  }

  void add(Collider& c) {
    if (c.proxy_) return;
    auto owned = std::make_unique<Proxy>();
    Proxy& p = *owned;
    p.world = this;
    p.collider = &c;
    p.transform = &c.transform();
    p.owner = &c.object();
    p.index = proxies.size();
    proxies.push_back(std::move(owned));
    syncs.push_back({p.transform, &c, &p, false, {}, glm::mat4(0.f)});
    c.proxy_ = &p;
    ++c.registration_;
    rebuild(p);
  }

  void remove(Collider& c) {
    Proxy* p = c.proxy_;
    if (!p) return;
    dropPairsOf(c);
    releaseBodyOf(*p);
    removeFromWorld(*p);
    c.proxy_ = nullptr;
    ++removals;
    const size_t i = p->index;
    if (i + 1 != proxies.size()) {
      proxies[i] = std::move(proxies.back());
      proxies[i]->index = i;
      syncs[i] = syncs.back();
    }
    proxies.pop_back();
    syncs.pop_back();
  }

  void removeFromWorld(Proxy& p) {
    if (p.object && p.object->getBroadphaseHandle()) world.removeCollisionObject(p.object.get());
  }

  // A simulated body shares the shapes of the colliders on its object: it goes before they change.
  void releaseBodyOf(const Proxy& p) {
    RigidBody* body = p.body.get();
    if (!body || !body->record_ || &body->object() != p.owner) return;
    destroySimulation(*body->record_);
    body->record_->dirty = true;
  }

  // (Re)builds a collider from its current numbers and pose and puts it in the world.
  void rebuild(Proxy& p) {
    releaseBodyOf(p);
    removeFromWorld(p);
    p.built = p.collider->shape();
    classify(p);
    const glm::mat4& m = p.transform->worldMatrix();
    syncs[p.index].built = p.built;
    syncs[p.index].moving = p.moving;
    syncs[p.index].synced = m;
    p.scale = scaleOf(m);
    p.object.reset();
    p.shape.reset();
    p.mesh.reset();
    makeShape(p);
    if (!p.shape) return;
    p.object = std::make_unique<btCollisionObject>();
    p.object->setCollisionShape(p.shape.get());
    int flags =
        p.moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (p.built.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    p.object->setCollisionFlags(flags);
    p.object->setUserPointer(&p);
    p.object->setUserIndex(kProxyTag);
    const btTransform pose = poseOf(p, m);
    p.object->setWorldTransform(pose);
    p.object->setInterpolationWorldTransform(pose);
    world.addCollisionObject(p.object.get(), p.group, maskOf(p.group));
    // Bullet leaves sleeping objects' bounds alone; the sync below updates the ones that moved.
    p.object->setActivationState(ISLAND_SLEEPING);
    placeExact(p, pose);
  }

  void makeShape(Proxy& p) {
    const ColliderShape& s = p.built;
    const glm::vec3 scale = glm::abs(p.scale);
    auto where = [&] { return p.collider->type().name + " on '" + p.owner->path() + "'"; };
    p.exact = {};
    switch (s.kind) {
      case ColliderKind::Box: {
        const glm::vec3 half = glm::max(glm::abs(s.dims) * scale * 0.5f, glm::vec3(kMinSize));
        auto box = std::make_unique<btBoxShape>(toBt(half));
        box->setMargin(std::min(0.04f, 0.5f * std::min(half.x, std::min(half.y, half.z))));
        p.shape = std::move(box);
        p.exact.kind = Exact::Box;
        p.exact.half = half;
        break;
      }
      case ColliderKind::Sphere: {
        const float r = std::max(std::abs(s.dims.x) * maxOf(scale), kMinSize);
        p.shape = std::make_unique<btSphereShape>(r);
        p.exact.kind = Exact::Capsule;
        p.exact.radius = r;
        p.halfSegment = 0.f;
        break;
      }
      case ColliderKind::Capsule:
      case ColliderKind::Character: {
        int axis = 1;
        if (s.kind == ColliderKind::Capsule) {
          axis = static_cast<int>(s.dims.z);
          if (axis < 0 || axis > 2) {
            Log::error(where() + ": direction " + std::to_string(axis) +
                       " is not 0, 1 or 2; the capsule stands upright");
            axis = 1;
          }
        }
        const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
        const float r = std::max(std::abs(s.dims.x) * std::max(scale[o1], scale[o2]), kMinSize);
        const float h = std::abs(s.dims.y) * scale[axis];
        const float halfSegment = std::max(0.f, 0.5f * h - r);
        if (axis == 0)
          p.shape = std::make_unique<btCapsuleShapeX>(r, 2.f * halfSegment);
        else if (axis == 2)
          p.shape = std::make_unique<btCapsuleShapeZ>(r, 2.f * halfSegment);
        else
          p.shape = std::make_unique<btCapsuleShape>(r, 2.f * halfSegment);
        p.axis = axis;
        p.halfSegment = halfSegment;
        p.exact.kind = Exact::Capsule;
        p.exact.radius = r;
        break;
      }
      case ColliderKind::Mesh: {
        const auto& mesh = static_cast<const MeshCollider&>(*p.collider);
        auto triangles = std::make_unique<btTriangleMesh>();
        const int count = static_cast<int>(mesh.vertices.size());
        size_t skipped = mesh.triangles.size() % 3;
        for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
          const int a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
          if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            skipped += 3;
            continue;
          }
          triangles->addTriangle(toBt(mesh.vertices[a] * scale), toBt(mesh.vertices[b] * scale),
                                 toBt(mesh.vertices[c] * scale));
        }
        if (skipped)
          Log::error(where() + ": " + std::to_string(skipped) +
                     " triangle indices name no vertex (or do not make whole triangles); "
                     "those triangles are left out");
        if (triangles->getNumTriangles() == 0) {
          Log::error(where() + ": no triangles, so it collides with nothing");
          return;
        }
        p.shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
        p.mesh = std::move(triangles);
        break;
      }
    }
  }

  btTransform poseOf(const Proxy& p, const glm::mat4& m) const {
    const glm::vec3 origin = glm::vec3(m * glm::vec4(p.built.center, 1.f));
    // A character's capsule stays upright whatever its object's rotation.
    const btMatrix3x3 basis = p.built.kind == ColliderKind::Character ? btMatrix3x3::getIdentity()
                                                                      : rotationOf(m, p.scale);
    return btTransform(basis, toBt(origin));
  }

  static void placeExact(Proxy& p, const btTransform& pose) {
    Exact& e = p.exact;
    e.center = toGlm(pose.getOrigin());
    for (int i = 0; i < 3; ++i) e.axes[i] = toGlm(pose.getBasis().getColumn(i));
    if (e.kind == Exact::Capsule) {
      const glm::vec3 along = e.axes[p.axis] * p.halfSegment;
      e.p0 = e.center - along;
      e.p1 = e.center + along;
    }
  }

  // Moves a collider's Bullet object to where its transform now puts it.
  void place(Proxy& p, const glm::mat4& m) {
    syncs[p.index].synced = m;
    if (!p.object) return;
    if (!sameScale(scaleOf(m), p.scale)) return rebuild(p);
    const btTransform pose = poseOf(p, m);
    p.object->setWorldTransform(pose);
    world.updateSingleAabb(p.object.get());
    placeExact(p, pose);
  }

  // Only what changed reaches Bullet: a transform compare per collider, nothing more when still.
  // Shape numbers are compared every step for moving colliders and every kShapeCheckSteps steps
  // (in turn) for static geometry, whose numbers hardly ever change while it is in the world.
  static constexpr uint32_t kShapeCheckSteps = 8;
  void syncColliders() {
    for (size_t i = 0; i < syncs.size(); ++i) {
      SyncEntry& e = syncs[i];
      const bool checkShape = e.moving || (i + stamp) % kShapeCheckSteps == 0;
      if (checkShape && !(e.collider->shape() == e.built)) {
        rebuild(*e.proxy);
        continue;
      }
      const glm::mat4& m = e.transform->worldMatrix();
      if (std::memcmp(&m, &e.synced, sizeof(glm::mat4)) != 0) place(*e.proxy, m);
    }
  }

  // When a rigid body appears, colliders that joined as static geometry move with it.
  void refreshRoles(SceneObject& root) {
    for (const auto& c : root.components())
      if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->proxy_) {
        Proxy& p = *collider->proxy_;
        if (p.body.get() != collider->attachedRigidBody()) rebuild(p);
      }
    for (Transform* child : root.transform().children()) refreshRoles(child->object());
  }

  // ---- rigid bodies --------------------------------------------------------------------------

  void add(RigidBody& rb) {
    if (rb.record_) return;
    auto rec = std::make_unique<BodyRecord>();
    rec->world = this;
    rec->rb = &rb;
    capture(*rec);
    rec->index = bodies.size();
    rb.record_ = rec.get();
    bodies.push_back(std::move(rec));
    refreshRoles(rb.object());
  }

  void remove(RigidBody& rb) {
    BodyRecord* rec = rb.record_;
    if (!rec) return;
    destroySimulation(*rec);
    rb.record_ = nullptr;
    const size_t i = rec->index;
    if (i + 1 != bodies.size()) {
      bodies[i] = std::move(bodies.back());
      bodies[i]->index = i;
    }
    bodies.pop_back();
  }

  static void capture(BodyRecord& rec) {
    const RigidBody& rb = *rec.rb;
    rec.kinematic = rb.isKinematic;
    rec.gravity = rb.useGravity;
    rec.mass = rb.mass;
    rec.drag = rb.drag;
    rec.constraints = rb.constraints;
  }
  static bool changed(const BodyRecord& rec) {
    const RigidBody& rb = *rec.rb;
    return rec.kinematic != rb.isKinematic || rec.gravity != rb.useGravity || rec.mass != rb.mass ||
           rec.drag != rb.drag || rec.constraints != rb.constraints;
  }

  void destroySimulation(BodyRecord& rec) {
    if (!rec.body) return;
    rec.rb->velocity_ = toGlm(rec.body->getLinearVelocity());
    world.removeRigidBody(rec.body.get());
    rec.body.reset();
    rec.compound.reset();
    --simulated;
  }

  static btTransform bodyPose(const glm::mat4& m) {
    return btTransform(rotationOf(m, scaleOf(m)), toBt(glm::vec3(m[3])));
  }

  void buildSimulation(BodyRecord& rec) {
    destroySimulation(rec);
    rec.dirty = false;
    RigidBody& rb = *rec.rb;
    if (rec.kinematic) return;
    auto compound = std::make_unique<btCompoundShape>();
    for (const auto& p : proxies) {
      if (p->owner != &rb.object() || p->built.isTrigger || !p->shape) continue;
      if (p->built.kind == ColliderKind::Mesh || p->built.kind == ColliderKind::Character) continue;
      const btTransform local(btMatrix3x3::getIdentity(), toBt(p->scale * p->built.center));
      compound->addChildShape(local, p->shape.get());
    }
    if (compound->getNumChildShapes() == 0) return;
    float mass = rec.mass;
    if (!(mass > 0.f)) {
      if (!rec.warnedMass)
        Log::error("RigidBody on '" + rb.object().path() + "': mass " + std::to_string(mass) +
                   " is not positive; it moves as if it weighed 1");
      rec.warnedMass = true;
      mass = 1.f;
    }
    btVector3 inertia(0, 0, 0);
    compound->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
    // Drag slows a body by the factor 1 / (1 + drag * dt) per step, about e^(-drag * t).
    info.m_linearDamping = std::clamp(1.f - std::exp(-std::max(rec.drag, 0.f)), 0.f, 1.f);
    info.m_angularDamping = 0.05f;
    auto body = std::make_unique<btRigidBody>(info);
    const glm::mat4& m = rb.transform().worldMatrix();
    const btTransform pose = bodyPose(m);
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    body->setUserPointer(&rec);
    body->setUserIndex(kBodyTag);
    const int c = rec.constraints;
    body->setLinearFactor(btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1,
                                    c & FreezePositionZ ? 0 : 1));
    body->setAngularFactor(btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1,
                                     c & FreezeRotationZ ? 0 : 1));
    if (!rec.gravity) {
      body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body->setGravity(btVector3(0, 0, 0));
    }
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setLinearVelocity(toBt(rb.velocity_));
    world.addRigidBody(body.get(), kSimulated, maskOf(kSimulated));
    rec.synced = m;
    rec.compound = std::move(compound);
    rec.body = std::move(body);
    ++simulated;
  }

  void syncBodies() {
    for (size_t i = 0; i < bodies.size(); ++i) {
      BodyRecord& rec = *bodies[i];
      if (changed(rec)) {
        capture(rec);
        rec.dirty = true;
      }
      if (rec.dirty) {
        buildSimulation(rec);
        continue;
      }
      if (!rec.body) continue;
      // Moved by game code: the body is put there, keeping its velocity.
      const glm::mat4& m = rec.rb->transform().worldMatrix();
      if (std::memcmp(&m, &rec.synced, sizeof(glm::mat4)) == 0) continue;
      const btTransform pose = bodyPose(m);
      rec.body->setWorldTransform(pose);
      rec.body->setInterpolationWorldTransform(pose);
      rec.synced = m;
    }
  }

  void writeBack() {
    for (const auto& rec : bodies) {
      if (!rec->body) continue;
      const btTransform& t = rec->body->getWorldTransform();
      const btQuaternion q = t.getRotation();
      Transform& tr = rec->rb->transform();
      tr.setPosition(toGlm(t.getOrigin()));
      tr.setRotation(glm::quat(q.w(), q.x(), q.y(), q.z()));
      rec->synced = tr.worldMatrix();
    }
  }

  // ---- stepping and trigger pairs ------------------------------------------------------------

  void step(float seconds) {
    if (proxies.empty() && bodies.empty()) return;
    ++stamp;
    syncColliders();
    syncBodies();
    if (simulated > 0) {
      world.stepSimulation(seconds, 0, seconds);
      writeBack();
      syncColliders();  // the colliders of simulated bodies follow them at once
    } else {
      // Bounds of moved colliders are already up to date: pairs and the narrowphase only.
      world.computeOverlappingPairs();
      dispatcher.dispatchAllCollisionPairs(broadphase.getOverlappingPairCache(),
                                           world.getDispatchInfo(), &dispatcher);
    }
    finishPairs();
  }

  void nearPair(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->getUserIndex() == kBodyTag || b->getUserIndex() == kBodyTag) {
      // The solver's contacts, except between a body and its own colliders.
      const btCollisionObject* bodyObject = a->getUserIndex() == kBodyTag ? a : b;
      const Proxy* other = proxyOf(bodyObject == a ? b : a);
      const auto* rec = static_cast<const BodyRecord*>(bodyObject->getUserPointer());
      if (other && other->body.get() == rec->rb) return;
      btCollisionDispatcher::defaultNearCallback(pair, d, info);
      return;
    }
    auto& pa = *static_cast<Proxy*>(a->getUserPointer());
    auto& pb = *static_cast<Proxy*>(b->getUserPointer());
    if (pa.bodyKey == pb.bodyKey) return;
    if (!TestAabbAgainstAabb2(pair.m_pProxy0->m_aabbMin, pair.m_pProxy0->m_aabbMax,
                              pair.m_pProxy1->m_aabbMin, pair.m_pProxy1->m_aabbMax))
      return;
    if (!overlaps(pa, pb)) return;
    touch(pa, pb);
  }

  bool overlaps(const Proxy& pa, const Proxy& pb) {
    const Exact& x = pa.exact;
    const Exact& y = pb.exact;
    if (x.kind == Exact::Other || y.kind == Exact::Other) {
      TouchCallback touching;
      world.contactPairTest(pa.object.get(), pb.object.get(), touching);
      return touching.touching;
    }
    if (x.kind == Exact::Box) return y.kind == Exact::Box ? boxBox(x, y) : capsuleBox(y, x);
    return y.kind == Exact::Box ? capsuleBox(x, y) : capsuleCapsule(x, y);
  }

  void touch(const Proxy& pa, const Proxy& pb) {
    Collider* trigger = pa.collider;
    Collider* other = pb.collider;
    if (!pa.built.isTrigger) std::swap(trigger, other);
    const PairKey key = trigger < other ? PairKey{trigger, other} : PairKey{other, trigger};
    auto [at, inserted] = pairIndex.try_emplace(key, static_cast<uint32_t>(pairs.size()));
    if (!inserted) {
      pairs[at->second].seen = stamp;
      return;
    }
    pairs.push_back({trigger, other, stamp, stamp});
    events.push_back({Moment::Enter, trigger, other, trigger->registration_, other->registration_});
  }

  void removePairAt(size_t i) {
    const Pair& gone = pairs[i];
    pairIndex.erase(gone.trigger < gone.other ? PairKey{gone.trigger, gone.other}
                                              : PairKey{gone.other, gone.trigger});
    if (i + 1 != pairs.size()) {
      pairs[i] = pairs.back();
      const Pair& moved = pairs[i];
      pairIndex[moved.trigger < moved.other ? PairKey{moved.trigger, moved.other}
                                            : PairKey{moved.other, moved.trigger}] =
          static_cast<uint32_t>(i);
    }
    pairs.pop_back();
  }

  // Enters were queued as pairs were found; stays and exits follow, in that order.
  void finishPairs() {
    exits.clear();
    for (size_t i = 0; i < pairs.size();) {
      const Pair& p = pairs[i];
      if (p.seen != stamp) {
        exits.push_back(
            {Moment::Exit, p.trigger, p.other, p.trigger->registration_, p.other->registration_});
        removePairAt(i);
        continue;
      }
      if (p.entered != stamp)
        events.push_back(
            {Moment::Stay, p.trigger, p.other, p.trigger->registration_, p.other->registration_});
      ++i;
    }
    events.insert(events.end(), exits.begin(), exits.end());
  }

  void dropPairsOf(const Collider& c) {
    for (size_t i = 0; i < pairs.size();) {
      if (pairs[i].trigger == &c || pairs[i].other == &c)
        removePairAt(i);
      else
        ++i;
    }
  }

  void deliver() {
    if (events.empty()) return;
    delivering.swap(events);
    for (const Event& e : delivering) {
      deliverSide(e.moment, e.a, e.registrationA, e.b, e.registrationB);
      deliverSide(e.moment, e.b, e.registrationB, e.a, e.registrationA);
    }
    delivering.clear();
  }

  // To every component of `self`'s object, while both colliders are still in the world as they
  // were when the event arose and the object is still active.
  void deliverSide(Moment moment, const Handle<Collider>& self, uint32_t selfRegistration,
                   const Handle<Collider>& other, uint32_t otherRegistration) {
    auto current = [&] {
      const Collider* s = self.get();
      const Collider* o = other.get();
      return s && o && s->proxy_ && o->proxy_ && s->registration_ == selfRegistration &&
             o->registration_ == otherRegistration && s->object().activeInHierarchy();
    };
    if (!current()) return;
    // A collider leaves the world before its object goes inactive or away, so the full check is
    // only needed again after a removal.
    uint64_t checked = removals;
    SceneObject& object = self.get()->object();
    Collider* otherCollider = other.get();
    for (size_t i = 0; i < object.components().size(); ++i) {
      if (removals != checked) {
        if (!current()) return;
        checked = removals;
      }
      Component* c = object.components()[i].get();
      Collider& with = *otherCollider;
      switch (moment) {
        case Moment::Enter:
          engine.guarded(c, "trigger enter", [&] { c->OnTriggerEnter(with); });
          break;
        case Moment::Stay:
          engine.guarded(c, "trigger stay", [&] { c->OnTriggerStay(with); });
          break;
        case Moment::Exit:
          engine.guarded(c, "trigger exit", [&] { c->OnTriggerExit(with); });
          break;
      }
    }
  }

  // ---- queries -------------------------------------------------------------------------------

  struct SweepHit {
    bool hit = false;
    float fraction = 1.f;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
  };

  SweepHit sweep(const Proxy& self, const btVector3& from, const btVector3& delta) const {
    SweepHit out;
    if (delta.length2() < 1e-12f) return out;
    const btVector3 to = from + delta;
    SweepCallback cb(from, to, self);
    world.convexSweepTest(static_cast<const btConvexShape*>(self.shape.get()),
                          btTransform(btMatrix3x3::getIdentity(), from),
                          btTransform(btMatrix3x3::getIdentity(), to), cb, 0.f);
    if (!cb.hasHit()) return out;
    out.hit = true;
    out.fraction = cb.m_closestHitFraction;
    out.normal =
        cb.m_hitNormalWorld.fuzzyZero() ? -delta.normalized() : cb.m_hitNormalWorld.normalized();
    out.point = cb.m_hitPointWorld;
    return out;
  }

  // Going up or down, a wall grazed at the capsule's side is neither floor nor ceiling: the
  // capsule moves clear of it by the gap and looks again.
  SweepHit verticalSweep(const Proxy& self, btVector3& pos, const btVector3& delta) const {
    SweepHit hit = sweep(self, pos, delta);
    const btVector3 dir = delta.normalized();
    for (int i = 0; i < 2 && hit.hit && -hit.normal.dot(dir) < 0.2f; ++i) {
      btVector3 away(hit.normal.x(), 0, hit.normal.z());
      if (away.length2() < 1e-8f) break;
      pos += away.normalized() * kGap;
      hit = sweep(self, pos, delta);
    }
    return hit;
  }

  // The face normal near a contact, where a sweep only gives the direction to the nearest
  // point: on a step's edge that direction leans although both faces are flat.
  std::optional<btVector3> surfaceNormal(const Proxy& self, const btVector3& from,
                                         const btVector3& to) const {
    RayCallback cb(from, to, kSolids, &self);
    world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    return cb.m_hitNormalWorld.normalized();
  }

  void depenetrate(const Proxy& self, btVector3& pos) {
    for (int i = 0; i < 4; ++i) {
      self.object->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), pos));
      PenetrationCallback cb(self);
      world.contactTest(self.object.get(), cb);
      if (cb.deepest <= 0.f) return;
      pos += cb.push + cb.push.normalized() * kGap;
    }
  }

  struct SubMove {
    btVector3 pos;
    int flags = CollidedNone;
    bool grounded = false;
    bool steppedOntoSteep = false;
  };

  SubMove subMove(const Proxy& self, const CharacterController& cc, const btVector3& start,
                  const btVector3& motion, bool grounded, bool allowStep, float cosLimit) const {
    const btVector3 up(0, 1, 0);
    auto walkable = [&](const btVector3& n) { return n.y() >= cosLimit - 1e-4f; };
    SubMove out;
    out.pos = start;
    const float vertical = motion.y();
    const btVector3 horizontal(motion.x(), 0, motion.z());
    const bool walking = horizontal.length2() > 1e-12f;
    const float stepUp = allowStep && grounded && walking ? std::max(cc.stepOffset, 0.f) : 0.f;
    const float jump = std::max(vertical, 0.f);

    // 1. up: the step height and any upward motion
    float stepUsed = 0.f;
    if (stepUp + jump > 0.f) {
      const float rise = stepUp + jump;
      const SweepHit hit = verticalSweep(self, out.pos, up * rise);
      const float moved = hit.hit ? std::max(0.f, hit.fraction * rise - kGap) : rise;
      if (hit.hit && jump > 0.f) out.flags |= CollidedAbove;
      out.pos += up * moved;
      stepUsed = std::max(0.f, moved - jump);
    }

    // 2. along: slide over what is hit, steep faces acting as walls
    btVector3 remaining = horizontal;
    for (int i = 0; i < 4 && remaining.length2() > 1e-12f; ++i) {
      const SweepHit hit = sweep(self, out.pos, remaining);
      if (!hit.hit) {
        out.pos += remaining;
        break;
      }
      const float length = remaining.length();
      const btVector3 dir = remaining / length;
      const float travel = std::max(0.f, hit.fraction * length - kGap);
      out.pos += dir * travel;
      btVector3 normal = hit.normal;
      if (walkable(normal)) {
        // A leaning normal may be a step's edge rather than a slope: look at the face itself,
        // just below the contact.
        const btVector3 flat = btVector3(dir.x(), 0, dir.z()).normalized();
        const btVector3 probe = hit.point - up * 0.01f;
        if (auto face = surfaceNormal(self, probe - flat * 0.05f, probe + flat * 0.05f))
          if (!walkable(*face)) normal = *face;
      }
      if (!walkable(normal)) {
        out.flags |= CollidedSides;
        normal.setY(0);
        if (normal.length2() < 1e-8f) break;
        normal.normalize();
      }
      btVector3 left = dir * (length - travel);
      left -= normal * left.dot(normal);
      if (left.dot(horizontal) <= 0.f) break;  // never slide back against the motion
      remaining = left;
    }

    // 3. down: back down the step height, any downward motion, and onto ground close below
    const float drop = stepUsed + std::max(-vertical, 0.f);
    const float reach =
        drop + (grounded && vertical <= 0.f ? std::max(cc.skinWidth, 0.f) + kGap : 0.f);
    if (reach > 0.f) {
      const SweepHit hit = verticalSweep(self, out.pos, -up * reach);
      if (hit.hit) {
        out.pos -= up * std::max(0.f, hit.fraction * reach - kGap);
        out.flags |= CollidedBelow;
        out.grounded = true;
        if (stepUsed > 0.f && !walkable(hit.normal)) {
          // Steep under the feet after stepping up: unless that is the edge of a step low
          // enough, with a flat top, the step is not taken.
          btVector3 inward(-hit.normal.x(), 0, -hit.normal.z());
          if (inward.length2() > 1e-8f) inward.normalize();
          const btVector3 top = hit.point + inward * 0.01f;
          const auto face = surfaceNormal(self, top + up * 0.05f, top - up * 0.05f);
          const float feet = start.y() - self.halfSegment - self.exact.radius;
          if (!face || !walkable(*face) || hit.point.y() - feet > stepUp + kGap)
            out.steppedOntoSteep = true;
        }
      } else {
        out.pos -= up * drop;
      }
    }
    return out;
  }

  bool move(CharacterController& cc, const glm::vec3& motion) {
    Proxy* p = cc.proxy_;
    if (!p) return false;
    Transform& tr = cc.transform();
    // The capsule as the controller's fields and transform are now.
    if (!(cc.shape() == p->built)) rebuild(*p);
    if (!p->object) return false;
    place(*p, tr.worldMatrix());
    btVector3 pos = p->object->getWorldTransform().getOrigin();
    const btVector3 start = pos;
    depenetrate(*p, pos);

    const float cosLimit = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.f, 90.f)));
    const float length = glm::length(motion);
    // Short sub-moves keep steps and ledges from being skipped over; sweeps cannot tunnel.
    const float maxStep = std::max(0.05f, 0.5f * p->exact.radius);
    const int count = std::clamp(static_cast<int>(std::ceil(length / maxStep)), 1, 256);
    const btVector3 sub = toBt(motion) / static_cast<float>(count);
    bool grounded = cc.grounded_;
    int flags = CollidedNone;
    for (int i = 0; i < count; ++i) {
      SubMove m = subMove(*p, cc, pos, sub, grounded, true, cosLimit);
      if (m.steppedOntoSteep) m = subMove(*p, cc, pos, sub, grounded, false, cosLimit);
      pos = m.pos;
      flags |= m.flags;
      grounded = m.grounded;
    }

    const glm::vec3 moved = toGlm(pos - start);
    tr.setPosition(tr.position() + moved);
    place(*p, tr.worldMatrix());
    const float dt = engine.time().deltaTime();
    cc.velocity_ = dt > 0.f ? moved / dt : glm::vec3(0.f);
    cc.flags_ = flags;
    cc.grounded_ = (flags & CollidedBelow) != 0;
    return true;
  }
};

namespace physics_detail {
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
  static_cast<Dispatcher&>(dispatcher).owner->nearPair(pair, dispatcher, info);
}
}  // namespace physics_detail

// ---- PhysicsWorld ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::of(Engine& engine) {
  return engine.service<PhysicsWorld>();
}

PhysicsWorld& PhysicsWorld::install(Engine& engine) {
  PhysicsWorld& world = engine.provide(std::make_unique<PhysicsWorld>(engine));
  engine.addSystem(FramePhase::Physics,
                   [&world, &engine] { world.step(engine.time().fixedDeltaTime()); });
  engine.addSystem(FramePhase::AfterPhysics, [&world] { world.deliverTriggerEvents(); });
  return world;
}

std::optional<PhysicsWorld::Hit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction,
                                                       float maxDistance, bool hitTriggers) const {
  const float length = glm::length(direction);
  if (!(length > 1e-9f) || !(maxDistance > 0.f)) return std::nullopt;
  const float distance = std::min(maxDistance, 1e6f);
  const btVector3 from = toBt(origin), to = toBt(origin + direction / length * distance);
  RayCallback cb(from, to, hitTriggers ? kSolids | kTriggers : kSolids, nullptr);
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  const Proxy* p = proxyOf(cb.m_collisionObject);
  if (!p) return std::nullopt;
  return Hit{p->collider, toGlm(cb.m_hitPointWorld), toGlm(cb.m_hitNormalWorld.normalized()),
             cb.m_closestHitFraction * distance};
}

glm::vec3 PhysicsWorld::gravity() const {
  return toGlm(impl_->world.getGravity());
}
void PhysicsWorld::setGravity(const glm::vec3& gravity) {
  impl_->world.setGravity(toBt(gravity));
}

void PhysicsWorld::step(float seconds) {
  impl_->step(seconds);
}
void PhysicsWorld::deliverTriggerEvents() {
  impl_->deliver();
}

size_t PhysicsWorld::colliderCount() const {
  return impl_->proxies.size();
}
size_t PhysicsWorld::triggerPairCount() const {
  return impl_->pairs.size();
}

void PhysicsWorld::add(Collider& collider) {
  impl_->add(collider);
}
void PhysicsWorld::remove(Collider& collider) {
  if (collider.proxy_) collider.proxy_->world->remove(collider);
}
void PhysicsWorld::add(RigidBody& body) {
  impl_->add(body);
}
void PhysicsWorld::remove(RigidBody& body) {
  if (body.record_) body.record_->world->remove(body);
}
bool PhysicsWorld::move(CharacterController& controller, const glm::vec3& motion) {
  return controller.proxy_ && controller.proxy_->world->move(controller, motion);
}

glm::vec3 PhysicsWorld::velocityOf(const RigidBody& body) {
  if (body.record_ && body.record_->body) return toGlm(body.record_->body->getLinearVelocity());
  return body.velocity_;
}

void PhysicsWorld::applyVelocity(RigidBody& body) {
  if (!body.record_ || !body.record_->body) return;
  body.record_->body->setLinearVelocity(toBt(body.velocity_));
  body.record_->body->activate(true);
}

}  // namespace hs
