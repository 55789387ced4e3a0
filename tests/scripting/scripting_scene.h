#pragma once

// Trigger volumes and movers for the level scripting tests.

#include <string>

#include <glm/glm.hpp>

#include "platform/core/log.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "support/engine_fixture.h"

namespace hs::testing {

// A 2 m trigger box; far from the origin by default so nothing starts inside it.
inline SceneObject& triggerBox(Scene& s, std::string name, const glm::vec3& position) {
  SceneObject& o = s.createObject(std::move(name));
  o.transform().setPosition(position);
  auto& box = o.addComponent<BoxCollider>();
  box.size = glm::vec3(2.f);
  box.isTrigger = true;
  return o;
}

// A small kinematic body that the test teleports into triggers.
inline SceneObject& mover(Scene& s, std::string name, std::string tag,
                          const glm::vec3& position = {50.f, 0.f, 50.f}) {
  SceneObject& o = s.createObject(std::move(name));
  o.setTag(std::move(tag));
  o.transform().setPosition(position);
  o.addComponent<BoxCollider>().size = glm::vec3(0.5f);
  o.addComponent<RigidBody>().isKinematic = true;
  return o;
}

inline SceneObject& hiddenObject(Scene& s, std::string name, SceneObject* parent = nullptr) {
  SceneObject& o = s.createObject(std::move(name), parent);
  o.setActive(false);
  return o;
}

inline std::vector<std::string> loggedErrors() {
  std::vector<std::string> errors;
  for (const LogLine& line : Log::drain())
    if (line.level == LogLevel::Error) errors.push_back(line.text);
  return errors;
}

}  // namespace hs::testing
