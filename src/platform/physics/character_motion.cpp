// Collide-and-slide for character capsules, on the sweeps of physics_queries.cpp.
#include "platform/physics/physics_impl.h"

#include <algorithm>
#include <cmath>

namespace hs {

PhysicsWorld::Impl::SubMove PhysicsWorld::Impl::subMove(const Proxy& self,
                                                        const CharacterController& cc,
                                                        const btVector3& start,
                                                        const btVector3& motion, bool grounded,
                                                        bool allowStep, float cosLimit) const {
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

bool PhysicsWorld::Impl::move(CharacterController& cc, const glm::vec3& motion) {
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

}  // namespace hs
