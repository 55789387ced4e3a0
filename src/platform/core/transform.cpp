/*
 * Turns local position, rotation and scale into world values by walking up the parents, and turns
 * world values back into local ones. Setters mark the subtree dirty, and worldMatrix() rebuilds on
 * the next read. A clean transform has clean ancestors, which lets markDirty() stop at one already
 * dirty.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

namespace hs {

const glm::mat4& Transform::worldMatrix() const {
  if (dirty_) {
    // Applied right to left: scale, then rotation, then translation.
    glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.f), localScale_);
    world_ = parent_ ? parent_->worldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

glm::quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::setPosition(const glm::vec3& world) {
  setLocalPosition(parent_ ? glm::vec3(glm::inverse(parent_->worldMatrix()) * glm::vec4(world, 1.f))
                           : world);
}

void Transform::setRotation(const glm::quat& world) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

glm::quat quatFromEuler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
}

glm::vec3 Transform::eulerAngles() const {
  return eulerFromQuat(rotation());
}

glm::vec3 eulerFromQuat(const glm::quat& rotation) {
  const glm::mat4 m = glm::mat4_cast(rotation);
  float x, y, z;
  glm::extractEulerAngleYXZ(m, y, x, z);
  glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    if (degrees[i] < 0.f) degrees[i] += 360.f;
    // Snaps rounding noise just below a full turn: -0.0001 becomes 359.9999 above, then 0.
    if (degrees[i] >= 359.9995f) degrees[i] = 0.f;
  }
  return degrees;
}

void Transform::lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
  const glm::vec3 direction = worldTarget - position();
  // A target closer than about 1e-6 gives no usable direction to normalize, so the rotation stays.
  if (glm::dot(direction, direction) < 1e-12f) return;
  setRotation(glm::quatLookAtLH(glm::normalize(direction), worldUp));
}

bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = parent_; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

void Transform::attach(Transform* newParent) {
  // Local values are kept, so the world pose changes with the new parent.
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  markDirty();
}

void Transform::markSubtreeDirty() {
  dirty_ = true;
  for (Transform* child : children_) child->markDirty();
}

}  // namespace hs
