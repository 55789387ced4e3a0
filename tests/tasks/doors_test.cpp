// Hinged doors: approach triggers open them, the doorway closes them 1 s after each leaving,
// and a character walking through finds the way open.

#include <gtest/gtest.h>

#include "../actors/actors_scene.h"
#include "actors/nav_mesh_test.h"
#include "tasks/door_action.h"
#include "tasks/door_manager.h"
#include "tasks/door_swing.h"

namespace hs::testing {
namespace {

// A door across the way along z at z = 0, hinged at x = -0.5: closed, its leaf lies along x.
struct Door {
  SceneObject* hinge = nullptr;
  SceneObject* leaf = nullptr;
  DoorManager* manager = nullptr;
  DoorSwing* swing = nullptr;
  AnimationController* animator = nullptr;
  BoxCollider* leafCollider = nullptr;
  SceneObject *south = nullptr, *north = nullptr;  // the approach triggers
  SceneObject* lit = nullptr;                      // shown while someone is in the doorway
  SceneObject* lamp = nullptr;                     // hidden while the player is
};

Door addDoor(Scene& s) {
  Door d;
  d.hinge = &s.createObject("Hinge");
  d.hinge->transform().setPosition({-0.5f, 0.f, 0.f});
  d.hinge->transform().setEulerAngles({0.f, 90.f, 0.f});
  d.animator = &d.hinge->addComponent<AnimationController>();
  d.swing = &d.hinge->addComponent<DoorSwing>();
  // Opened from the south it swings north, away from whoever opened it.
  d.swing->openAngle = -90.f;
  d.swing->closeAngle = 90.f;
  RigidBody& body = d.hinge->addComponent<RigidBody>();
  body.isKinematic = true;
  body.useGravity = false;
  d.leaf = &s.createObject("Leaf", d.hinge);
  d.leaf->transform().setLocalPosition({0.f, 1.f, 0.5f});
  d.leafCollider = &d.leaf->addComponent<BoxCollider>();
  d.leafCollider->size = {0.05f, 2.f, 1.f};
  d.leafCollider->setEnabled(false);

  SceneObject& doorway = s.createObject("Doorway");
  doorway.transform().setPosition({0.f, 1.f, 0.f});
  BoxCollider& way = doorway.addComponent<BoxCollider>();
  way.isTrigger = true;
  way.size = {1.2f, 2.f, 1.2f};
  d.manager = &doorway.addComponent<DoorManager>();
  d.manager->doorInner = d.animator;
  d.manager->doorCollider = d.leafCollider;
  d.lit = &s.createObject("Lit");
  d.lit->setActive(false);
  d.lamp = &s.createObject("Lamp");
  d.manager->OnObject = {d.lit};
  d.manager->OffObject = {d.lamp};
  for (const bool open : {true, false}) {
    SceneObject& approach = s.createObject(open ? "South" : "North");
    approach.transform().setPosition({0.f, 1.f, open ? -1.4f : 1.4f});
    BoxCollider& trigger = approach.addComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = {1.6f, 2.f, 0.8f};
    DoorAction& action = approach.addComponent<DoorAction>();
    action.doorBase = d.manager;
    action.open = open;
    (open ? d.south : d.north) = &approach;
  }
  d.manager->OpenDoor = d.south;
  d.manager->CloseDoor = d.north;
  return d;
}

class DoorTest : public ActorsTest {
 protected:
  bool closed() const {
    return door.south->activeSelf() && door.north->activeSelf() && !door.leafCollider->enabled() &&
           !door.animator->GetBool("open") && !door.animator->GetBool("close");
  }
  template <class F>
  bool stepUntil(F done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      engine.step();
    }
    return done();
  }
  SceneObject& tagged(Scene& s, const std::string& name, const std::string& tag) {
    SceneObject& o = s.createObject(name);
    o.setTag(tag);
    o.addComponent<CapsuleCollider>();
    return o;
  }
  void open(SceneObject& approach, SceneObject& who) {
    approach.getComponent<DoorAction>()->OnTriggerEnter(*who.getComponent<Collider>());
  }
  void leave(SceneObject& who) { door.manager->OnTriggerExit(*who.getComponent<Collider>()); }
  Door door;
};

TEST_F(DoorTest, ItOpensForAWalkingCharacterAndClosesASecondAfterShePassed) {
  SceneObject* walker = nullptr;
  loadScene([&](Scene& s) {
    addGround(s);
    door = addDoor(s);
    SceneObject& goal = addMarker(s, "Goal", {0.f, 0.f, 5.f});
    walker = &addBot(s, "Daughter", {0.f, 0.f, -5.f});
    walker->setTag("OtherPlayers");
    NavMeshTest& walk = walker->addComponent<NavMeshTest>();
    walk.Destination = &goal;
  });
  ASSERT_TRUE(closed());
  ASSERT_TRUE(stepUntil([&] { return door.animator->GetBool("open"); }, 3.0));
  // She came from the south: the door swings away from her, and its leaf is solid while open.
  EXPECT_LT(walker->transform().position().z, -0.8f);
  EXPECT_FALSE(door.south->activeSelf());
  EXPECT_FALSE(door.north->activeSelf());
  EXPECT_TRUE(door.leafCollider->enabled());
  ASSERT_TRUE(stepUntil([&] { return door.lit->activeSelf(); }, 2.0));
  ASSERT_TRUE(stepUntil([&] { return door.swing->angle() == door.swing->openAngle; }, 1.0));
  EXPECT_TRUE(door.lamp->activeSelf()) << "only the player hides the doorway's OffObject";

  // She walks on to her goal through the doorway; the door shuts behind her.
  ASSERT_TRUE(stepUntil([&] { return walker->transform().position().z > 0.8f; }, 4.0));
  ASSERT_TRUE(stepUntil([&] { return closed(); }, 2.0));
  ASSERT_TRUE(stepUntil([&] { return door.swing->angle() == 0.f; }, 1.0));
  EXPECT_TRUE(stepUntil([&] { return !walker->getComponent<NavMeshTest>()->enabled(); }, 4.0));
  EXPECT_GT(walker->transform().position().z, 4.4f);
  EXPECT_TRUE(closed()) << "she was past the far approach when it came back";
}

TEST_F(DoorTest, EachLeavingClosesTheDoorASecondLaterWhoeverOpenedItSince) {
  SceneObject *mom = nullptr, *daughter = nullptr, *stranger = nullptr;
  loadScene([&](Scene& s) {
    door = addDoor(s);
    mom = &tagged(s, "Mom", "Player");
    daughter = &tagged(s, "Daughter", "OtherPlayers");
    stranger = &tagged(s, "Cat", "Untagged");
  });
  open(*door.north, *stranger);
  EXPECT_TRUE(closed()) << "only the family opens doors";

  // From the north the door opens with "close", swinging the other way.
  open(*door.north, *mom);
  EXPECT_TRUE(door.animator->GetBool("close"));
  EXPECT_FALSE(door.animator->GetBool("open"));
  stepSeconds(0.6);
  EXPECT_EQ(door.swing->angle(), door.swing->closeAngle);

  leave(*mom);  // closes at 1 s
  stepSeconds(0.5);
  door.lit->setActive(false);
  leave(*daughter);  // closes at 1.5 s, and shows the lit object once more as she goes
  EXPECT_TRUE(door.lit->activeSelf());
  door.lit->setActive(false);
  leave(*mom);
  EXPECT_FALSE(door.lit->activeSelf()) << "the player leaving does not";

  stepSeconds(0.4);
  open(*door.south, *daughter);  // opened again before the first closing
  EXPECT_TRUE(door.animator->GetBool("open"));
  stepSeconds(0.2);
  EXPECT_TRUE(closed()) << "the first closing was not cancelled";
  open(*door.south, *daughter);
  stepSeconds(0.5);
  EXPECT_TRUE(closed()) << "the second leaving closed it again";
}

TEST_F(DoorTest, OpeningMovesTheShiftItemToItsPose) {
  SceneObject *mom = nullptr, *mat = nullptr, *pose = nullptr;
  loadScene([&](Scene& s) {
    door = addDoor(s);
    mom = &tagged(s, "Mom", "Player");
    mat = &addMarker(s, "Mat", {0.f, 0.f, 0.f});
    pose = &addMarker(s, "MatAside", {1.f, 0.f, -1.f});
  });
  door.manager->shift = true;
  door.manager->shiftItem = mat;
  door.manager->shiftPosition = pose;
  open(*door.south, *mom);
  EXPECT_EQ(mat->transform().position(), glm::vec3(1.f, 0.f, -1.f));
}

}  // namespace
}  // namespace hs::testing
