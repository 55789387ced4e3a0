#pragma once

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace hs {

class SceneObject;

// Rotation from Euler angles in degrees: yaw about y, then pitch about x, then roll about z.
glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& rotation);

// Position, rotation and scale of a scene object relative to its parent. The world matrix is
// cached and recomputed only after the transform or one of its ancestors changed.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}

  SceneObject& object() const { return owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    markDirty();
  }
  void setLocalRotation(const glm::quat& r) {
    localRotation_ = r;
    markDirty();
  }
  void setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    markDirty();
  }

  glm::vec3 position() const { return glm::vec3(worldMatrix()[3]); }
  glm::quat rotation() const;
  void setPosition(const glm::vec3& world);
  void setRotation(const glm::quat& world);
  // Euler angles in degrees, as content authors write them.
  glm::vec3 eulerAngles() const;
  void setEulerAngles(const glm::vec3& degrees) { setRotation(quatFromEuler(degrees)); }

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  // Turns by `radians` about an axis given in the parent's space. Inline: per-frame turns of
  // thousands of objects are a common hot path, and a constant turn folds at compile time.
  void rotateInParent(const glm::vec3& axis, float radians) {
    const float lengthSquared = glm::dot(axis, axis);
    const glm::vec3 unit =
        std::abs(lengthSquared - 1.f) < 1e-6f ? axis : axis / std::sqrt(lengthSquared);
    setLocalRotation(glm::angleAxis(radians, unit) * localRotation_);
  }
  void lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});
  // Copies a marker's pose: position, then rotation.
  void copyPose(const Transform& marker) {
    setPosition(marker.position());
    setRotation(marker.rotation());
  }

  const glm::mat4& worldMatrix() const;
  bool isChildOf(const Transform& ancestor) const;

 private:
  friend class SceneObject;
  friend class Scene;
  friend class Lifecycle;
  void attach(Transform* newParent);
  void markDirty() {
    if (!dirty_) markSubtreeDirty();  // children of a dirty transform are dirty already
  }
  void markSubtreeDirty();

  SceneObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  mutable glm::mat4 world_{1.f};
  mutable bool dirty_ = true;
};

}  // namespace hs
