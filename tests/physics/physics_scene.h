#pragma once

// Small physics scenes built in code: boxes, movers and a component that writes down every
// trigger event it hears.

#include <string>
#include <vector>

#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "support/engine_fixture.h"

namespace hs::testing {

// "enter Mover", "exit Mover"; stays are counted, not listed. Every logger also appends each
// event, stays included, to one shared list, so the order across objects can be checked.
class TriggerLog final : public Component {
  HS_COMPONENT(TriggerLog)
 public:
  std::vector<std::string> events;
  int stays = 0;
  float enterX = 0.f;  // where the other collider's object stood when it entered
  static std::vector<std::string>& all() {
    static std::vector<std::string> list;
    return list;
  }
  void OnTriggerEnter(Collider& other) override {
    enterX = other.transform().position().x;
    note("enter " + other.object().name());
  }
  void OnTriggerStay(Collider& other) override {
    ++stays;
    all().push_back(object().name() + ": stay " + other.object().name());
  }
  void OnTriggerExit(Collider& other) override { note("exit " + other.object().name()); }

 private:
  void note(const std::string& event) {
    events.push_back(event);
    all().push_back(object().name() + ": " + event);
  }
};

inline SceneObject& boxAt(Scene& s, const std::string& name, const glm::vec3& position,
                          const glm::vec3& size, bool trigger = false) {
  SceneObject& o = s.createObject(name);
  o.transform().setPosition(position);
  auto& box = o.addComponent<BoxCollider>();
  box.size = size;
  box.isTrigger = trigger;
  return o;
}

class PhysicsTest : public EngineTest {
 protected:
  PhysicsTest() { TriggerLog::all().clear(); }
  PhysicsWorld& world() { return *PhysicsWorld::of(engine); }
};

}  // namespace hs::testing
