// Pick-up and drop zones and destination zones, on the test game scene of level 0.

#include <gtest/gtest.h>

#include "actors/nav_mesh_test.h"
#include "actors/player_manager.h"
#include "game/user_selection.h"
#include "platform/minimap/minimap_marker.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/widgets.h"
#include "tasks/on_destination_triggers_task.h"
#include "tasks/pick_drop.h"
#include "zone_support.h"

namespace hs::testing {
namespace {

// Drives pick-up zones and destination zones by calling their trigger handlers directly with a
// character's collider, then steps the engine and checks what was switched, moved or completed.
// The helpers that add a zone point the shared zone and zoneHandle at it, so later helpers and
// checks refer to the latest zone built. Entering records the time in entered, from which
// stepSinceEntry counts. A test therefore builds a zone, sets its fields, enters, and only then
// steps. DestinationTest reuses the same scene and walkers for the second kind of zone.
class CarryTest : public ZoneTest {
 protected:
  void SetUp() override {
    ZoneTest::SetUp();
    // The manager's main is the same CharacterController whose radius the cart test reads, so both
    // sides look at one capsule.
    PlayerManager& manager = *mom().getComponent<PlayerManager>();
    manager.mom = &mom();
    manager.main = mom().getComponent<CharacterController>();
    // A child of the player, so whatever is parented to it moves with her; it sits 0.9 up and 0.4
    // along her local z.
    hold = &scene().createObject("HoldPoint", &mom());
    hold->transform().setLocalPosition({0.f, 0.9f, 0.4f});
    button = &hiddenButton("ActionButton");
  }
  // The button starts hidden, so finding it active later shows that a zone brought it up. The
  // Image is there to receive the zone's actionImage.
  Button& hiddenButton(const std::string& name) {
    SceneObject& o = scene().createObject(name, g.mainCanvas);
    o.addComponent<Image>();
    o.setActive(false);
    return o.addComponent<Button>();
  }
  // Each call replaces zone and next. A test with two zones must keep its own references to the
  // first pair before calling again.
  PickDrop& addPickDrop(const std::string& name = "Zone") {
    zone = &scene().createObject(name, g.zones[0]);
    zone->addComponent<BoxCollider>().isTrigger = true;
    next = &scene().createObject(name + "Next", g.zones[0]);
    // Hidden from the start: an active next is how the tests recognise that the zone has finished.
    next->setActive(false);
    PickDrop& pd = zone->addComponent<PickDrop>();
    pd.nextCheckpoint = next;
    // Set beside the raw pointer because a finished zone can be gone when zoneGone() asks; zone
    // must not be dereferenced after that.
    zoneHandle = zone;
    return pd;
  }
  // Works for any character with a Collider, with no physics contact needed. The time is taken
  // after the handler returns, so whatever the handler does at once counts as time 0.
  void enterZone(SceneObject& z, SceneObject& who) {
    z.getComponent<PickDrop>()->OnTriggerEnter(*who.getComponent<Collider>());
    entered = engine.time().time();
  }
  // Leaves entered alone: times given to stepSinceEntry still count from the last entry.
  void leaveZone(SceneObject& z, SceneObject& who) {
    z.getComponent<PickDrop>()->OnTriggerExit(*who.getComponent<Collider>());
  }
  SceneObject& shown(const std::string& name) {
    SceneObject& o = scene().createObject(name, g.zones[0]);
    return o;
  }
  // A family member who walks by herself, tagged for destination zones.
  SceneObject& walker(const std::string& name) {
    SceneObject& w = scene().createObject(name, g.zones[0]);
    w.setTag("OtherPlayers");
    w.addComponent<AnimationController>();
    // The agent and the walk both start disabled, so an enabled walk later can only mean that
    // something sent her on.
    w.addComponent<NavAgent>().setEnabled(false);
    NavMeshTest& walk = w.addComponent<NavMeshTest>();
    walk.Destination = &marker(name + "Goal", {0.f, 0.f, 8.f});
    walk.setEnabled(false);
    // Kinematic, so gravity and contacts do not shift her and a changed position comes from the
    // zone.
    w.addComponent<RigidBody>().isKinematic = true;
    w.addComponent<CapsuleCollider>();
    return w;
  }

  SceneObject* hold = nullptr;
  Button* button = nullptr;
};

// The checks bracket each moment by 0.05 s. For "animation only" the lists are still untouched at
// 0.95 and applied at 1.05, while the next checkpoint is still hidden at 1.95 and shown at 2.05.
TEST_F(CarryTest, EachWayOfActingChangesTheListsAndFinishesOnItsOwnTimetable) {
  const struct {
    const char* name;
    bool itemPick;
    const char* animation;
    double listsAt;  // -1: the lists are never applied
    // Seconds after the entry at which the next checkpoint must appear; 0 means practically at
    // once.
    double finishAt;
  } cases[] = {
      {"neither item nor animation", false, "", -1, 0},
      {"animation only", false, "PickRightHand", 1.0, 2.0},
      {"item into the hands", true, "PickRightHand", 1.0, 2.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PickDrop& pd = addPickDrop(c.name);
    SceneObject& on = shown("On");
    // Hidden first, so that it changes only if the zone applies its onItems list.
    on.setActive(false);
    SceneObject& item = shown("Item");
    pd.onItems = {&on};
    pd.actionAnimation = c.animation;
    pd.item_Pick = c.itemPick;
    // The item and its hold point are given in all the cases; item_Pick alone decides whether the
    // item is taken.
    pd.item = &item;
    pd.itemPositionPick = hold;
    // Both waits are the same in all rows, so the different timetables come from the way of acting
    // and not from the settings.
    pd.animWait = 0.5f;
    pd.itemWait = 0.5f;
    enterZone(*zone, mom());
    if (c.listsAt >= 0) {
      stepSinceEntry(c.listsAt - 0.05);
      EXPECT_FALSE(on.activeSelf());
      stepSinceEntry(c.listsAt + 0.05);
      EXPECT_TRUE(on.activeSelf());
      stepSinceEntry(c.finishAt - 0.05);
      EXPECT_FALSE(next->activeSelf());
    }
    stepSinceEntry(c.finishAt + 0.05);
    // One further frame after the finish, so that the zone's removal has gone through before
    // zoneGone() is asked.
    engine.step();
    EXPECT_TRUE(next->activeSelf());
    EXPECT_TRUE(zoneGone());
    // Checked only after the finish: a zone without item or animation goes on to the next
    // checkpoint and leaves its lists unapplied.
    if (c.listsAt < 0) {
      EXPECT_FALSE(on.activeSelf());
    }
    if (c.itemPick) {
      EXPECT_EQ(item.transform().parent(), &hold->transform());
    }
  }
}

TEST_F(CarryTest, PickedItemRidesInTheHandAndTheHoldPoseFollows) {
  PickDrop& pd = addPickDrop();
  SceneObject& item = shown("Basket");
  // Laid about 3 m away, so that ending within 0.05 of the hold point needs a real move and not a
  // lucky start.
  item.transform().setPosition({3.f, 0.2f, 0.f});
  pd.item_Pick = true;
  pd.item = &item;
  pd.itemPositionPick = hold;
  pd.itemWait = 1.5f;
  enterZone(*zone, mom());
  // Half a second beyond itemWait, so the move is over and the offset measured next is the resting
  // one.
  stepSinceEntry(2.0);
  // It eases into her hands by the end of its move, however far away it lay.
  const glm::vec3 offset = item.transform().position() - hold->transform().position();
  EXPECT_LT(glm::length(offset), 0.05f);
  EXPECT_EQ(item.transform().parent(), &hold->transform());
  EXPECT_TRUE(param(mom(), "carry"));
  // She is moved without stepping the engine. The offset can then stay the same only because the
  // item hangs below her in the transform hierarchy; a follow done frame by frame would lag here.
  mom().transform().setPosition({5.f, 0.f, 5.f});
  EXPECT_LT(glm::distance(item.transform().position() - hold->transform().position(), offset),
            1e-4f);
}

// Two zones share one button, so the test has to show which of them a tap reaches. The first is
// entered and left, the second is entered twice, and then a single tap must finish the second
// alone.
TEST_F(CarryTest, TheActionButtonServesTheZoneThePlayerStandsIn) {
  PickDrop& first = addPickDrop("First");
  // Taken before the second addPickDrop, which points zone and next at the second pair.
  SceneObject& firstZone = *zone;
  SceneObject& firstNext = *next;
  first.actionButton = button;
  first.actionImage = Sprite{"sprites/tasks/wash"};
  PickDrop& second = addPickDrop("Second");
  second.actionButton = button;
  SceneObject& daughter = walker("Daughter");

  enterZone(firstZone, mom());
  EXPECT_TRUE(button->object().activeSelf());
  EXPECT_EQ(button->getComponent<Image>()->sprite.name, "sprites/tasks/wash");
  // Someone else passing through leaves the button to her.
  leaveZone(firstZone, daughter);
  EXPECT_TRUE(button->object().activeSelf());
  leaveZone(firstZone, mom());
  EXPECT_FALSE(button->object().activeSelf());

  // From here zone is the second one, as built last.
  enterZone(*zone, mom());
  // Entering twice does not pile up taps.
  leaveZone(*zone, mom());
  enterZone(*zone, mom());
  EXPECT_TRUE(button->click());
  EXPECT_FALSE(button->object().activeSelf());
  // The second zone has neither item nor animation, so a tap finishes it without any wait and 0.1
  // s is ample.
  stepSinceEntry(0.1);
  EXPECT_TRUE(next->activeSelf());
  EXPECT_FALSE(firstNext.activeSelf()) << "a zone the player left must not act on the tap";
  // A collider still enabled shows that the first zone can be entered again and has not been used
  // up.
  EXPECT_TRUE(firstZone.getComponent<BoxCollider>()->enabled());
}

// The order matters: the second zone takes the cart away, which shows only because the first zone
// gave it to her.
TEST_F(CarryTest, TakingAndLeavingTheCartWidensAndRestoresHerCapsule) {
  CharacterController& capsule = *mom().getComponent<CharacterController>();
  const float radius = capsule.radius;
  PickDrop& take = addPickDrop("Take");
  // The same flag works both ways: true hands her the cart, false takes it back.
  take.cart = true;
  enterZone(*zone, mom());
  engine.step();
  EXPECT_TRUE(param(mom(), "cart"));
  EXPECT_GT(capsule.radius, radius);

  PickDrop& leave = addPickDrop("Leave");
  leave.cart = false;
  enterZone(*zone, mom());
  engine.step();
  EXPECT_FALSE(param(mom(), "cart"));
  // Compared with 0.29 itself and not with the radius read at the start, so this pins the walking
  // radius as a number.
  EXPECT_NEAR(capsule.radius, 0.29f, 1e-6f);
}

TEST_F(CarryTest, WithoutANextCheckpointTheZoneCompletesTheLevelUnlessItIsABuild) {
  for (const bool build : {true, false}) {
    SCOPED_TRACE(build ? "build" : "no build");
    // The count runs on through both passes, so each pass compares with its own starting value.
    const int before = completions();
    PickDrop& pd = addPickDrop(build ? "Build" : "Last");
    // Removes the checkpoint that addPickDrop has just set; without it the zone has nowhere to go
    // on to.
    pd.nextCheckpoint = nullptr;
    pd.build = build;
    enterZone(*zone, mom());
    engine.step();
    EXPECT_TRUE(zoneGone());
    EXPECT_EQ(completions() - before, build ? 0 : 1);
  }
}

TEST_F(CarryTest, AnEmptyListEntryIsLoggedAndTheRestAreSwitched) {
  PickDrop& pd = addPickDrop();
  SceneObject& on = shown("On");
  on.setActive(false);
  SceneObject& off = shown("Off");
  // The gaps sit at opposite ends, first in one list and last in the other. Stopping at an empty
  // entry would leave On hidden.
  pd.onItems = {nullptr, &on};
  pd.offItems = {&off, nullptr};
  pd.actionAnimation = "PickRightHand";
  zone->addComponent<MinimapMarker>();
  // Confirms that this marker is the only one, so that an empty list after the entry speaks for
  // this zone.
  ASSERT_EQ(MinimapMarker::shown().size(), 1u);
  enterZone(*zone, mom());
  EXPECT_TRUE(MinimapMarker::shown().empty()) << "the zone's marker goes when it acts";
  // With an animation the lists are applied about 1 s after the entry, so 1.1 is just past it. The
  // marker check above needed no step at all.
  stepSinceEntry(1.1);
  EXPECT_TRUE(on.activeSelf());
  EXPECT_FALSE(off.activeSelf());
  // The message names the list and the index, and each gap is reported exactly once.
  EXPECT_EQ(logged("onItems[0] is empty"), 1);
  EXPECT_EQ(logged("offItems[1] is empty"), 1);
}

// Adds a second way of building and entering. enterZone() cannot be used on these zones, since it
// looks for a PickDrop on the object.
class DestinationTest : public CarryTest {
 protected:
  // Sets zone and zoneHandle but not next. A test that needs a checkpoint gives one to the task
  // itself.
  OnDestinationTriggersTask& addDestination() {
    zone = &scene().createObject("Destination", g.zones[0]);
    zone->transform().setEulerAngles({0.f, 90.f, 0.f});
    zone->addComponent<BoxCollider>().isTrigger = true;
    zoneHandle = zone;
    return zone->addComponent<OnDestinationTriggersTask>();
  }
  // Goes to whichever destination was built last, and restarts the clock for stepSinceEntry even
  // when someone else arrived earlier.
  void arrive(SceneObject& who) {
    zone->getComponent<OnDestinationTriggersTask>()->OnTriggerEnter(*who.getComponent<Collider>());
    entered = engine.time().time();
  }
};

TEST_F(DestinationTest, AFamilyMemberSitsAtTheSeatAndNoTalkStarts) {
  OnDestinationTriggersTask& d = addDestination();
  SceneObject& seat = marker("Seat", {1.f, 0.45f, 2.f}, 180.f);
  d.sit = true;
  d.chat = true;  // no conversation in this scene: starting one would log an error
  d.sitPosition = &seat;
  SceneObject& daughter = walker("Daughter");
  arrive(daughter);
  // No step lies between the arrival and these checks, so the pose and the move to the seat happen
  // inside the handler.
  EXPECT_TRUE(param(daughter, "sit"));
  // walker() leaves the walk disabled, so this shows that sitting does not send her off again.
  EXPECT_FALSE(daughter.getComponent<NavMeshTest>()->enabled());
  EXPECT_LT(glm::distance(daughter.transform().position(), seat.transform().position()), 1e-4f);
}

// Three timers run from one arrival: the animation with the lists that wait for it, and walkAgain,
// are both done by 1.05 s; OAAI follows at 2 s.
TEST_F(DestinationTest, ListsAtOnceOrAfterTheAnimationAndWalkingOnTwice) {
  OnDestinationTriggersTask& d = addDestination();
  SceneObject& on = shown("On");
  on.setActive(false);
  d.enable = true;
  d.EnableObject = {&on};
  d.animplay = true;
  d.anim = "wave";
  d.walkAgain = true;
  d.OAAI = true;
  SceneObject& daughter = walker("Daughter");
  NavMeshTest& walk = *daughter.getComponent<NavMeshTest>();
  arrive(daughter);
  EXPECT_FALSE(on.activeSelf()) << "with animplay the lists wait for the animation";
  EXPECT_TRUE(param(daughter, "wave"));
  stepSinceEntry(1.05);
  EXPECT_TRUE(on.activeSelf());
  EXPECT_FALSE(param(daughter, "wave"));
  EXPECT_TRUE(walk.enabled()) << "walkAgain sends her on 1 s after the arrival";
  // Switched off by hand, since otherwise the second sending could not be told from the first.
  walk.setEnabled(false);
  stepSinceEntry(2.05);
  EXPECT_TRUE(walk.enabled()) << "OAAI sends her on again 2 s after it";
}

// The routine has to remember whom it was started for, because player already names the second
// arrival when the first animation ends.
TEST_F(DestinationTest, ASecondArrivalDoesNotTakeOverTheFirstOnesRoutine) {
  OnDestinationTriggersTask& d = addDestination();
  d.animplay = true;
  d.anim = "wave";
  SceneObject& first = walker("First");
  SceneObject& second = walker("Second");
  arrive(first);
  stepSinceEntry(0.5);
  arrive(second);
  // The second arrival restarted the clock, so this is 0.5 + 0.55 = 1.05 s after the first and
  // 0.55 s after the second: one animation is over, the other still runs.
  stepSinceEntry(0.55);
  EXPECT_FALSE(param(first, "wave")) << "the first arrival's animation ends on her";
  EXPECT_TRUE(param(second, "wave"));
  EXPECT_EQ(d.player.get(), &second);
}

TEST_F(DestinationTest, ThePlayerChangesDressOnTheSpotAndTheLevelEndsOrGoesOn) {
  for (const bool goesOn : {false, true}) {
    SCOPED_TRACE(goesOn ? "goes on" : "ends");
    const int before = completions();
    OnDestinationTriggersTask& d = addDestination();
    SceneObject& sparkle = shown("Sparkle");
    sparkle.setActive(false);
    d.dressChange = true;
    // With dressChange, enable decides the outcome: set, the level goes on and the controls
    // return; unset, the level completes and they stay away.
    d.enable = goesOn;
    d.picup = &sparkle;
    // Shown before each pass, since the pass that ends the level leaves it hidden and the check
    // after the arrival would prove nothing.
    g.joystick->setActive(true);
    arrive(mom());
    EXPECT_TRUE(sparkle.activeSelf());
    EXPECT_FALSE(g.joystick->activeSelf());
    stepSinceEntry(1.95);
    EXPECT_EQ(completions(), before);
    stepSinceEntry(2.05);
    EXPECT_FALSE(sparkle.activeSelf());
    EXPECT_EQ(completions() - before, goesOn ? 0 : 1);
    EXPECT_EQ(g.joystick->activeSelf(), goesOn);
    // Removed by hand, so that the old zone takes no part in the next pass.
    Lifecycle::destroyNow(*zone);
  }
}

// Neither arrival may claim the zone: player stays empty both for the player herself and for an
// object that is no character.
TEST_F(DestinationTest, ThePlayerKeepsHerControlsInAZoneMeantForOthersAndStrangersChangeNothing) {
  OnDestinationTriggersTask& d = addDestination();
  d.sit = true;
  d.sitPosition = &marker("Seat", {0.f, 0.f, 0.f});
  g.joystick->setActive(true);
  arrive(mom());
  EXPECT_TRUE(g.joystick->activeSelf());
  EXPECT_FALSE(d.player);
  SceneObject& box = shown("Box");
  // The collider lets the box set off the trigger; it has neither a family tag nor an
  // AnimationController.
  box.addComponent<BoxCollider>();
  arrive(box);
  EXPECT_FALSE(d.player);
}

TEST_F(DestinationTest, TheWardrobeAndTheReportOpenTheirPageOfThePanelAndGoOnce) {
  Scene& s = scene();
  mom().getComponent<PlayerManager>()->texture_Num.assign(20, 0);
  SceneObject& panel = hidden(s, "UserSelection", g.popup);
  g.gm->userSelection = &panel.addComponent<Image>();
  UserSelection& shop = panel.addComponent<UserSelection>();
  g.gm->dressPanel = &hidden(s, "DressPanel", &panel).addComponent<Image>();
  g.gm->reportPanel = &hidden(s, "ReportPanel", &panel).addComponent<Image>();
  shop.reportText =
      &s.createObject("ReportText", &g.gm->reportPanel->object()).addComponent<Text>();
  SceneObject& view = hidden(s, "View");
  // A single report page, whose view must be showing at the end.
  shop.reportInfo = {{"Healthy as ever", {}, &view}};
  const struct {
    const char* name;
    // Pointers to members let one loop body set either flag and look at the matching panel.
    bool OnDestinationTriggersTask::*flag;
    Handle<Image> GameManager::*subPanel;
    const char* text;
  } cases[] = {
      {"wardrobe", &OnDestinationTriggersTask::dressShow, &GameManager::dressPanel, ""},
      {"report", &OnDestinationTriggersTask::reportShow, &GameManager::reportPanel,
       "Healthy as ever"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Hides whatever the previous pass opened and forgets its checkpoint, so each check below
    // speaks for the current zone.
    g.popup->setActive(false);
    panel.setActive(false);
    (*g.gm.*c.subPanel)->object().setActive(false);
    shop.nextCheckpoint.reset();
    OnDestinationTriggersTask& d = addDestination();
    d.*c.flag = true;
    // With both, the wardrobe's choice comes first: no change on the spot.
    d.dressChange = c.flag == &OnDestinationTriggersTask::dressShow;
    SceneObject& after = hidden(s, std::string(c.name) + "Next");
    d.nextCheckpoint = &after;
    g.joystick->setActive(true);
    arrive(mom());
    EXPECT_FALSE(g.joystick->activeSelf());
    // The panel opens half a second after the arrival: still hidden at 0.45, open at 0.55.
    stepSinceEntry(0.45);
    EXPECT_FALSE(panel.activeSelf());
    stepSinceEntry(0.55);
    // True only if the popup canvas and the selection panel above it are active too, so one check
    // covers the whole chain.
    EXPECT_TRUE((*g.gm.*c.subPanel)->object().activeInHierarchy()) << "shown on its canvas";
    EXPECT_EQ(shop.nextCheckpoint.get(), &after);
    EXPECT_EQ(shop.reportText->text, c.text);
    EXPECT_TRUE(zoneGone()) << "the zone opens the panel once";
    EXPECT_FALSE(after.activeSelf()) << "the panel goes on once the player has chosen";
  }
  // Only the report pass moves the count, by the one page it showed.
  EXPECT_EQ(g.gm->count, 1);
  EXPECT_TRUE(view.activeSelf());
}

}  // namespace
}  // namespace hs::testing
