/*
 * Pushes shapes through a trigger box and compares the enter, stay and exit events heard on both
 * sides. buildZone sets up a zone and a mover and hands back pointers to them and their loggers; a
 * test then places the mover by hand, steps the engine and reads the loggers. Small components
 * that switch off the mover or remove themselves act from inside OnTriggerEnter, to check delivery
 * while the scene changes under it. TriggerLog::all() is static and outlives a test, so the
 * fixture's constructor empties it before each one.
 */
#include <gmock/gmock.h>

#include <functional>

#include "physics_scene.h"

namespace hs::testing {

// Defined here for the class in physics_scene.h. It has to stay outside the unnamed namespace,
// because a member function can only be defined in a namespace that encloses its class. A
// non-inline member may have just one definition in a program, so other tests that include the
// header must not repeat it.
void TriggerLog::Reflect(Reflector<TriggerLog>&) {}
HS_DEFINE_COMPONENT(TriggerLog)

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A 2 m trigger box at the origin with two loggers (one of them disabled: trigger events reach
// every component of the object), and a mover with a logger.
struct Zone {
  // Plain pointers into the loaded scene; they own nothing and must not be used once their object
  // or component is gone.
  SceneObject* zone = nullptr;
  SceneObject* mover = nullptr;
  TriggerLog* zoneLog = nullptr;
  TriggerLog* disabledLog = nullptr;
  TriggerLog* moverLog = nullptr;
};

// Sets the start position before shapeMover runs, so a shape may replace it, as SpherePastTheEdge
// does to gain a height. The mover's logger is added after its collider and body.
Zone buildZone(Scene& s, const std::function<void(SceneObject&)>& shapeMover,
               const glm::vec3& moverStart) {
  Zone z;
  z.zone = &boxAt(s, "Zone", {0, 0, 0}, glm::vec3(2.f), true);
  z.zoneLog = &z.zone->addComponent<TriggerLog>();
  z.disabledLog = &z.zone->addComponent<TriggerLog>();
  z.disabledLog->setEnabled(false);
  z.mover = &s.createObject("Mover");
  z.mover->transform().setPosition(moverStart);
  shapeMover(*z.mover);
  z.moverLog = &z.mover->addComponent<TriggerLog>();
  return z;
}

// The body is what lets a mover pair with the zone, which has none; kinematic means that the tests
// place it through its transform and forces do not.
void kinematic(SceneObject& o) {
  o.addComponent<RigidBody>().isKinematic = true;
}
void kinematicSphere(SceneObject& o) {
  o.addComponent<SphereCollider>();
  kinematic(o);
}

struct ShapeCase {
  const char* name;
  std::function<void(SceneObject&)> shape;
  float z;         // the line the mover travels along x
  bool enters;     // whether it touches the zone at all
  float contactX;  // where it first touches
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
  // instead of the struct's raw bytes.
  friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

class TriggerShapes : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

// The mover goes from x = -4 to x = 4 in 80 moves of 0.1, right across a zone that spans -1 to 1,
// so both the entry and the exit fall within the loop.
TEST_P(TriggerShapes, EnterOnceStayWhileInsideExitOnce) {
  const ShapeCase& c = GetParam();
  Zone z;
  loadScene([&](Scene& s) { z = buildZone(s, c.shape, {-4.f, 0.f, c.z}); });
  const float stepX = 0.1f;
  int insideSteps = 0;
  for (int i = 0; i < 80; ++i) {
    // A character controller is carried by its own Move, the other shapes by writing the
    // transform; both have to yield the same events.
    if (auto* cc = z.mover->getComponent<CharacterController>())
      cc->Move({stepX, 0, 0});
    else
      z.mover->transform().setPosition(z.mover->transform().position() + glm::vec3(stepX, 0, 0));
    stepFrames(1);
    // Counts the steps that end with the enter heard and the exit not yet heard. The entering step
    // is included, the leaving one is not, as the list then holds two events.
    if (!z.zoneLog->events.empty() && z.zoneLog->events.size() == 1) ++insideSteps;
  }
  // For a shape that passes by, neither side may hear anything, and contactX has no meaning.
  if (!c.enters) {
    EXPECT_THAT(z.zoneLog->events, IsEmpty());
    EXPECT_THAT(z.moverLog->events, IsEmpty());
    return;
  }
  EXPECT_THAT(z.zoneLog->events, ElementsAre("enter Mover", "exit Mover"));
  EXPECT_THAT(z.disabledLog->events, ElementsAre("enter Mover", "exit Mover"));
  EXPECT_THAT(z.moverLog->events, ElementsAre("enter Zone", "exit Zone"));
  // The first step at or past the contact, within one move.
  EXPECT_GE(z.zoneLog->enterX, c.contactX - 1e-3f);
  // For the box, contactX is -1.5, so enterX must lie from -1.501 up to -1.399. The 1e-3 allows
  // for rounding that builds up when 0.1 is added again and again.
  EXPECT_LT(z.zoneLog->enterX, c.contactX + stepX + 1e-3f);
  // The entering step brings an enter and no stay, hence one less than the steps counted: 30 steps
  // inside would give 29 stays.
  EXPECT_EQ(z.zoneLog->stays, insideSteps - 1);
  EXPECT_EQ(z.moverLog->stays, insideSteps - 1);
  EXPECT_GT(z.zoneLog->stays, 10);
  // Once the mover has left, the world must not go on remembering the pair.
  EXPECT_EQ(world().triggerPairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerShapes,
    ::testing::Values(
        ShapeCase{"Box",
                  [](SceneObject& o) {
                    // Half of 1 m reaches ahead of the centre, so the box touches the face at x =
                    // -1 when its centre is at -1.5.
                    o.addComponent<BoxCollider>().size = glm::vec3(1.f);
                    kinematic(o);
                  },
                  0.f, true, -1.5f},
        ShapeCase{"TurnedBox",
                  [](SceneObject& o) {
                    // Turned by 45 degrees, a corner leads: half the diagonal of a 1 m square is
                    // sqrt(0.5), about 0.707, which puts the contact at about -1.707.
                    o.transform().setEulerAngles({0, 45, 0});
                    o.addComponent<BoxCollider>().size = glm::vec3(1.f);
                    kinematic(o);
                  },
                  0.f, true, -1.f - std::sqrt(0.5f)},
        ShapeCase{"Sphere",
                  [](SceneObject& o) {
                    o.addComponent<SphereCollider>().radius = 0.5f;
                    kinematic(o);
                  },
                  0.f, true, -1.5f},
        // Its bounds overlap the zone's edge, the sphere itself passes 0.57 m from it.
        ShapeCase{"SpherePastTheEdge",
                  [](SceneObject& o) {
                    // The zone's edge runs at y = 1, z = 1. From 1.4, 1.4 the gap is sqrt(0.4² +
                    // 0.4²), about 0.57, more than the radius of 0.5, while the bounds reach down
                    // to 0.9 on both axes. A test of bounds alone would report an enter here.
                    o.transform().setPosition({-4.f, 1.4f, 1.4f});
                    o.addComponent<SphereCollider>().radius = 0.5f;
                    kinematic(o);
                  },
                  1.4f, false, 0.f},
        ShapeCase{"LyingCapsule",
                  [](SceneObject& o) {
                    auto& capsule = o.addComponent<CapsuleCollider>();
                    capsule.radius = 0.25f;
                    capsule.height = 2.f;
                    // Direction 0 lays the capsule along x. The height of 2 includes the round
                    // ends, so it reaches 1 m ahead and touches at x = -2.
                    capsule.direction = 0;
                    kinematic(o);
                  },
                  0.f, true, -2.f},
        // A trigger on a kinematic body entering a static trigger still counts.
        ShapeCase{"TriggerOnBody",
                  [](SceneObject& o) {
                    auto& sphere = o.addComponent<SphereCollider>();
                    sphere.radius = 0.5f;
                    sphere.isTrigger = true;
                    kinematic(o);
                  },
                  0.f, true, -1.5f},
        ShapeCase{"CharacterController",
                  [](SceneObject& o) {
                    // No RigidBody is added: the controller by itself has to be enough to set off
                    // a trigger.
                    auto& cc = o.addComponent<CharacterController>();
                    cc.radius = 0.5f;
                    cc.height = 2.f;
                  },
                  0.f, true, -1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither object has a RigidBody, so overlap alone must not make a pair, whether it was there from
// the start or came about by moving a transform.
TEST_F(PhysicsTest, TwoStaticCollidersNeverPair) {
  SceneObject* mover = nullptr;
  TriggerLog* zoneLog = nullptr;
  TriggerLog* moverLog = nullptr;
  loadScene([&](Scene& s) {
    zoneLog = &boxAt(s, "Zone", {0, 0, 0}, glm::vec3(2.f), true).addComponent<TriggerLog>();
    // Overlapping from the start, and a second one carried through by its transform.
    boxAt(s, "Wall", {0.5f, 0, 0}, glm::vec3(1.f)).addComponent<TriggerLog>();
    mover = &boxAt(s, "Mover", {-4, 0, 0}, glm::vec3(1.f), true);
    moverLog = &mover->addComponent<TriggerLog>();
  });
  for (int i = 0; i < 80; ++i) {
    mover->transform().setPosition(mover->transform().position() + glm::vec3(0.1f, 0, 0));
    stepFrames(1);
  }
  // The shared list also takes in the wall's logger, to which no pointer is kept, and it contains
  // stays as well as enters and exits.
  EXPECT_THAT(TriggerLog::all(), IsEmpty());
  EXPECT_EQ(zoneLog->stays + moverLog->stays, 0);
}

// Taking a collider out while it is inside leaves no event behind on either side; back in, it
// enters afresh.
struct Removal {
  const char* name;
  std::function<void(Zone&, bool)> set;  // false: take out; true: put back
  friend void PrintTo(const Removal& c, std::ostream* os) { *os << c.name; }
};

class TriggerRemoval : public PhysicsTest, public ::testing::WithParamInterface<Removal> {};

// The collider is taken out while its pair is live. The pair has to be dropped silently, so that
// neither the move away nor the return shows up as an event until the collider is back in the
// world.
TEST_P(TriggerRemoval, LeavesNoStrayEventAndEntersAgainWhenBack) {
  Zone z;
  loadScene([&](Scene& s) { z = buildZone(s, kinematicSphere, {0, 0, 0}); });
  stepFrames(3);
  ASSERT_THAT(z.zoneLog->events, ElementsAre("enter Mover"));
  GetParam().set(z, false);
  stepFrames(3);
  // Moved out while out of the world, then back in: no exit for the time it was away.
  z.mover->transform().setPosition({5, 0, 0});
  stepFrames(2);
  // Back at the centre before the collider is restored, so the next steps start from an overlap
  // and must report it as a new enter.
  z.mover->transform().setPosition({0, 0, 0});
  EXPECT_THAT(z.zoneLog->events, ElementsAre("enter Mover"));
  EXPECT_THAT(z.moverLog->events, ElementsAre("enter Zone"));
  EXPECT_EQ(world().triggerPairCount(), 0u);

  GetParam().set(z, true);
  stepFrames(2);
  EXPECT_THAT(z.zoneLog->events, ElementsAre("enter Mover", "enter Mover"));
  EXPECT_THAT(z.moverLog->events, ElementsAre("enter Zone", "enter Zone"));
  z.mover->transform().setPosition({5, 0, 0});
  stepFrames(1);
  EXPECT_THAT(z.zoneLog->events, ElementsAre("enter Mover", "enter Mover", "exit Mover"));
}

// Covers both sides of the pair, and for each side both ways out: the whole object inactive, or
// just its collider disabled.
INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerRemoval,
    ::testing::Values(
        Removal{"MoverDeactivated", [](Zone& z, bool on) { z.mover->setActive(on); }},
        Removal{"ZoneDeactivated", [](Zone& z, bool on) { z.zone->setActive(on); }},
        Removal{"MoverColliderDisabled",
                [](Zone& z, bool on) { z.mover->getComponent<SphereCollider>()->setEnabled(on); }},
        Removal{"ZoneColliderDisabled",
                [](Zone& z, bool on) { z.zone->getComponent<BoxCollider>()->setEnabled(on); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A component that switches the mover off when it enters: the mover's own components, still to
// be called for the same event, hear nothing more.
class SwitchOffOnEnter final : public Component {
  HS_COMPONENT(SwitchOffOnEnter)
 public:
  void OnTriggerEnter(Collider& other) override { other.object().setActive(false); }
};
void SwitchOffOnEnter::Reflect(Reflector<SwitchOffOnEnter>&) {}
HS_DEFINE_COMPONENT(SwitchOffOnEnter)

TEST_F(PhysicsTest, ObjectSwitchedOffByAnEnterHearsNoMoreOfIt) {
  // The empty mover log holds only if the zone's components are called before the mover's, and if
  // each call checks again that its receiver is still active.
  Zone z;
  loadScene([&](Scene& s) {
    z = buildZone(s, kinematicSphere, {0, 0, 0});
    z.zone->addComponent<SwitchOffOnEnter>();
  });
  stepFrames(3);
  EXPECT_THAT(z.zoneLog->events, ElementsAre("enter Mover"));
  EXPECT_THAT(z.moverLog->events, IsEmpty());
}

// A zone that has acted takes itself off its object, inside its own trigger event.
int g_acted = 0;
class ActOnce final : public Component {
  HS_COMPONENT(ActOnce)
 public:
  void OnTriggerEnter(Collider&) override {
    // Enters and stays share one counter, so a final value of 1 shows that no stay arrived after
    // the removal. It is a global because the component itself no longer exists when the test
    // reads it.
    ++g_acted;
    object().removeComponent(*this);
  }
  void OnTriggerStay(Collider&) override { ++g_acted; }
};
void ActOnce::Reflect(Reflector<ActOnce>&) {}
HS_DEFINE_COMPONENT(ActOnce)

TEST_F(PhysicsTest, AComponentRemovedInItsOwnEnterHearsNoMoreAndTheOthersStillDo) {
  Zone z;
  Handle<ActOnce> once;
  loadScene([&](Scene& s) {
    z = buildZone(s, kinematicSphere, {0, 0, 0});
    once = &z.zone->addComponent<ActOnce>();
    z.zone->addComponent<TriggerLog>();  // after the one that leaves
  });
  g_acted = 0;
  stepFrames(3);
  EXPECT_EQ(g_acted, 1);
  EXPECT_FALSE(once);  // swept away at the end of its frame
  EXPECT_EQ(z.zone->getComponent<ActOnce>(), nullptr);
  const auto& logs = z.zone->components();
  // The late logger was added last and stays last after ActOnce is swept out. Its single enter
  // shows that a removal in the middle of delivery neither skips nor repeats the component that
  // follows.
  const auto* last = dynamic_cast<TriggerLog*>(logs.back().get());
  ASSERT_NE(last, nullptr);
  EXPECT_THAT(last->events, ElementsAre("enter Mover"));
  EXPECT_GT(last->stays, 0);
}

TEST_F(PhysicsTest, TagChangedInsideStillLeavesOnce) {
  Zone z;
  loadScene([&](Scene& s) { z = buildZone(s, kinematicSphere, {-4, 0, 0}); });
  for (int i = 0; i < 80; ++i) {
    z.mover->transform().setPosition(z.mover->transform().position() + glm::vec3(0.1f, 0, 0));
    // At i = 30 the mover has made 31 moves and stands at about x = -0.9, with its centre inside
    // the zone. The tag change must not break the pair and cause a second enter.
    if (i == 30) z.mover->setTag("Player");
    stepFrames(1);
  }
  EXPECT_THAT(z.zoneLog->events, ElementsAre("enter Mover", "exit Mover"));
}

TEST_F(PhysicsTest, EventsOfOneStepComeEntersThenStaysThenExits) {
  SceneObject *leaving = nullptr, *staying = nullptr, *coming = nullptr;
  loadScene([&](Scene& s) {
    boxAt(s, "Zone", {0, 0, 0}, glm::vec3(2.f), true).addComponent<TriggerLog>();
    // Only the first entry spells out std::pair; the element type is deduced from it. The objects
    // are created in the order leaving, staying, coming, the reverse of the events expected below,
    // so creation order cannot produce that result.
    for (auto [who, x] : {std::pair{&leaving, 0.f}, {&staying, 0.2f}, {&coming, 5.f}}) {
      *who = &s.createObject(x == 0.f ? "Leaving" : x == 5.f ? "Coming" : "Staying");
      (*who)->transform().setPosition({x, 0, 0});
      (*who)->addComponent<SphereCollider>().radius = 0.25f;
      kinematic(**who);
    }
  });
  stepFrames(2);
  // Drops the enters and stays of the settling frames, leaving only what the next single step
  // reports.
  TriggerLog::all().clear();
  leaving->transform().setPosition({5, 0, 5});
  coming->transform().setPosition({-0.2f, 0, 0});
  stepFrames(1);
  EXPECT_THAT(TriggerLog::all(),
              ElementsAre("Zone: enter Coming", "Zone: stay Staying", "Zone: exit Leaving"));
}

}  // namespace
}  // namespace hs::testing
