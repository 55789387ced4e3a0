#pragma once

// Small scenes for the characters: a flat static ground (what the physics world stands them on
// and the navigation mesh is built from), walking characters and self-walking bots.

#include <glm/glm.hpp>
#include <string>

#include "actors/player_animation_c.h"
#include "actors/player_move.h"
#include "game/game_manager.h"
#include "game/game_types.h"
#include "platform/animation/animation_controller.h"
#include "platform/animation/clip_player.h"
#include "platform/input/input.h"
#include "platform/input/walk_input.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/platform_types.h"
#include "support/engine_fixture.h"

namespace hs::testing {

// A box of static ground whose top is at height 0.
inline SceneObject& addGround(Scene& s, glm::vec3 size = {40.f, 1.f, 40.f}) {
  SceneObject& ground = s.createObject("Ground");
  ground.transform().setPosition({0.f, -0.5f, 0.f});
  ground.addComponent<BoxCollider>().size = size;
  return ground;
}

inline SceneObject& addMarker(Scene& s, const std::string& name, glm::vec3 at,
                              SceneObject* parent = nullptr) {
  SceneObject& marker = s.createObject(name, parent);
  marker.transform().setLocalPosition(at);
  return marker;
}

struct Walker {
  SceneObject* object = nullptr;
  CharacterController* controller = nullptr;
  PlayerMove* move = nullptr;
  PlayerAnimationC* animation = nullptr;
  WalkInput* input = nullptr;
  AnimationController* animator = nullptr;
  ClipPlayer* clips = nullptr;
};

// A character as the family is made: an upright capsule 2 tall standing on its origin.
inline Walker addWalker(Scene& s, glm::vec3 at, float yawDegrees, bool animatorMode = true) {
  Walker w;
  w.object = &s.createObject("Walker");
  w.object->transform().setPosition(at);
  w.object->transform().setEulerAngles({0.f, yawDegrees, 0.f});
  w.controller = &w.object->addComponent<CharacterController>();
  w.controller->center = {0.f, 1.f, 0.f};
  w.controller->radius = 0.3f;
  w.controller->height = 2.f;
  w.move = &w.object->addComponent<PlayerMove>();
  w.animation = &w.object->addComponent<PlayerAnimationC>();
  w.animation->b_Animator = animatorMode;
  w.animation->idle = "Idle";
  w.animation->walk = "Walk";
  w.animation->run = "Run";
  w.animation->die = "Die";
  w.input = &w.object->addComponent<WalkInput>();
  w.animator = &w.object->addComponent<AnimationController>();
  w.clips = &w.object->addComponent<ClipPlayer>();
  w.clips->clips = {"Idle", "Walk", "Run", "Die"};
  return w;
}

// A bot walked by the navigation mesh: agent, animation controller, kinematic body, capsule.
inline SceneObject& addBot(Scene& s, const std::string& name, glm::vec3 at) {
  SceneObject& bot = s.createObject(name);
  bot.transform().setPosition(at);
  bot.addComponent<NavAgent>();
  bot.addComponent<AnimationController>();
  RigidBody& body = bot.addComponent<RigidBody>();
  body.isKinematic = true;
  body.useGravity = false;
  CapsuleCollider& capsule = bot.addComponent<CapsuleCollider>();
  capsule.center = {0.f, 0.9f, 0.f};
  capsule.radius = 0.35f;
  capsule.height = 1.8f;
  return bot;
}

// A game-scene controller that only registers itself (it never starts), so that components
// reading the level index or the player find them.
inline GameManager& addLevelState(Scene& s, int levelID) {
  SceneObject& holder = s.createObject("GameController");
  GameManager& gm = holder.addComponent<GameManager>();
  gm.setEnabled(false);
  gm.levelID = levelID;
  return gm;
}

class ActorsTest : public EngineTest {
 protected:
  ActorsTest() {
    registerPlatformTypes();
    registerGameTypes();
  }
  Input& input() { return engine.input(); }
  void TearDown() override {
    if (errorsExpected) return;
    for (const LogLine& line : Log::drain()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  }
  bool errorsExpected = false;
};

inline float horizontalDistance(glm::vec3 a, glm::vec3 b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace hs::testing
