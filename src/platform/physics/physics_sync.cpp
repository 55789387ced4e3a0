// The world itself: colliders and bodies joining and leaving, and each step keeping Bullet
// where the transforms are.
#include "platform/physics/physics_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/log.h"

namespace hs {

// Keeps a Bullet world in step with the scene's colliders and rigid bodies. A registered collider
// gets a proxy and a matching sync entry; a rigid body gets a record, and its Bullet body borrows
// the shapes of colliders on its own object. Each step pushes changed colliders into Bullet, then
// changed bodies, then either simulates and writes the poses back or, with nothing simulated, only
// detects collisions. Since shapes are borrowed, a body must be torn down before any shape it uses
// is freed, and is marked dirty so the next body sync builds it again.
PhysicsWorld::Impl::Impl(Engine& engine) : engine(engine) {
  dispatcher.setNearCallback(&nearCallback);
  // Stale pairs would cost a narrowphase test each; every step clears them all.
  broadphase.m_cupdates = 100;
  // A moving collider's tree node reaches ahead of it by twice its own size, so the tree is
  // updated (and searched for new pairs) every few steps rather than every step.
  broadphase.setVelocityPrediction(4.f);
  // Bullet then refreshes bounds only for active objects. Proxies are kept asleep, so place() has
  // to update their bounds itself.
  world.setForceUpdateAllAabbs(false);
  world.setGravity(btVector3(0.f, -9.81f, 0.f));
}
PhysicsWorld::Impl::~Impl() {
  for (auto& v : vehicles) {
    dropVehicle(*v);
    v->car->record_ = nullptr;
  }
  // Simulated bodies go before the proxies, because their compounds point at shapes the proxies
  // own.
  for (auto& rec : bodies) destroySimulation(*rec);
  for (auto& p : proxies) {
    removeFromWorld(*p);
    p->collider->proxy_ = nullptr;
  }
  for (auto& rec : bodies) rec->rb->record_ = nullptr;
}

void PhysicsWorld::Impl::classify(Proxy& p) {
  RigidBody* body = p.collider->attachedRigidBody();
  p.body = body;
  p.moving = body || p.built.kind == ColliderKind::Character;
  // Colliders with equal keys never form a trigger pair. The key is the shared body or, without
  // one, the owning object, so two bodiless colliders on one object ignore each other.
  p.bodyKey = body ? static_cast<const void*>(body) : static_cast<const void*>(p.owner);
  if (p.built.isTrigger)
    p.group = p.moving ? kMovingTrigger : kStaticTrigger;
  else
    p.group = p.moving ? kMovingSolid : kStaticSolid;
}

void PhysicsWorld::Impl::add(Collider& c) {
  if (c.proxy_) return;
  auto owned = std::make_unique<Proxy>();
  Proxy& p = *owned;
  p.world = this;
  p.collider = &c;
  p.transform = &c.transform();
  p.owner = &c.object();
  p.index = proxies.size();
  proxies.push_back(std::move(owned));
  // Entry i of syncs describes proxy i, and it must exist before rebuild(), which writes to
  // syncs[p.index].
  syncs.push_back({p.transform, &c, &p, false, {}, glm::mat4(0.f)});
  c.proxy_ = &p;
  // Queued events carry the registration number they were made under, so an event from before a
  // removal and re-adding no longer matches and is not delivered.
  ++c.registration_;
  rebuild(p);
}

void PhysicsWorld::Impl::remove(Collider& c) {
  Proxy* p = c.proxy_;
  if (!p) return;
  // Pairs and the borrowed shape are let go while the proxy still exists. The pairs vanish without
  // an Exit event.
  dropPairsOf(c);
  releaseBodyOf(*p);
  removeFromWorld(*p);
  c.proxy_ = nullptr;
  // deliverSide() compares this counter to notice that a handler took a collider out of the world.
  ++removals;
  const size_t i = p->index;
  if (i + 1 != proxies.size()) {
    // The last proxy fills the hole: removing index 1 of 4 moves proxy 3 to slot 1, in both
    // arrays. Only the owning pointer moves, so the Proxy address held by its Bullet object stays
    // valid.
    proxies[i] = std::move(proxies.back());
    proxies[i]->index = i;
    syncs[i] = syncs.back();
  }
  proxies.pop_back();
  syncs.pop_back();
}

void PhysicsWorld::Impl::removeFromWorld(Proxy& p) {
  if (p.object && p.object->getBroadphaseHandle()) world.removeCollisionObject(p.object.get());
}

void PhysicsWorld::Impl::releaseBodyOf(const Proxy& p) {
  RigidBody* body = p.body.get();
  // Only colliders on the body's own object are part of its compound, so a collider on a child
  // object leaves the simulation alone.
  if (!body || !body->record_ || &body->object() != p.owner) return;
  destroySimulation(*body->record_);
  body->record_->dirty = true;
}

// Tears the Bullet side of a proxy down and makes it anew from the collider's current shape, role
// and scale. It also refreshes the sync entry, so the next comparison starts from what was built
// here.
void PhysicsWorld::Impl::rebuild(Proxy& p) {
  // This must run before classify() replaces p.body and before the shape is freed, since the old
  // body's compound may still point at that shape.
  releaseBodyOf(p);
  removeFromWorld(p);
  p.built = p.collider->shape();
  classify(p);
  const glm::mat4& m = p.transform->worldMatrix();
  syncs[p.index].built = p.built;
  syncs[p.index].moving = p.moving;
  syncs[p.index].synced = m;
  p.scale = scaleOf(m);
  // Freed from user to used: the object points at the shape, and a mesh shape points at its
  // triangle data.
  p.object.reset();
  p.shape.reset();
  p.mesh.reset();
  makeShape(p);
  // A mesh without usable triangles ends here: the collider stays registered but has no object in
  // the Bullet world.
  if (!p.shape) return;
  p.object = std::make_unique<btCollisionObject>();
  p.object->setCollisionShape(p.shape.get());
  int flags =
      p.moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (p.built.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  p.object->setCollisionFlags(flags);
  p.object->setUserPointer(&p);
  // The tag tells nearPair() whether the user pointer is a Proxy or a BodyRecord.
  p.object->setUserIndex(kProxyTag);
  const btTransform pose = poseOf(p, m);
  // The pose is set before the object is added, because Bullet computes the first bounds from it
  // on adding.
  p.object->setWorldTransform(pose);
  p.object->setInterpolationWorldTransform(pose);
  world.addCollisionObject(p.object.get(), p.group, maskOf(p.group));
  // Bullet leaves sleeping objects' bounds alone; the sync below updates the ones that moved.
  p.object->setActivationState(ISLAND_SLEEPING);
  placeExact(p, pose);
}

void PhysicsWorld::Impl::makeShape(Proxy& p) {
  const ColliderShape& s = p.built;
  const glm::vec3 scale = glm::abs(p.scale);
  // Built only when an error is logged, so the path string costs nothing otherwise.
  auto where = [&] { return p.collider->type().name + " on '" + p.owner->path() + "'"; };
  p.exact = {};
  switch (s.kind) {
    case ColliderKind::Box: {
      // Dimensions are full sizes, so they are halved. Absolute values let a negative scale work,
      // and kMinSize keeps a flat box from having zero thickness: dims (2, 2, 2) with scale (1,
      // -3, 1) give half extents (1, 3, 1).
      const glm::vec3 half = glm::max(glm::abs(s.dims) * scale * 0.5f, glm::vec3(kMinSize));
      auto box = std::make_unique<btBoxShape>(toBt(half));
      // The margin stays at or below half the thinnest half extent: 0.05 gives 0.025 instead of
      // 0.04.
      box->setMargin(std::min(0.04f, 0.5f * std::min(half.x, std::min(half.y, half.z))));
      p.shape = std::move(box);
      p.exact.kind = Exact::Box;
      p.exact.half = half;
      break;
    }
    case ColliderKind::Sphere: {
      // A sphere cannot stretch, so the largest scale axis decides: radius 0.5 under scale (1, 2,
      // 1) becomes 1.
      const float r = std::max(std::abs(s.dims.x) * maxOf(scale), kMinSize);
      p.shape = std::make_unique<btSphereShape>(r);
      // For the exact tests a sphere is a capsule whose two end points coincide, which is why
      // halfSegment is zero.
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
      // The two axes across the capsule. The larger of their scales sizes the radius, while the
      // scale along the axis sizes the height.
      const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
      const float r = std::max(std::abs(s.dims.x) * std::max(scale[o1], scale[o2]), kMinSize);
      const float h = std::abs(s.dims.y) * scale[axis];
      // The height includes both round caps, while Bullet wants only the distance between the cap
      // centres. Along x with radius 0.5, height 2 and scale (2, 1, 1), h is 4 and halfSegment
      // 1.5, so Bullet gets 3. A height below twice the radius gives a sphere.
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
      // Leftover indices count as skipped too: 7 indices make two triangles and one leftover.
      size_t skipped = mesh.triangles.size() % 3;
      // Written as i + 2 < size because size - 2 would wrap around for an unsigned size below 2.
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
      // The Bullet shape keeps only a pointer to the triangles, so the proxy must own them as long
      // as the shape lives.
      p.mesh = std::move(triangles);
      break;
    }
  }
}

btTransform PhysicsWorld::Impl::poseOf(const Proxy& p, const glm::mat4& m) const {
  // The full matrix moves the centre, so an offset collider follows its object's rotation and
  // scale.
  const glm::vec3 origin = glm::vec3(m * glm::vec4(p.built.center, 1.f));
  // A character's capsule stays upright whatever its object's rotation.
  const btMatrix3x3 basis =
      p.built.kind == ColliderKind::Character ? btMatrix3x3::getIdentity() : rotationOf(m, p.scale);
  return btTransform(basis, toBt(origin));
}

void PhysicsWorld::Impl::placeExact(Proxy& p, const btTransform& pose) {
  Exact& e = p.exact;
  e.center = toGlm(pose.getOrigin());
  // Column i of the basis is the shape's local axis i in world space, the form the exact tests
  // expect.
  for (int i = 0; i < 3; ++i) e.axes[i] = toGlm(pose.getBasis().getColumn(i));
  if (e.kind == Exact::Capsule) {
    const glm::vec3 along = e.axes[p.axis] * p.halfSegment;
    e.p0 = e.center - along;
    e.p1 = e.center + along;
  }
}

void PhysicsWorld::Impl::place(Proxy& p, const glm::mat4& m) {
  // Recorded even when there is no object, so an empty mesh is not placed again until its matrix
  // changes.
  syncs[p.index].synced = m;
  if (!p.object) return;
  // Scale is baked into the shape, so a new scale needs a rebuild; a move or turn only needs a new
  // pose.
  if (!sameScale(scaleOf(m), p.scale)) return rebuild(p);
  const btTransform pose = poseOf(p, m);
  p.object->setWorldTransform(pose);
  world.updateSingleAabb(p.object.get());
  placeExact(p, pose);
}

void PhysicsWorld::Impl::syncColliders() {
  for (size_t i = 0; i < syncs.size(); ++i) {
    SyncEntry& e = syncs[i];
    // Shapes of moving colliders are compared every step. Static ones take turns, each once in
    // kShapeCheckSteps steps as stamp advances, so an edited static shape can take that many steps
    // to show up.
    const bool checkShape = e.moving || (i + stamp) % kShapeCheckSteps == 0;
    if (checkShape && !(e.collider->shape() == e.built)) {
      rebuild(*e.proxy);
      continue;
    }
    const glm::mat4& m = e.transform->worldMatrix();
    // A bitwise comparison is cheap and misses no change; at worst, 0 against -0 causes one
    // needless placement.
    if (std::memcmp(&m, &e.synced, sizeof(glm::mat4)) != 0) place(*e.proxy, m);
  }
}

void PhysicsWorld::Impl::refreshRoles(SceneObject& root) {
  for (const auto& c : root.components())
    if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->proxy_) {
      Proxy& p = *collider->proxy_;
      // A changed body alters the group, the pair key and the kinematic flag, which are only set
      // during a rebuild.
      if (p.body.get() != collider->attachedRigidBody()) rebuild(p);
    }
  for (Transform* child : root.transform().children()) refreshRoles(child->object());
}

void PhysicsWorld::Impl::add(RigidBody& rb) {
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

void PhysicsWorld::Impl::remove(RigidBody& rb) {
  BodyRecord* rec = rb.record_;
  if (!rec) return;
  destroySimulation(*rec);
  rb.record_ = nullptr;
  const size_t i = rec->index;
  if (i + 1 != bodies.size()) {
    // The record itself does not move in memory, so the user pointer in its Bullet body remains
    // valid.
    bodies[i] = std::move(bodies.back());
    bodies[i]->index = i;
  }
  bodies.pop_back();
}

void PhysicsWorld::Impl::capture(BodyRecord& rec) {
  const RigidBody& rb = *rec.rb;
  rec.kinematic = rb.isKinematic;
  rec.gravity = rb.useGravity;
  rec.mass = rb.mass;
  rec.drag = rb.drag;
  rec.constraints = rb.constraints;
}

bool PhysicsWorld::Impl::changed(const BodyRecord& rec) {
  const RigidBody& rb = *rec.rb;
  return rec.kinematic != rb.isKinematic || rec.gravity != rb.useGravity || rec.mass != rb.mass ||
         rec.drag != rb.drag || rec.constraints != rb.constraints;
}

// Does nothing when there is no Bullet body, so callers need not check first.
void PhysicsWorld::Impl::destroySimulation(BodyRecord& rec) {
  if (!rec.body) return;
  // Vehicles riding on this body are dropped first, while their chassis pointer is still valid.
  for (auto& v : vehicles)
    if (v->chassis == rec.body.get()) dropVehicle(*v);
  // The velocity is saved on the component, and buildSimulation() starts from it, so a rebuild
  // does not stop a moving body.
  rec.rb->velocity_ = toGlm(rec.body->getLinearVelocity());
  // The body leaves the world before it is freed, and it is freed before the compound it points
  // at.
  world.removeRigidBody(rec.body.get());
  rec.body.reset();
  rec.compound.reset();
  --simulated;
}

btTransform PhysicsWorld::Impl::bodyPose(const glm::mat4& m) {
  return btTransform(rotationOf(m, scaleOf(m)), toBt(glm::vec3(m[3])));
}

void PhysicsWorld::Impl::buildSimulation(BodyRecord& rec) {
  destroySimulation(rec);
  // Cleared before the early returns, so a kinematic or shapeless body is not retried every step.
  rec.dirty = false;
  RigidBody& rb = *rec.rb;
  if (rec.kinematic) return;
  auto compound = std::make_unique<btCompoundShape>();
  for (const auto& p : proxies) {
    if (p->owner != &rb.object() || p->built.isTrigger || !p->shape) continue;
    if (p->built.kind == ColliderKind::Mesh || p->built.kind == ColliderKind::Character) continue;
    // The body's pose carries no scale, so the offset is scaled here: centre (0, 1, 0) under scale
    // (1, 2, 1) sits at (0, 2, 0).
    const btTransform local(btMatrix3x3::getIdentity(), toBt(p->scale * p->built.center));
    compound->addChildShape(local, p->shape.get());
  }
  if (compound->getNumChildShapes() == 0) return;
  float mass = rec.mass;
  // Written as a negation so that NaN is caught as well as zero and negative masses.
  if (!(mass > 0.f)) {
    if (!rec.warnedMass)
      Log::error("RigidBody on '" + rb.object().path() + "': mass " + std::to_string(mass) +
                 " is not positive; it moves as if it weighed 1");
    rec.warnedMass = true;
    mass = 1.f;
  }
  btVector3 inertia(0, 0, 0);
  compound->calculateLocalInertia(mass, inertia);
  // There is no motion state: poses are set directly on the body and read back by writeBack().
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
  info.m_linearDamping = linearDampingOf(rec.drag);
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
    // Without this flag, addRigidBody() would replace the zero gravity with the world's, so it
    // must be set before the body is added.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
  // The body never falls asleep, so Bullet keeps refreshing its bounds.
  body->setActivationState(DISABLE_DEACTIVATION);
  body->setLinearVelocity(toBt(rb.velocity_));
  world.addRigidBody(body.get(), kSimulated, maskOf(kSimulated));
  rec.synced = m;
  rec.compound = std::move(compound);
  rec.body = std::move(body);
  ++simulated;
}

// Drag slows a body by the factor 1 / (1 + drag * dt) per step, about e^(-drag * t).
float PhysicsWorld::Impl::linearDampingOf(float drag) {
  // Bullet multiplies velocity by (1 - damping)^dt, which this turns into e^(-drag * dt). Drag 2
  // gives damping 0.865 and, over 0.02 s, a factor of about 0.961. Negative drag counts as zero.
  return std::clamp(1.f - std::exp(-std::max(drag, 0.f)), 0.f, 1.f);
}

// Drag alone is changed in place: a car braking to a stop keeps its body (and its wheels).
bool PhysicsWorld::Impl::dragChangedInPlace(BodyRecord& rec) {
  const RigidBody& rb = *rec.rb;
  if (!rec.body || rec.drag == rb.drag) return false;
  // If anything else changed too, the full rebuild in syncBodies() picks up the new drag with the
  // rest.
  if (rec.kinematic != rb.isKinematic || rec.gravity != rb.useGravity || rec.mass != rb.mass ||
      rec.constraints != rb.constraints)
    return false;
  rec.drag = rb.drag;
  rec.body->setDamping(linearDampingOf(rec.drag), rec.body->getAngularDamping());
  return true;
}

void PhysicsWorld::Impl::syncBodies() {
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodyRecord& rec = *bodies[i];
    // The drag shortcut goes first: it updates the record, whereas changed() would see the
    // difference and force a rebuild that drops the vehicles.
    if (!dragChangedInPlace(rec) && changed(rec)) {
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

void PhysicsWorld::Impl::writeBack() {
  for (const auto& rec : bodies) {
    if (!rec->body) continue;
    const btTransform& t = rec->body->getWorldTransform();
    const btQuaternion q = t.getRotation();
    Transform& tr = rec->rb->transform();
    tr.setPosition(toGlm(t.getOrigin()));
    tr.setRotation(glm::quat(q.w(), q.x(), q.y(), q.z()));
    // Storing the matrix as the transform reports it, not Bullet's pose, keeps rounding from
    // looking like a move by game code in the next syncBodies().
    rec->synced = tr.worldMatrix();
  }
}

void PhysicsWorld::Impl::step(float seconds) {
  if (proxies.empty() && bodies.empty()) return;
  // Pairs touched during this step are marked with this number, and finishPairs() ends those that
  // were not.
  ++stamp;
  // Colliders come first, because a rebuild here can tear down a body and mark it dirty for
  // syncBodies() to build again in the same step.
  syncColliders();
  syncBodies();
  if (simulated > 0) {
    syncVehicles(seconds);
    // Zero substeps makes Bullet take one step of exactly this length. Trigger pairs are found
    // inside this call, from the poses synced above.
    world.stepSimulation(seconds, 0, seconds);
    writeBack();
    readVehicles();
    syncColliders();  // the colliders of simulated bodies follow them at once
  } else {
    // Bounds of moved colliders are already up to date: pairs and the narrowphase only.
    world.computeOverlappingPairs();
    dispatcher.dispatchAllCollisionPairs(broadphase.getOverlappingPairCache(),
                                         world.getDispatchInfo(), &dispatcher);
  }
  finishPairs();
}

}  // namespace hs
