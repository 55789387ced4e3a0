// Questions asked of the world: rays, sweeps and contact tests.
#include "platform/physics/physics_impl.h"

#include <algorithm>

namespace hs {
namespace physics_detail {

// Closest-hit ray for surfaceNormal. It passes through the asking collider and everything on its
// object, so a probe starting near the capsule does not report the capsule.
struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, int mask, const Proxy* self)
      : ClosestRayResultCallback(from, to), self(self) {
    // Bullet wants each side's mask to accept the other's group. Collider masks include kQuery,
    // while the mask of simulated bodies does not, so a query meets the collider and not the body
    // behind it.
    m_collisionFilterGroup = kQuery;
    m_collisionFilterMask = mask;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return RayResultCallback::needsCollision(proxy) && !isSelf(proxy, self);
  }
  const Proxy* self;
};

// Closest-hit sweep against solids for character motion. The constructor normalizes to - from, so
// the two points must differ; sweep() returns early on a near-zero delta for that reason.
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
    // A normal in the hit object's space is turned into world space before it is compared with the
    // direction. Falling onto a floor gives (0,1,0)·(0,-1,0) = -1 and counts; gliding along it
    // gives 0 and is dropped before the base class can record it as closest.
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

// Gathers the deepest contact of one contact test; depenetrate makes a fresh one each round.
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
    // Overlaps up to 0.001 are tolerated. Of depths 0.02, 0.05 and 0.03, only the second survives
    // as the push.
    if (depth <= 1e-3f || depth <= deepest) return 0;
    deepest = depth;
    // The normal points from the second object to the first.
    const btVector3 n =
        a->getCollisionObject() == self.object.get() ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    push = n * depth;
    return 0;
  }
  const Proxy& self;
  // Still 0 after the test means nothing overlapped enough to need a push.
  float deepest = 0.f;
  btVector3 push{0, 0, 0};
};

// The triggers flag only widens the groups already chosen: staticGeometry with triggers gives 64 |
// 128 = 192, while triggers alone gives 0 and hits nothing.
int maskOf(const QueryFilter& filter) {
  int mask = 0;
  if (filter.staticGeometry) mask |= kStaticSolid | (filter.triggers ? kStaticTrigger : 0);
  if (filter.moving) mask |= kMovingSolid | (filter.triggers ? kMovingTrigger : 0);
  return mask;
}

// Walks up from the hit collider's object, so ignoring a root object also ignores the colliders on
// its descendants.
bool ignored(const btBroadphaseProxy* proxy, const SceneObject* ignore) {
  if (!ignore) return false;
  const Proxy* p = proxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  if (!p) return false;
  for (const SceneObject* o = p->owner; o; o = o->parent())
    if (o == ignore) return true;
  return false;
}

struct FilteredRay final : btCollisionWorld::ClosestRayResultCallback {
  FilteredRay(const btVector3& from, const btVector3& to, const QueryFilter& filter)
      : ClosestRayResultCallback(from, to), ignore(filter.ignore) {
    m_collisionFilterGroup = kQuery;
    m_collisionFilterMask = maskOf(filter);
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return RayResultCallback::needsCollision(proxy) && !ignored(proxy, ignore);
  }
  const SceneObject* ignore;
};

// Unlike SweepCallback it has no direction test of its own and skips only what the filter ignores.
struct FilteredSweep final : btCollisionWorld::ClosestConvexResultCallback {
  FilteredSweep(const btVector3& from, const btVector3& to, const QueryFilter& filter)
      : ClosestConvexResultCallback(from, to), ignore(filter.ignore) {
    m_collisionFilterGroup = kQuery;
    m_collisionFilterMask = maskOf(filter);
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ConvexResultCallback::needsCollision(proxy) && !ignored(proxy, ignore);
  }
  const SceneObject* ignore;
};

// Answers whether a probe starts inside something. The first overlapping collider is kept, which
// need not be the deepest.
struct FilteredOverlap final : btCollisionWorld::ContactResultCallback {
  explicit FilteredOverlap(const QueryFilter& filter) : ignore(filter.ignore) {
    m_collisionFilterGroup = kQuery;
    m_collisionFilterMask = maskOf(filter);
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ContactResultCallback::needsCollision(proxy) && !ignored(proxy, ignore);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (cp.getDistance() >= 0.f || found) return 0;
    // The probe has no proxy tag, so whichever side yields a proxy is the collider, in either
    // order.
    found = proxyOf(a->getCollisionObject());
    if (!found) found = proxyOf(b->getCollisionObject());
    if (found) point = cp.getPositionWorldOnB();
    return 0;
  }
  const SceneObject* ignore;
  const Proxy* found = nullptr;
  btVector3 point{0, 0, 0};
};

}  // namespace physics_detail

PhysicsWorld::Impl::SweepHit PhysicsWorld::Impl::sweep(const Proxy& self, const btVector3& from,
                                                       const btVector3& delta) const {
  SweepHit out;
  // A delta shorter than 1e-6 counts as no motion: no hit, fraction 1.
  if (delta.length2() < 1e-12f) return out;
  const btVector3 to = from + delta;
  SweepCallback cb(from, to, self);
  // The cast requires self to have a convex shape, and the identity rotations keep the capsule
  // upright whatever the object's rotation.
  world.convexSweepTest(static_cast<const btConvexShape*>(self.shape.get()),
                        btTransform(btMatrix3x3::getIdentity(), from),
                        btTransform(btMatrix3x3::getIdentity(), to), cb, 0.f);
  if (!cb.hasHit()) return out;
  out.hit = true;
  out.fraction = cb.m_closestHitFraction;
  // Without a usable normal, assume a surface facing straight back along the motion, so callers
  // still get a unit vector.
  out.normal =
      cb.m_hitNormalWorld.fuzzyZero() ? -delta.normalized() : cb.m_hitNormalWorld.normalized();
  out.point = cb.m_hitPointWorld;
  return out;
}

// pos is changed in place: callers must go on from the nudged position, since the returned
// fraction is measured from there.
PhysicsWorld::Impl::SweepHit PhysicsWorld::Impl::verticalSweep(const Proxy& self, btVector3& pos,
                                                               const btVector3& delta) const {
  SweepHit hit = sweep(self, pos, delta);
  const btVector3 dir = delta.normalized();
  // The product is 1 for a flat floor met going down and 0 for a vertical wall; below 0.2, about
  // 78 degrees of tilt, it counts as a wall. Two nudges at most shift the capsule by 0.02, after
  // which the last hit stands.
  for (int i = 0; i < 2 && hit.hit && -hit.normal.dot(dir) < 0.2f; ++i) {
    btVector3 away(hit.normal.x(), 0, hit.normal.z());
    if (away.length2() < 1e-8f) break;
    pos += away.normalized() * kGap;
    hit = sweep(self, pos, delta);
  }
  return hit;
}

// The segment must cross the face: callers start it on the open side and end it beyond the
// surface. Nothing hit gives nullopt.
std::optional<btVector3> PhysicsWorld::Impl::surfaceNormal(const Proxy& self, const btVector3& from,
                                                           const btVector3& to) const {
  RayCallback cb(from, to, kSolids, &self);
  world.rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  return cb.m_hitNormalWorld.normalized();
}

void PhysicsWorld::Impl::depenetrate(const Proxy& self, btVector3& pos) {
  // Pushing out of one object can press into another, so up to four rounds each resolve the
  // deepest overlap. A depth of 0.05 moves pos by 0.06, gap included.
  for (int i = 0; i < 4; ++i) {
    // The contact test reads the object's own transform, so each round must place it first. After
    // a fourth push the object lags behind pos; move() places it again at the end.
    self.object->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), pos));
    PenetrationCallback cb(self);
    world.contactTest(self.object.get(), cb);
    if (cb.deepest <= 0.f) return;
    pos += cb.push + cb.push.normalized() * kGap;
  }
}

std::optional<PhysicsWorld::Hit> PhysicsWorld::Impl::raycast(const glm::vec3& origin,
                                                             const glm::vec3& direction,
                                                             float maxDistance,
                                                             const QueryFilter& filter) const {
  const float length = glm::length(direction);
  // Written as negated comparisons so that NaN is rejected along with zero and negative values.
  if (!(length > 1e-9f) || !(maxDistance > 0.f)) return std::nullopt;
  // The cap keeps the end point finite when the caller passes an infinite distance.
  const float distance = std::min(maxDistance, 1e6f);
  // The direction need not be unit length: (0,0,2) with a distance of 10 ends 10 along z, and a
  // hit at fraction 0.25 reports 2.5.
  const btVector3 from = toBt(origin), to = toBt(origin + direction / length * distance);
  FilteredRay cb(from, to, filter);
  world.rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  const Proxy* p = proxyOf(cb.m_collisionObject);
  if (!p) return std::nullopt;
  return Hit{p->collider, toGlm(cb.m_hitPointWorld), toGlm(cb.m_hitNormalWorld.normalized()),
             cb.m_closestHitFraction * distance};
}

std::optional<PhysicsWorld::Hit> PhysicsWorld::Impl::sphereCast(const glm::vec3& origin,
                                                                float radius,
                                                                const glm::vec3& direction,
                                                                float maxDistance,
                                                                const QueryFilter& filter) {
  const float length = glm::length(direction);
  if (!(length > 1e-9f) || !(maxDistance > 0.f) || !(radius > 0.f)) return std::nullopt;
  const glm::vec3 along = direction / length;
  const float distance = std::min(maxDistance, 1e6f);
  btSphereShape sphere(radius);
  // Already inside something: Bullet's sweep would not see it, so look first.
  btCollisionObject probe;
  // The probe lives on the stack and is never added to the world; it borrows the sphere, which
  // must outlive it.
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), toBt(origin)));
  FilteredOverlap inside(filter);
  world.contactTest(&probe, inside);
  // A start inside something reports distance 0 and a normal facing back along the cast, since no
  // surface was reached by travelling.
  if (inside.found) return Hit{inside.found->collider, toGlm(inside.point), -along, 0.f};
  const btVector3 from = toBt(origin), to = toBt(origin + along * distance);
  FilteredSweep cb(from, to, filter);
  world.convexSweepTest(&sphere, btTransform(btMatrix3x3::getIdentity(), from),
                        btTransform(btMatrix3x3::getIdentity(), to), cb, 0.f);
  if (!cb.hasHit()) return std::nullopt;
  const Proxy* p = proxyOf(cb.m_hitCollisionObject);
  if (!p) return std::nullopt;
  const glm::vec3 normal =
      cb.m_hitNormalWorld.fuzzyZero() ? -along : toGlm(cb.m_hitNormalWorld.normalized());
  // The distance is how far the centre travels, not how far away the contact point is: a sphere of
  // radius 0.5 sent straight at a wall 10 away reports about 9.5.
  return Hit{p->collider, toGlm(cb.m_hitPointWorld), normal, cb.m_closestHitFraction * distance};
}

}  // namespace hs
