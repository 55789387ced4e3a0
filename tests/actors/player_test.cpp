// The player character: walking and falling through the character controller, the walk and
// idle animations, the dress and the cart capsule.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "actors/player_manager.h"
#include "actors_scene.h"
#include "platform/material/material.h"
#include "platform/minimap/minimap.h"
#include "platform/settings/settings_store.h"

namespace hs::testing {
namespace {

// Exercises the player character in small scenes, driven through input axes and buttons and
// stepped for a known time. The movement tests compare positions with speed times time; the
// animation tests read the flags, speeds and clips that the stick produces; the PlayerManager
// tests call its methods directly on characters with known tables. Walking and animation both
// depend on the controller being grounded, so the tests that walk or stand on the ground first
// step a few frames to settle.
class PlayerMoveTest : public ActorsTest {};

TEST_F(PlayerMoveTest, FullStickWalksSixUnitsASecondAlongTheFacing) {
  Walker w;
  loadScene([&](Scene& s) {
    addGround(s);
    w = addWalker(s, {-6.f, 0.f, 2.f}, 90.f);  // facing +x
  });
  stepFrames(10);  // settles on the ground
  ASSERT_TRUE(w.controller->isGrounded());
  const glm::vec3 from = w.object->transform().position();
  input().setAxis("Vertical", 1.f);
  stepSeconds(2.0);
  const glm::vec3 to = w.object->transform().position();
  // 6 units a second for 2 s; the margin covers the discrete steps at either end.
  EXPECT_NEAR(to.x - from.x, 12.f, 0.15f);
  EXPECT_NEAR(to.z, from.z, 1e-3f);
  EXPECT_NEAR(to.y, from.y, 0.02f);
  EXPECT_TRUE(w.controller->isGrounded());

  // Sideways is the character's own right, which faces -z here.
  input().setAxis("Vertical", 0.f);
  w.input->setEnabled(false);  // no turning by the stick
  input().setAxis("Horizontal", 1.f);
  stepSeconds(1.0);
  EXPECT_NEAR(w.object->transform().position().z - to.z, -6.f, 0.15f);
}

TEST_F(PlayerMoveTest, FallsUnderGravityAndTheStickWaitsForTheGround) {
  Walker w;
  loadScene([&](Scene& s) {
    addGround(s);
    w = addWalker(s, {0.f, 5.f, 0.f}, 0.f);
  });
  input().setAxis("Vertical", 1.f);  // no effect in the air
  stepSeconds(0.5);
  const glm::vec3 falling = w.object->transform().position();
  // 20 units/s² from rest: 2.5 after 0.5 s (a frame's worth of discrete steps more).
  EXPECT_NEAR(5.f - falling.y, 2.5f, 0.2f);
  EXPECT_NEAR(falling.z, 0.f, 1e-4f);
  EXPECT_FALSE(w.controller->isGrounded());
  // 20 units/s² for 0.5 s gives 10 downwards.
  EXPECT_NEAR(w.move->moveDirection.y, -10.f, 0.4f);

  stepSeconds(0.3);  // lands (after about 0.71 s) and walks on at once
  EXPECT_TRUE(w.controller->isGrounded());
  EXPECT_NEAR(w.object->transform().position().y, 0.f, 0.02f);
  // About 0.09 s is left after landing, worth some 0.5 units at full speed, so 0.2 is passed only
  // if walking resumes without a pause.
  EXPECT_GT(w.object->transform().position().z, 0.2f);

  // A jump keeps the run-up's velocity; the stick does nothing until landing.
  input().setButton("Jump", true);
  stepFrames(1);
  input().setButton("Jump", false);
  const glm::vec3 takeOff = w.object->transform().position();
  // Full reverse in mid-air: if the stick were obeyed, the character would lose the 2.4 units of
  // forward travel expected below.
  input().setAxis("Vertical", -1.f);
  stepSeconds(0.4);
  const glm::vec3 up = w.object->transform().position();
  EXPECT_GT(up.y, takeOff.y + 1.f);
  EXPECT_NEAR(up.z - takeOff.z, 6.f * 0.4f, 0.15f);  // still forwards at full speed
}

TEST_F(PlayerMoveTest, SwitchedOffControllerNeitherWalksNorFalls) {
  Walker w;
  loadScene([&](Scene& s) {
    addGround(s);
    w = addWalker(s, {0.f, 3.f, 0.f}, 0.f);
  });
  // Gravity and the stick both act through the controller, so switching it off must leave the
  // position exactly equal, with no tolerance.
  w.controller->setEnabled(false);
  input().setAxis("Vertical", 1.f);
  stepSeconds(0.5);
  EXPECT_EQ(w.object->transform().position(), glm::vec3(0.f, 3.f, 0.f));
}

// ---- animation ---------------------------------------------------------------------------------

class PlayerAnimationTest : public ActorsTest {
 protected:
  // A character standing still on the ground whatever the stick says.
  void standing(bool animatorMode) {
    loadScene([&](Scene& s) {
      addGround(s);
      w = addWalker(s, {0.f, 0.f, 0.f}, 0.f, animatorMode);
      // With no walking or turning speed the stick still reaches the animation code, but the
      // character stays put and grounded through a whole table of stick values.
      w.move->speed = 0.f;
      w.input->turnSpeed = 0.f;
      // Set while the scene is being built, so that it is in place when the component starts. It
      // differs from the animator's usual 1, which shows which mode received it.
      w.animation->runMaxAnimationSpeed = 0.7f;
    });
    stepFrames(5);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(w.controller->isGrounded());
  }
  Walker w;
};

// One stick position with the outcome expected in each mode. Controller mode is judged by the
// animator's flags and speed, clip mode by the name of the clip being played.
struct StickCase {
  float vertical;
  bool sprint;
  bool walk;         // controller mode: "walk" set (else "idle")
  float speed;       // controller mode: the animation speed when walking
  const char* clip;  // clip mode
};

TEST_F(PlayerAnimationTest, StickThresholdsInBothModes) {
  // The values sit just on and just past each threshold. With sprint held, 0.5 walks and 0.95
  // runs, while exactly 0.9 matches neither and falls back to idle. In controller mode a run is
  // still the "walk" flag, only at speed 1.5 instead of 1.
  const StickCase cases[] = {
      {0.f, false, false, 0.f, "Idle"},
      {0.01f, false, false, 0.f, "Idle"},  // the thresholds themselves are rest
      {0.0101f, false, true, 1.f, "Walk"},
      {0.5f, true, true, 1.f, "Walk"},   // sprint needs the stick past 0.9
      {0.9f, true, false, 0.f, "Idle"},  // exactly 0.9: neither walking nor sprinting
      {0.901f, false, true, 1.f, "Walk"},
      {0.95f, true, true, 1.5f, "Run"},
      {1.f, true, true, 1.5f, "Run"},
      {1.f, false, true, 1.f, "Walk"},
      {-0.01f, false, false, 0.f, "Idle"},
      {-0.0101f, false, true, 1.f, "Idle"},  // backwards: walks, but no clip for it
      {-1.f, true, true, 1.f, "Idle"},
  };
  for (bool animatorMode : {true, false}) {
    standing(animatorMode);
    for (const StickCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << (animatorMode ? "controller" : "clips")
                                        << " v=" << c.vertical << " sprint=" << c.sprint);
      input().setAxis("Vertical", c.vertical);
      input().setButton("Sprint", c.sprint);
      stepFrames(1);  // the walk input raises its sprint flag
      // Wiped between the two frames, so what is read afterwards was written by the last frame
      // alone. No case expects a speed of 7, so it marks a speed nobody wrote: 0.95 with sprint
      // must end at 1.5, while a stick at rest must leave the 7 standing.
      for (const char* name : {"walk", "run", "idle"}) w.animator->SetBool(name, false);
      w.animator->speed = 7.f;
      stepFrames(1);
      EXPECT_EQ(w.animation->moveVertical, c.vertical);
      // The modes exclude each other: controller mode must not start a clip, and clip mode must
      // not raise an animator flag.
      if (animatorMode) {
        EXPECT_EQ(w.animator->GetBool("walk"), c.walk);
        EXPECT_EQ(w.animator->GetBool("idle"), !c.walk);
        EXPECT_FALSE(w.animator->GetBool("run"));
        EXPECT_EQ(w.animator->speed, c.walk ? c.speed : 7.f);
        EXPECT_EQ(w.clips->current, "");
      } else {
        EXPECT_EQ(w.clips->current, c.clip);
        EXPECT_FALSE(w.animator->GetBool("walk") || w.animator->GetBool("idle"));
      }
    }
  }
}

TEST_F(PlayerAnimationTest, StartAppliesTheRunSpeedToItsMode) {
  standing(true);
  // Still there after the settling frames, because standing at rest writes no speed.
  EXPECT_EQ(w.animator->speed, 0.7f);
  standing(false);
  // In clip mode the run speed goes to the "Run" clip and the animator keeps its own.
  EXPECT_EQ(w.clips->clipSpeed("Run"), 0.7f);
  EXPECT_EQ(w.animator->speed, 1.f);
  w.animation->AnimPlay();
  EXPECT_EQ(w.clips->current, "Die");
}

TEST_F(PlayerAnimationTest, InTheAirOnlyTheResetsStand) {
  for (bool animatorMode : {true, false}) {
    SCOPED_TRACE(animatorMode);
    loadScene([&](Scene& s) {
      addGround(s);
      w = addWalker(s, {0.f, 4.f, 0.f}, 0.f, animatorMode);
    });
    // Raised by hand so that finding it false later proves the reset ran.
    w.animator->SetBool("walk", true);
    input().setAxis("Vertical", 0.5f);
    // A fall from 4 units takes about 0.63 s, so three frames are far too few to land.
    stepFrames(3);
    ASSERT_FALSE(w.controller->isGrounded());
    if (animatorMode) {
      EXPECT_FALSE(w.animator->GetBool("walk"));
      EXPECT_FALSE(w.animator->GetBool("run"));
      // Stronger than false: the parameter must not exist at all, so "idle" may not be touched in
      // the air.
      EXPECT_FALSE(w.animator->hasParameter("idle"));
      EXPECT_EQ(w.animator->speed, w.animation->runMaxAnimationSpeed);
    } else {
      // The clip set at the start plays on; on the ground a stick at 0.5 would have chosen "Walk".
      EXPECT_EQ(w.clips->current, "Run");
    }
  }
}

TEST_F(PlayerAnimationTest, PausedLeavesEverythingAlone) {
  standing(true);
  input().setAxis("Vertical", 0.5f);
  stepFrames(2);
  ASSERT_TRUE(w.animator->GetBool("walk"));
  // Frames still run at time scale 0, so the stick's return to rest is there to be read. Both the
  // flag and moveVertical must keep their values from before the pause.
  engine.time().setTimeScale(0.f);
  input().setAxis("Vertical", 0.f);
  stepFrames(3);
  EXPECT_TRUE(w.animator->GetBool("walk"));
  EXPECT_EQ(w.animation->moveVertical, 0.5f);
}

// ---- PlayerManager -----------------------------------------------------------------------------

class PlayerManagerTest : public ActorsTest {
 protected:
  // Builds a character whose mom field points at itself when it is to be the mother; that is how
  // PlayerManager tells her from the father.
  PlayerManager& addCharacter(Scene& s, const std::string& name, bool mother) {
    SceneObject& o = s.createObject(name);
    PlayerManager& pm = o.addComponent<PlayerManager>();
    CharacterController& cc = o.addComponent<CharacterController>();
    cc.center = {0.f, 1.58f, 0.f};
    cc.radius = 0.29f;
    cc.height = 3.16f;
    pm.main = &cc;
    pm.playerMaterial = &o.addComponent<Material>();
    pm.playerTexture = {"casual", "red", "blue", "green"};
    // Indexed by level, each entry picks one of the four textures above: level 3 gives 3, green;
    // level 6 gives 1, red; level 1 gives 0, casual.
    pm.texture_Num = {0, 0, 0, 3, 0, 0, 1};
    if (mother) pm.mom = &o;
    return pm;
  }
};

TEST_F(PlayerManagerTest, DressFollowsTheShopOnlyForTheMotherOnLevelsTwoToFive) {
  struct Case {
    bool mother;
    int level;
    std::string worn;
  };
  // The saved dress is 2, blue. On levels 2 to 5 the mother wears it; at level 6 she falls back to
  // the table's red, and the father at level 3 gets the table's green whatever is saved.
  for (const Case& c :
       {Case{true, 3, "blue"}, Case{true, 2, "blue"}, Case{true, 5, "blue"}, Case{true, 6, "red"},
        Case{true, 1, "casual"}, Case{false, 3, "green"}, Case{false, 6, "red"}}) {
    SCOPED_TRACE(::testing::Message() << (c.mother ? "mother" : "father") << " level " << c.level);
    // Saved before the scene loads, because the character dresses as it starts.
    engine.settings().setInt("Dress", 2);
    PlayerManager* pm = nullptr;
    loadScene([&](Scene& s) {
      addLevelState(s, c.level);
      pm = &addCharacter(s, "Character", c.mother);
    });
    stepFrames(1);  // dressed when it starts
    EXPECT_EQ(pm->playerMaterial->mainTexture, c.worn);
    // Cleared so that the second check can pass only if DressChange sets the texture itself.
    pm->playerMaterial->mainTexture.clear();
    pm->DressChange();
    EXPECT_EQ(pm->playerMaterial->mainTexture, c.worn);
  }
}

TEST_F(PlayerManagerTest, DressOutsideTheTablesIsAContentErrorAndASavedOneIsClamped) {
  errorsExpected = true;
  PlayerManager* pm = nullptr;
  loadScene([&](Scene& s) {
    // Valid level indices for the table run from 0 to 6, so 9 must be reported and leave the
    // material without a texture.
    addLevelState(s, 9);  // texture_Num has 7 entries
    pm = &addCharacter(s, "Character", false);
  });
  stepFrames(1);
  EXPECT_EQ(pm->playerMaterial->mainTexture, "");
  EXPECT_TRUE(Log::contains("texture_Num has no entry for level index 9"));
  // A saved dress is saved data, not content: one past the four textures reads as the last.
  GameManager::Instance->levelID = 3;
  engine.settings().setInt("Dress", 4);
  // Makes this character the mother, for whom the saved dress counts. The saved 4 is clamped to 3,
  // green; the log line is what shows that the saved value was read, since the table also gives
  // green for level 3.
  pm->mom = &pm->object();
  pm->DressChange();
  EXPECT_EQ(pm->playerMaterial->mainTexture, "green");
  EXPECT_TRUE(Log::contains("saved \"Dress\" 4 is outside 0 to 3"));
}

TEST_F(PlayerManagerTest, CartCapsuleOnlyForTheMother) {
  PlayerManager *mother = nullptr, *father = nullptr;
  loadScene([&](Scene& s) {
    addLevelState(s, 0);
    mother = &addCharacter(s, "Mom", true);
    father = &addCharacter(s, "Dad", false);
  });
  for (PlayerManager* pm : {mother, father}) {
    // These values match neither the cart capsule nor the normal one, so any write to the father's
    // capsule would show.
    pm->main->center = {0.f, 1.f, 0.f};
    pm->main->radius = 0.4f;
  }
  mother->ColliderValueChange();
  father->ColliderValueChange();
  EXPECT_EQ(mother->main->center, glm::vec3(0.f, 1.58f, 0.9f));
  EXPECT_EQ(mother->main->radius, 1.1f);
  EXPECT_EQ(father->main->center, glm::vec3(0.f, 1.f, 0.f));
  EXPECT_EQ(father->main->radius, 0.4f);
  mother->ColliderOriginalValue();
  father->ColliderOriginalValue();
  // Back to the capsule the character was built with, not to the 1.0 and 0.4 it had just before
  // the cart change.
  EXPECT_EQ(mother->main->center, glm::vec3(0.f, 1.58f, 0.f));
  EXPECT_EQ(mother->main->radius, 0.29f);
  EXPECT_EQ(father->main->radius, 0.4f);
}

TEST_F(PlayerManagerTest, CameraSettingPointsTheOrbitCameraAndTheMinimap) {
  PlayerManager* pm = nullptr;
  OrbitCamera* orbit = nullptr;
  Minimap* map = nullptr;
  loadScene([&](Scene& s) {
    GameManager& gm = addLevelState(s, 0);
    SceneObject& mapObject = s.createObject("Map");
    map = &mapObject.addComponent<Minimap>();
    gm.Map = &mapObject;
    SceneObject& camera = s.createObject("MainCamera");
    orbit = &camera.addComponent<OrbitCamera>();
    pm = &addCharacter(s, "Dad", false);
    // PlayerManager is handed only the Camera; the orbit camera sits on the same object, and the
    // minimap is reached through the game manager's Map.
    pm->mainCamera = &camera.addComponent<Camera>();
    pm->target = &addMarker(s, "Target", {0.f, 1.2f, 0.f}, &pm->object());
    pm->height = 1.9f;
    pm->distance = 5.f;
  });
  // Takes effect within the call, so no frame is stepped before the checks.
  pm->cameraSetting();
  EXPECT_EQ(orbit->target.get(), pm->target.get());
  EXPECT_EQ(orbit->targetHeight, 1.9f);
  EXPECT_EQ(orbit->distance, 5.f);
  EXPECT_EQ(map->target.get(), pm->target.get());
}

}  // namespace
}  // namespace hs::testing
