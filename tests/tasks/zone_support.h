#pragma once

// A game scene with level 0 started and the mother tagged "Player", plus task zones built on it.

#include <functional>
#include <string>
#include <vector>

#include "../game/game_scene.h"
#include "platform/animation/animation_controller.h"
#include "platform/core/log.h"
#include "support/log_watch.h"
#include "tasks/task_manager.h"

namespace hs::testing {

class ZoneTest : public GameTest, protected LogWatch {
 protected:
  void SetUp() override {
    startLevel(0, plainLevels(1));
    // Zones wait while the instructions are up: play starts as the OK button starts it.
    g.gm->StartOk();
    mom().setTag("Player");
    mom().addComponent<AnimationController>();
  }
  void TearDown() override {
    collect();
    if (!errorsExpected) {
      expectNoErrorsSeen();
    }
    GameTest::TearDown();
  }

  SceneObject& mom() { return *g.mom.object; }
  SceneObject& marker(const std::string& name, glm::vec3 at, float yawDegrees = 0.f) {
    SceneObject& m = scene().createObject(name);
    m.transform().setPosition(at);
    m.transform().setEulerAngles({0.f, yawDegrees, 0.f});
    return m;
  }
  // A zone in level 0 with an inactive next zone.
  TaskManager& addZone(const std::function<void(TaskManager&)>& configure = {}) {
    zone = &scene().createObject("Zone", g.zones[0]);
    zone->addComponent<BoxCollider>().isTrigger = true;
    next = &scene().createObject("NextZone", g.zones[0]);
    next->setActive(false);
    TaskManager& tm = zone->addComponent<TaskManager>();
    tm.NextPoint = next;
    if (configure) configure(tm);
    zoneHandle = zone;
    return tm;
  }
  void enter(SceneObject& who) {
    zone->getComponent<TaskManager>()->OnTriggerEnter(*who.getComponent<Collider>());
    entered = engine.time().time();
  }
  bool zoneGone() const { return !zoneHandle; }
  bool param(SceneObject& o, const std::string& name) {
    return o.getComponent<AnimationController>()->GetBool(name);
  }

  // Steps frames until `seconds` of scaled time have passed since the entry.
  void stepSinceEntry(double seconds) {
    while (engine.time().time() - entered + 1e-9 < seconds) engine.step();
  }

  SceneObject* zone = nullptr;
  SceneObject* next = nullptr;
  Handle<SceneObject> zoneHandle;
  double entered = 0;
};

}  // namespace hs::testing
