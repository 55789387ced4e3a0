// Trigger pairs: the exact overlap tests, pairs found and lost each step, and their events.
#include "platform/physics/physics_impl.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace hs {
namespace physics_detail {

// ---- exact overlap tests -------------------------------------------------------------------

float segmentSegmentDistance2(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                              const glm::vec3& q2) {
  // The points are p1 + d1 * s and p2 + d2 * t with s and t in 0..1; a and e are the squared
  // lengths.
  const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  constexpr float eps = 1e-12f;
  float s = 0.f, t = 0.f;
  // Both segments are points, as with two spheres.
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
      // The nearest point between the endless lines, clamped to the first segment. For parallel
      // lines denom is near zero and any s will do, so it starts at 0.
      s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
      // The best t for that s. If it falls outside 0..1 it is clamped and s is solved again for
      // that end. For (0,0,0)-(2,0,0) and (3,1,0)-(3,3,0), s clamps from 1.5 to 1, t from -0.5 to
      // 0, and the squared distance is 2.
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
  // Comparing squares avoids a root, and equality makes shapes that just touch count as
  // overlapping.
  return segmentSegmentDistance2(a.p0, a.p1, b.p0, b.p1) <= r * r;
}

// The distance from a point to a box is convex along a segment, so the nearest point of the
// segment is found by bisecting on the sign of the distance's slope.
bool capsuleBox(const Exact& cap, const Exact& box) {
  // In the box's own frame the box is axis-aligned around the origin, so the nearest point is a
  // plain clamp.
  auto local = [&](const glm::vec3& p) {
    const glm::vec3 d = p - box.center;
    return glm::vec3(glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2]));
  };
  const glm::vec3 a = local(cap.p0), b = local(cap.p1);
  const float r2 = cap.radius * cap.radius;
  // The vector from the nearest point of the box to p; it is zero when p is inside.
  auto outside = [&](const glm::vec3& p) { return p - glm::clamp(p, -box.half, box.half); };
  auto distance2 = [&](const glm::vec3& p) {
    const glm::vec3 o = outside(p);
    return glm::dot(o, o);
  };
  if (distance2(a) <= r2 || distance2(b) <= r2) return true;
  const glm::vec3 d = b - a;
  // With no length to search, the end test above has already decided.
  if (glm::dot(d, d) < 1e-12f) return false;
  // If the distance does not fall when leaving an end, that end is the nearest point, and both
  // ends were already found too far away.
  if (glm::dot(d, outside(a)) >= 0.f || glm::dot(d, outside(b)) <= 0.f) return false;
  float lo = 0.f, hi = 1.f;
  // Each round halves the interval, and 24 rounds bring it to about 6e-8 of the segment, near
  // float precision. With half extents of 1 and a segment from x = -3 to 3, the first midpoint is
  // already inside.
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
      // R holds b's axes in a's frame, so the tests below need no further world-space vectors.
      R[i][j] = glm::dot(a.axes[i], b.axes[j]);
      // Nearly parallel edges give a cross product near zero, where rounding could look like a
      // gap. The small addition prevents that and leans towards overlap.
      AbsR[i][j] = std::abs(R[i][j]) + 1e-6f;
    }
  const glm::vec3 d = b.center - a.center;
  const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
  const glm::vec3& ea = a.half;
  const glm::vec3& eb = b.half;
  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
    // The boxes are apart when the centre distance along an axis exceeds the sum of both reaches.
    // Aligned boxes with half extents 1 separate here at 2.5 apart, but not at exactly 2.
    if (std::abs(t[i]) > ea[i] + rb) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const float ra = ea[0] * AbsR[0][i] + ea[1] * AbsR[1][i] + ea[2] * AbsR[2][i];
    if (std::abs(t[0] * R[0][i] + t[1] * R[1][i] + t[2] * R[2][i]) > ra + eb[i]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    // The cross product of a's axis i and b's axis j is perpendicular to both, so only the other
    // two axes of each box add to its reach.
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

// Bullet can also report points that are still a small distance apart, so only zero or negative
// distances count as touching.
struct TouchCallback final : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() <= 0.f) touching = true;
    return 0;
  }
  bool touching = false;
};

// Bullet takes a plain function here, so the world is found through the dispatcher, which must be
// our Dispatcher type for the cast to hold.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
  static_cast<Dispatcher&>(dispatcher).owner->nearPair(pair, dispatcher, info);
}

}  // namespace physics_detail

// Sorts each broadphase pair: those with a simulated body go to Bullet's solver, the others are
// tested exactly and recorded as trigger pairs.
void PhysicsWorld::Impl::nearPair(btBroadphasePair& pair, btCollisionDispatcher& d,
                                  const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (a->getUserIndex() == kBodyTag || b->getUserIndex() == kBodyTag) {
    // The solver's contacts, except between a body and its own colliders.
    const btCollisionObject* bodyObject = a->getUserIndex() == kBodyTag ? a : b;
    const Proxy* other = proxyOf(bodyObject == a ? b : a);
    const auto* rec = static_cast<const BodyRecord*>(bodyObject->getUserPointer());
    // A body's colliders are also in the world as proxies overlapping its compound; contacts with
    // them would push the body away from itself.
    if (other && other->body.get() == rec->rb) return;
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
    return;
  }
  auto& pa = *static_cast<Proxy*>(a->getUserPointer());
  auto& pb = *static_cast<Proxy*>(b->getUserPointer());
  if (pa.bodyKey == pb.bodyKey) return;
  // The broadphase keeps pairs on enlarged tree bounds, so a pair may be well apart. Comparing the
  // real bounds drops it before the costlier exact test.
  if (!TestAabbAgainstAabb2(pair.m_pProxy0->m_aabbMin, pair.m_pProxy0->m_aabbMax,
                            pair.m_pProxy1->m_aabbMin, pair.m_pProxy1->m_aabbMax))
    return;
  if (!overlaps(pa, pb)) return;
  touch(pa, pb);
}

bool PhysicsWorld::Impl::overlaps(const Proxy& pa, const Proxy& pb) {
  const Exact& x = pa.exact;
  const Exact& y = pb.exact;
  // Shapes without an exact form go through Bullet's own narrowphase.
  if (x.kind == Exact::Other || y.kind == Exact::Other) {
    TouchCallback touching;
    world.contactPairTest(pa.object.get(), pb.object.get(), touching);
    return touching.touching;
  }
  if (x.kind == Exact::Box) return y.kind == Exact::Box ? boxBox(x, y) : capsuleBox(y, x);
  return y.kind == Exact::Box ? capsuleBox(x, y) : capsuleCapsule(x, y);
}

void PhysicsWorld::Impl::touch(const Proxy& pa, const Proxy& pb) {
  Collider* trigger = pa.collider;
  Collider* other = pb.collider;
  // The first place belongs to a trigger. When both are triggers the order stays as it came.
  if (!pa.built.isTrigger) std::swap(trigger, other);
  // Ordering by address gives a pair one key, whichever way round Bullet reports it.
  const PairKey key = trigger < other ? PairKey{trigger, other} : PairKey{other, trigger};
  // The stored value is the position the pair takes if it is pushed below.
  auto [at, inserted] = pairIndex.try_emplace(key, static_cast<uint32_t>(pairs.size()));
  if (!inserted) {
    pairs[at->second].seen = stamp;
    return;
  }
  // The first stamp is when the pair began, the second when it was last seen. A pair touched in
  // steps 5 and 6 but not 7 gets Enter, Stay and Exit in turn.
  pairs.push_back({trigger, other, stamp, stamp});
  events.push_back({Moment::Enter, trigger, other, trigger->registration_, other->registration_});
}

void PhysicsWorld::Impl::removePairAt(size_t i) {
  const Pair& gone = pairs[i];
  // The key is erased first, because the last pair may overwrite the entry that gone refers to.
  pairIndex.erase(gone.trigger < gone.other ? PairKey{gone.trigger, gone.other}
                                            : PairKey{gone.other, gone.trigger});
  if (i + 1 != pairs.size()) {
    // The last pair fills the gap and its index entry is corrected: removing 0 of 3 sends pair 2
    // to slot 0. Callers must look at slot i again before moving on.
    pairs[i] = pairs.back();
    const Pair& moved = pairs[i];
    pairIndex[moved.trigger < moved.other ? PairKey{moved.trigger, moved.other}
                                          : PairKey{moved.other, moved.trigger}] =
        static_cast<uint32_t>(i);
  }
  pairs.pop_back();
}

void PhysicsWorld::Impl::finishPairs() {
  exits.clear();
  for (size_t i = 0; i < pairs.size();) {
    const Pair& p = pairs[i];
    if (p.seen != stamp) {
      // The event is made before the removal, since p refers to the entry that goes away.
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
  // Exits are collected apart so that they follow the step's enters and stays.
  events.insert(events.end(), exits.begin(), exits.end());
}

// Called while the collider leaves the world, so finishPairs() cannot later read through a pointer
// to it. No Exit is queued.
void PhysicsWorld::Impl::dropPairsOf(const Collider& c) {
  for (size_t i = 0; i < pairs.size();) {
    if (pairs[i].trigger == &c || pairs[i].other == &c)
      removePairAt(i);
    else
      ++i;
  }
}

void PhysicsWorld::Impl::deliver() {
  if (events.empty()) return;
  // Handlers then run over a list that new events cannot grow. The emptied list is swapped back in
  // next time, which reuses its storage.
  delivering.swap(events);
  for (const Event& e : delivering) {
    deliverSide(e.moment, e.a, e.registrationA, e.b, e.registrationB);
    // Each side is checked on its own, so what the first side's handlers do can cancel the second
    // call.
    deliverSide(e.moment, e.b, e.registrationB, e.a, e.registrationA);
  }
  delivering.clear();
}

void PhysicsWorld::Impl::deliverSide(Moment moment, const Handle<Collider>& self,
                                     uint32_t selfRegistration, const Handle<Collider>& other,
                                     uint32_t otherRegistration) {
  // Both colliders must still exist and be in the world under the registration the event was made
  // with. Only the receiving object has to be active.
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
  // Indexed, with the size read again each round, because a handler may add components and move
  // the list's storage.
  for (size_t i = 0; i < object.components().size(); ++i) {
    if (removals != checked) {
      // This also guards object and otherCollider, which were looked up once before the loop.
      if (!current()) return;
      checked = removals;
    }
    Component* c = object.components()[i].get();
    if (c->removed()) continue;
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

}  // namespace hs
