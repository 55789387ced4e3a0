/*
 * Runs checkpoint, enable/disable and reveal scripts in a loaded scene and checks which objects
 * end up active. Each test builds its objects in the loadScene callback, keeps pointers to them,
 * then moves a body into a trigger box or lets simulated time pass. Results are read from active
 * flags, activation counts, enabled components and the error log. Objects that a script may
 * destroy are watched through handles, since a raw pointer can't tell that its object is gone.
 */
#include <gmock/gmock.h>

#include "game/level_scripting/checkpoint.h"
#include "game/level_scripting/enable_disable.h"
#include "game/level_scripting/scene_objects_on.h"
#include "scripting_scene.h"
#include "ui/animation_play.h"

namespace hs::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Counts activations, so a test can see that an object was switched on before it went off.
class Shown final : public Component {
  HS_COMPONENT(Shown)
 public:
  int count = 0;
  void OnEnabled() override { ++count; }
};
void Shown::Reflect(Reflector<Shown>&) {}
HS_DEFINE_COMPONENT(Shown)

class ZoneSwitches : public EngineTest {
 protected:
  void enter(SceneObject& who, const SceneObject& zone) {
    // The zone's position is read before the frames run, so a zone that destroys itself during
    // them is not touched afterwards.
    who.transform().setPosition(zone.transform().position());
    stepFrames(2);
  }
  void leave(SceneObject& who) {
    // The same far spot where mover() starts bodies; going back there makes the next enter() a new
    // entry.
    who.transform().setPosition({50.f, 0.f, 50.f});
    stepFrames(2);
  }
};

TEST_F(ZoneSwitches, CheckpointChainSwitchesListsActivatesSuccessorAndDestroysItself) {
  SceneObject *first, *second, *third, *on, *off, *both, *player, *rival;
  loadScene([&](Scene& s) {
    // The boxes span x -1 to 1, 9 to 11 and 19 to 21, so a 0.5 m mover at one centre can't touch
    // its neighbour.
    first = &triggerBox(s, "First", {0, 0, 0});
    second = &triggerBox(s, "Second", {10, 0, 0});
    third = &triggerBox(s, "Third", {20, 0, 0});
    second->setActive(false);
    third->setActive(false);
    on = &hiddenObject(s, "On");
    off = &s.createObject("Off");
    both = &s.createObject("Both");
    // Switched off before Shown is added, so the count stays 0 until the checkpoint activates the
    // object.
    both->setActive(false);
    both->addComponent<Shown>();
    auto& a = first->addComponent<Checkpoint>();
    a.nextCheckpoint = second;
    // Being in both lists exposes the order: on then off gives a count of 1 and an inactive
    // object, while off then on would leave it active.
    a.EnableObjects = {on, both};
    a.DisableObject = {off, both};
    auto& b = second->addComponent<Checkpoint>();
    b.nextCheckpoint = third;
    // A successor is set all the same, so the test shows that the flag, not an empty slot, keeps
    // it off.
    b.NoPoint = true;
    player = &mover(s, "Mom", "Player");
    rival = &mover(s, "Aunt", "OtherPlayers");
  });
  Handle<SceneObject> firstAlive = first, secondAlive = second;

  // A body with another tag changes nothing. It stays in the box while the player enters.
  enter(*rival, *first);
  EXPECT_TRUE(firstAlive);
  EXPECT_FALSE(on->activeSelf());

  enter(*player, *first);
  EXPECT_FALSE(firstAlive);
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  // On, then off: the activation list goes first.
  EXPECT_EQ(both->getComponent<Shown>()->count, 1);
  EXPECT_FALSE(both->activeSelf());
  // Fatal, because the next step needs the second trigger to be active.
  ASSERT_TRUE(second->activeSelf());

  enter(*player, *second);
  EXPECT_FALSE(secondAlive);
  EXPECT_FALSE(third->activeSelf()) << "NoPoint activates nothing";
  EXPECT_THAT(loggedErrors(), IsEmpty());
}

TEST_F(ZoneSwitches, CheckpointWithEmptySlotsLogsThemAndStillFinishes) {
  SceneObject *point, *on, *player;
  loadScene([&](Scene& s) {
    point = &triggerBox(s, "Point", {0, 0, 0});
    on = &hiddenObject(s, "On");
    // The empty slot comes first, so finding "On" active proves that the loop carries on past it.
    // nextCheckpoint is left unset to produce the second message.
    point->addComponent<Checkpoint>().EnableObjects = {Handle<SceneObject>(), on};
    player = &mover(s, "Mom", "Player");
  });
  Handle<SceneObject> alive = point;
  enter(*player, *point);
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(alive);
  EXPECT_THAT(loggedErrors(),
              ElementsAre(AllOf(HasSubstr("Checkpoint on 'Point'"), HasSubstr("EnableObjects[0]")),
                          AllOf(HasSubstr("Checkpoint on 'Point'"), HasSubstr("nextCheckpoint"))));
}

// Pointers into one scene, which owns the objects; they are usable only once buildSwitcher has run
// inside loadScene.
struct Lists {
  SceneObject *zone, *on, *off, *both, *player;
  EnableDisable* switcher;
  AnimationPlay* animation;
};

Lists buildSwitcher(Scene& s, bool atStart) {
  Lists l;
  l.zone = &triggerBox(s, "Switch", {0, 0, 0});
  l.on = &hiddenObject(s, "On");
  l.off = &s.createObject("Off");
  l.both = &hiddenObject(s, "Both");
  l.both->addComponent<Shown>();
  SceneObject& anim = s.createObject("Anim");
  l.animation = &anim.addComponent<AnimationPlay>();
  // Starts off so that the start switch has something visible to change.
  l.animation->setEnabled(false);
  l.switcher = &l.zone->addComponent<EnableDisable>();
  l.switcher->enableDisableAtStart = atStart;
  l.switcher->waitBeforeStart = 1.f;
  l.switcher->enable = true;
  l.switcher->disable = true;
  l.switcher->startEnables = {l.on, l.both};
  // "Both" is in the two lists again, so each switch raises its count by one and leaves it
  // inactive.
  l.switcher->startDisables = {l.off, l.both};
  l.switcher->animationPlay = l.animation;
  l.player = &mover(s, "Mom", "Player");
  return l;
}

TEST_F(ZoneSwitches, EnableDisableSwitchesOnceAfterTheStartDelay) {
  Lists l;
  loadScene([&](Scene& s) { l = buildSwitcher(s, true); });
  // The delay is 1 s: 0.9 s falls short of it, and the further 0.2 s makes 1.1 s.
  stepSeconds(0.9);
  EXPECT_FALSE(l.on->activeSelf());
  EXPECT_TRUE(l.off->activeSelf());
  EXPECT_FALSE(l.animation->enabled());
  stepSeconds(0.2);
  EXPECT_TRUE(l.on->activeSelf());
  EXPECT_FALSE(l.off->activeSelf());
  EXPECT_EQ(l.both->getComponent<Shown>()->count, 1);
  EXPECT_FALSE(l.both->activeSelf());
  EXPECT_TRUE(l.animation->enabled());
}

TEST_F(ZoneSwitches, EnableDisableWithoutStartSwitchReactsOnlyToEveryPlayerEntry) {
  Lists l;
  SceneObject* rival;
  loadScene([&](Scene& s) {
    l = buildSwitcher(s, false);
    rival = &mover(s, "Aunt", "OtherPlayers");
  });
  // Twice the configured delay, so a start switch that ignored the flag would have fired by now.
  stepSeconds(2.0);
  EXPECT_FALSE(l.on->activeSelf());
  EXPECT_TRUE(l.off->activeSelf());
  EXPECT_FALSE(l.animation->enabled());

  enter(*rival, *l.zone);
  EXPECT_FALSE(l.on->activeSelf());

  for (int entry = 1; entry <= 2; ++entry) {
    // Put back to the opposite state; otherwise the second entry would pass on what the first one
    // left behind.
    l.on->setActive(false);
    l.off->setActive(true);
    enter(*l.player, *l.zone);
    EXPECT_TRUE(l.on->activeSelf()) << "entry " << entry;
    EXPECT_FALSE(l.off->activeSelf()) << "entry " << entry;
    leave(*l.player);
  }
  // Two player entries give two activations; the rival's entry adds none.
  EXPECT_EQ(l.both->getComponent<Shown>()->count, 2);
  EXPECT_FALSE(l.animation->enabled()) << "only the start switch enables the animation";
}

TEST_F(ZoneSwitches, SceneObjectsOnRevealsChildrenAQuarterSecondApartThenTheNextObject) {
  SceneObject *parent, *next;
  std::vector<SceneObject*> kids;
  SceneObjectsON* reveal;
  loadScene([&](Scene& s) {
    parent = &s.createObject("Parent");
    for (const char* name : {"A", "B", "C"}) kids.push_back(&hiddenObject(s, name, parent));
    next = &hiddenObject(s, "Next");
    reveal = &s.createObject("Reveal").addComponent<SceneObjectsON>();
    reveal->objectChilds = 99;  // replaced by the real count when it starts
    reveal->parentObject = parent;
    reveal->nextObject = next;
  });
  stepFrames(1);
  // One flag for each child in order, then one for the next object.
  auto shown = [&] {
    std::vector<bool> v;
    for (SceneObject* k : kids) v.push_back(k->activeSelf());
    v.push_back(next->activeSelf());
    return v;
  };
  EXPECT_EQ(reveal->objectChilds, 3);
  EXPECT_THAT(shown(), ElementsAre(true, false, false, false));
  // The first child shows at once and the rest follow 0.25 s apart. The steps total 0.26, 0.51 and
  // 0.76 s, each just past a multiple of 0.25.
  stepSeconds(0.26);
  EXPECT_THAT(shown(), ElementsAre(true, true, false, false));
  stepSeconds(0.25);
  EXPECT_THAT(shown(), ElementsAre(true, true, true, false));
  // The component stays enabled while the next object is pending and turns itself off once that is
  // shown.
  EXPECT_TRUE(reveal->enabled());
  stepSeconds(0.25);
  EXPECT_THAT(shown(), ElementsAre(true, true, true, true));
  EXPECT_FALSE(reveal->enabled());
}

TEST_F(ZoneSwitches, SceneObjectsOnWithoutChildrenActivatesTheNextObjectAtOnce) {
  SceneObject* next;
  SceneObjectsON* reveal;
  loadScene([&](Scene& s) {
    next = &hiddenObject(s, "Next");
    reveal = &s.createObject("Reveal").addComponent<SceneObjectsON>();
    reveal->parentObject = &s.createObject("Empty");
    reveal->nextObject = next;
  });
  // With no child to wait for, a single frame is enough.
  stepFrames(1);
  EXPECT_TRUE(next->activeSelf());
  EXPECT_FALSE(reveal->enabled());
}

TEST_F(ZoneSwitches, SceneObjectsOnWithoutParentLogsTheField) {
  loadScene([&](Scene& s) { s.createObject("Reveal").addComponent<SceneObjectsON>(); });
  stepFrames(1);
  // ElementsAre also demands that this is the only error logged.
  EXPECT_THAT(loggedErrors(), ElementsAre(AllOf(HasSubstr("SceneObjectsON on 'Reveal'"),
                                                HasSubstr("parentObject"))));
}

}  // namespace
}  // namespace hs::testing
