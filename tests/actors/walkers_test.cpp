// Characters that walk by themselves: NavMeshTest, PlayerFollow, patrol routes and their
// checkpoints, and the footprint trail.

#include <gtest/gtest.h>

#include <vector>

#include "actors/ai_bot_checkpoint.h"
#include "actors/ai_bot_patrol.h"
#include "actors/foot_print_instan.h"
#include "actors/nav_mesh_move.h"
#include "actors/nav_mesh_test.h"
#include "actors/player_follow.h"
#include "actors_scene.h"

namespace hs::testing {
namespace {

// Fixture for the walking tests. Scenes are built in a loadScene callback and then advanced frame
// by frame, so timing depends on the engine clock and not on how fast the machine runs.
class WalkersTest : public ActorsTest {
 protected:
  // Steps until `done` holds or `seconds` have passed; true if it held.
  template <class F>
  bool stepUntil(F done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      engine.step();
    }
    return done();
  }
  // Engine time in seconds. It moves on with the steps, so differences of it can be compared with
  // delays set on components.
  double now() { return engine.time().time(); }

  // A bot at the origin on ground of `groundSize`, walking to a marker `goalName` at `goalAt`,
  // and after it again once it moves where `keepGoing`.
  struct Walker {
    SceneObject* bot = nullptr;
    SceneObject* goal = nullptr;
    NavMeshTest* walk = nullptr;
  };
  // Bot, goal and component are wired up inside the callback, before the first step. The pointers
  // returned belong to the scene and hold only while it is loaded.
  Walker loadWalker(const char* goalName, glm::vec3 goalAt, bool keepGoing,
                    glm::vec3 groundSize = {40.f, 1.f, 40.f}) {
    Walker w;
    // `w` is captured by reference and returned right after, which relies on loadScene running the
    // callback before it comes back.
    loadScene([&](Scene& s) {
      addGround(s, groundSize);
      w.goal = &addMarker(s, goalName, goalAt);
      w.bot = &addBot(s, "Bot", {0.f, 0.f, 0.f});
      w.walk = &w.bot->addComponent<NavMeshTest>();
      w.walk->Destination = w.goal;
      w.walk->KeepGoing = keepGoing;
    });
    return w;
  }
};

// ---- NavMeshTest -------------------------------------------------------------------------------

TEST_F(WalkersTest, NavMeshTestWalksOrRunsToItsDestinationAndStops) {
  const auto [bot, goal, walk] = loadWalker("Goal", {6.f, 0.f, 0.f}, false);
  AnimationController& animator = *bot->getComponent<AnimationController>();
  NavAgent& agent = *bot->getComponent<NavAgent>();
  // loadWalker sets none of these three references; the component has found them by itself by the
  // time the scene is loaded, before any step.
  EXPECT_EQ(walk->agent.get(), &agent);
  EXPECT_EQ(walk->animator.get(), &animator);
  EXPECT_EQ(walk->navMeshTest.get(), walk);
  stepFrames(10);
  EXPECT_TRUE(animator.GetBool("walk"));
  EXPECT_FALSE(animator.GetBool("run"));
  EXPECT_GT(bot->transform().position().x, 0.05f);
  // Arrival shows as the component switching itself off, so that is what the wait looks for. The
  // agent must be off as well, or it could go on steering the bot.
  ASSERT_TRUE(stepUntil([&] { return !walk->enabled(); }, 5.0));
  EXPECT_FALSE(agent.enabled());
  EXPECT_FALSE(animator.GetBool("walk"));
  EXPECT_FALSE(animator.GetBool("run"));
  EXPECT_LE(walk->distance, NavMeshTest::kArrival);
  EXPECT_LT(horizontalDistance(bot->transform().position(), goal->transform().position()), 0.5f);
  // It stands there.
  const glm::vec3 stood = bot->transform().position();
  // Exact equality is meant: with agent and component both off, half a second must not move the
  // bot at all.
  stepFrames(30);
  EXPECT_EQ(bot->transform().position(), stood);

  // Enabled again with a new destination and `run`: a new walk, running.
  goal->transform().setPosition({6.f, 0.f, 6.f});
  walk->run = true;
  // Arrival turned off both the agent and the component, so both have to be enabled for a second
  // walk. `run` is set before that, so that the new walk picks its gait from it.
  agent.setEnabled(true);
  walk->setEnabled(true);
  stepFrames(10);
  EXPECT_TRUE(animator.GetBool("run"));
  EXPECT_FALSE(animator.GetBool("walk"));
  ASSERT_TRUE(stepUntil([&] { return !walk->enabled(); }, 5.0));
  EXPECT_LT(horizontalDistance(bot->transform().position(), goal->transform().position()), 0.5f);
}

// The goal is 0.3 and 0.2 away on the two ground axes, about 0.36 in all, which already counts as
// arrived. One frame must be enough to switch everything off, with no gait left on.
TEST_F(WalkersTest, NavMeshTestStartingAtItsDestinationStopsAtOnce) {
  SceneObject* bot = nullptr;
  NavMeshTest* walk = nullptr;
  loadScene([&](Scene& s) {
    addGround(s);
    bot = &addBot(s, "Bot", {1.f, 0.f, 1.f});
    walk = &bot->addComponent<NavMeshTest>();
    walk->Destination = &addMarker(s, "Goal", {1.3f, 0.f, 1.2f});
  });
  stepFrames(1);
  EXPECT_FALSE(walk->enabled());
  EXPECT_FALSE(bot->getComponent<NavAgent>()->enabled());
  const AnimationController& animator = *bot->getComponent<AnimationController>();
  EXPECT_FALSE(animator.GetBool("walk"));
  EXPECT_FALSE(animator.GetBool("run"));
}

// With KeepGoing, arrival ends the gait but leaves component and agent enabled, which is what lets
// the bot set off again when the leader moves.
TEST_F(WalkersTest, KeepGoingStandsCloseByAndFollowsAgain) {
  const auto [bot, leader, walk] = loadWalker("Leader", {3.f, 0.f, 0.f}, true);
  const AnimationController& animator = *bot->getComponent<AnimationController>();
  // stepUntil asks before it steps, so without this frame it could read `distance` before it was
  // ever measured and pass with the bot still at the origin.
  stepFrames(1);
  ASSERT_TRUE(stepUntil([&] { return walk->distance <= 0.5f; }, 4.0));
  stepFrames(30);
  EXPECT_TRUE(walk->enabled());
  EXPECT_TRUE(bot->getComponent<NavAgent>()->enabled());
  EXPECT_FALSE(animator.GetBool("walk"));
  EXPECT_FALSE(animator.GetBool("run"));
  // The leader jumps 5 units sideways. Five frames are enough for the walk to be on again and for
  // `distance` to hold the new gap, so the wait below can't pass on the old one.
  leader->transform().setPosition({3.f, 0.f, 5.f});
  stepFrames(5);
  EXPECT_TRUE(animator.GetBool("walk"));
  ASSERT_TRUE(stepUntil([&] { return walk->distance <= 0.5f; }, 4.0));
  EXPECT_LT(horizontalDistance(bot->transform().position(), leader->transform().position()), 0.5f);
}

// Following someone who stands off the walkable ground: as near as the ground goes, and standing
// there, not walking on the spot.
TEST_F(WalkersTest, AGoalOffTheGroundIsReachedAsNearAsItGoesAndStoodAt) {
  const auto [bot, leader, walk] = loadWalker("Leader", {8.f, 0.f, 0.f}, true, {10.f, 1.f, 10.f});
  const AnimationController& animator = *bot->getComponent<AnimationController>();
  stepFrames(10);
  EXPECT_TRUE(animator.GetBool("walk"));
  ASSERT_TRUE(stepUntil([&] { return !animator.GetBool("walk"); }, 6.0)) << "walks on the spot";
  EXPECT_GT(bot->transform().position().x, 3.5f) << "went as far as the ground goes";
  // Shows that it was not the arrival distance that ended the walk.
  EXPECT_GT(walk->distance, NavMeshTest::kArrival);
  // Half a second more, to catch a gait that comes back on while the bot has nowhere to go.
  stepFrames(30);
  EXPECT_FALSE(animator.GetBool("walk"));
  EXPECT_TRUE(walk->enabled()) << "still following";
}

// A car stops only when strictly nearer than 0.5: at 0.5 it goes on, at 0.49 it stops. Stopping
// also freezes its rigid body. The value 0.5 is exact in binary, so the boundary can be tested
// without a tolerance.
TEST_F(WalkersTest, VehicleStopsCloserThanHalfAUnitAndIsFrozen) {
  SceneObject *car = nullptr, *goal = nullptr;
  NavMeshTest* drive = nullptr;
  loadScene([&](Scene& s) {
    addGround(s);
    goal = &addMarker(s, "Goal", {0.5f, 0.f, 0.f});
    car = &addBot(s, "Car", {0.f, 0.f, 0.f});
    car->getComponent<NavAgent>()->setEnabled(false);  // holds it exactly where it is
    drive = &car->addComponent<NavMeshTest>();
    drive->Destination = goal;
    drive->car = true;
  });
  const RigidBody& body = *car->getComponent<RigidBody>();
  stepFrames(3);
  EXPECT_TRUE(drive->enabled()) << "exactly 0.5 away goes on";
  EXPECT_EQ(body.constraints, 0);
  goal->transform().setPosition({0.49f, 0.f, 0.f});
  stepFrames(1);
  EXPECT_FALSE(drive->enabled());
  EXPECT_EQ(body.constraints, NavMeshTest::kFreezeAll);
  // The animator has no "walk" parameter even after the stop, so a car's animator is not given the
  // gait that a walking bot's is.
  EXPECT_FALSE(car->getComponent<AnimationController>()->hasParameter("walk"));

  // Driven all the way by its agent.
  goal->transform().setPosition({5.f, 0.f, 0.f});
  // The freeze stays on the body after the stop, so it is cleared by hand before the car can
  // drive. `body` refers to this same component, so the check below sees the new freeze and not
  // the old one.
  car->getComponent<RigidBody>()->constraints = 0;
  car->getComponent<NavAgent>()->setEnabled(true);
  drive->setEnabled(true);
  ASSERT_TRUE(stepUntil([&] { return !drive->enabled(); }, 5.0));
  EXPECT_EQ(body.constraints, NavMeshTest::kFreezeAll);
  EXPECT_FALSE(car->getComponent<NavAgent>()->enabled());
}

// ---- PlayerFollow ------------------------------------------------------------------------------

TEST_F(WalkersTest, PlayerFollowTakesTheFirstFamilyMemberAndFiresOnce) {
  SceneObject *zone = nullptr, *dad = nullptr, *stranger = nullptr;
  NavMeshTest* dadWalk = nullptr;
  loadScene([&](Scene& s) {
    addGround(s);
    zone = &addMarker(s, "FollowZone", {5.f, 0.f, 0.f});
    BoxCollider& box = zone->addComponent<BoxCollider>();
    box.isTrigger = true;
    box.center = {0.f, 1.f, 0.f};
    // With the centre 1 up, the box reaches from the ground to 2 units high, and 1 unit to each
    // side of x = 5 and z = 0. Dad's warp to z = 0.5 lands inside it.
    box.size = {2.f, 2.f, 2.f};
    zone->addComponent<PlayerFollow>();
    stranger = &addBot(s, "Stranger", {5.f, 0.f, 0.f});  // inside from the start
    dad = &addBot(s, "Dad", {-5.f, 0.f, 0.f});
    dad->setTag("OtherPlayers");
    dadWalk = &dad->addComponent<NavMeshTest>();
    // Dad's walk is off, so he stays at x = -5 until he is warped, and the zone has to set the
    // fields of a disabled component.
    dadWalk->setEnabled(false);
    dadWalk->Destination = &addMarker(s, "Sofa", {-5.f, 0.f, 5.f});
  });
  stepFrames(3);
  EXPECT_TRUE(zone->getComponent<BoxCollider>()->enabled()) << "only the family counts";
  EXPECT_FALSE(dadWalk->KeepGoing);

  dad->getComponent<NavAgent>()->Warp({5.f, 0.f, 0.5f});
  stepFrames(2);
  EXPECT_FALSE(zone->getComponent<BoxCollider>()->enabled());
  EXPECT_EQ(dadWalk->Destination.get(), zone);
  EXPECT_TRUE(dadWalk->KeepGoing);

  // Carried away by the player, the zone is followed.
  zone->transform().setPosition({5.f, 0.f, 8.f});
  dadWalk->setEnabled(true);
  ASSERT_TRUE(stepUntil(
      [&] {
        return horizontalDistance(dad->transform().position(), {5.f, 0.f, 8.f}) < 0.5f;
      },
      5.0));
  // A walk without KeepGoing would have switched itself off on arrival; this one is still on half
  // a second later.
  stepFrames(30);
  EXPECT_TRUE(dadWalk->enabled());
}

// ---- patrols and checkpoints -------------------------------------------------------------------

SceneObject& addCheckpoint(Scene& s, const std::string& name, glm::vec3 at, bool active = true) {
  SceneObject& zone = addMarker(s, name, at);
  zone.setActive(active);
  BoxCollider& box = zone.addComponent<BoxCollider>();
  box.isTrigger = true;
  box.center = {0.f, 1.f, 0.f};
  box.size = {1.2f, 2.f, 1.2f};
  zone.addComponent<AI_Bot_Checkpoint>();
  return zone;
}

// Patrol and checkpoints share the work: the patrol walks to the waypoint at `wp_no`, and a
// checkpoint moves that index on when the bot enters it. Three stops have two checkpoints, so the
// index goes 0, 1, 2 and stays.
TEST_F(WalkersTest, PatrolWalksItsRouteOneCheckpointAtATime) {
  SceneObject* bot = nullptr;
  AI_Bot_Patrol* patrol = nullptr;
  std::vector<SceneObject*> stops, checkpoints;
  loadScene([&](Scene& s) {
    addGround(s);
    const glm::vec3 route[] = {{4.f, 0.f, 0.f}, {4.f, 0.f, 4.f}, {0.f, 0.f, 4.f}};
    for (int i = 0; i < 3; ++i)
      stops.push_back(&addMarker(s, "Stop" + std::to_string(i), route[i]));
    checkpoints.push_back(&addCheckpoint(s, "Check0", route[0]));
    // Starts inactive, and is switched on by the first checkpoint through Nextchkpoint. Unless
    // that happens the bot stands at the second stop and the index never reaches 2.
    checkpoints.push_back(&addCheckpoint(s, "Check1", route[1], false));
    checkpoints[0]->getComponent<AI_Bot_Checkpoint>()->Nextchkpoint = checkpoints[1];
    bot = &addBot(s, "Bot", {0.f, 0.f, 0.f});
    bot->setTag("AI_Bot");
    patrol = &bot->addComponent<AI_Bot_Patrol>();
    // Bot and model are one object here, so one animator carries both the gait and the tray.
    patrol->MainModel = bot;
    patrol->stoping_distance = 0.3f;
    patrol->tray = true;
    for (SceneObject* stop : stops) patrol->waypoints.push_back(stop);
    patrol->start = true;
  });
  // The static Instance is set as soon as the scene has loaded, before any step.
  EXPECT_EQ(AI_Bot_Patrol::Instance.get(), patrol);
  stepFrames(5);
  const AnimationController& animator = *bot->getComponent<AnimationController>();
  EXPECT_EQ(patrol->agent.get(), bot->getComponent<NavAgent>());
  EXPECT_EQ(bot->getComponent<NavAgent>()->stoppingDistance, 0.3f);
  EXPECT_TRUE(animator.GetBool("tray"));
  EXPECT_TRUE(animator.GetBool("walk"));

  // The route advances when the bot reaches each checkpoint, and only then.
  std::vector<std::pair<int, glm::vec3>> advances;
  int last = patrol->wp_no;
  for (int frame = 0; frame < 60 * 12; ++frame) {
    engine.step();
    if (patrol->wp_no != last) advances.push_back({patrol->wp_no, bot->transform().position()});
    last = patrol->wp_no;
  }
  // Must be an ASSERT: the lines below index both entries.
  ASSERT_EQ(advances.size(), 2u);
  EXPECT_EQ(advances[0].first, 1);
  // The limit is 1 and not the stopping distance of 0.3, because the trigger fires at the edge of
  // the box, before the bot gets to the stop.
  EXPECT_LT(horizontalDistance(advances[0].second, stops[0]->transform().position()), 1.f);
  EXPECT_EQ(advances[1].first, 2);
  EXPECT_LT(horizontalDistance(advances[1].second, stops[1]->transform().position()), 1.f);
  EXPECT_TRUE(checkpoints[1]->activeSelf());
  for (SceneObject* c : checkpoints) EXPECT_FALSE(c->getComponent<BoxCollider>()->enabled());
  // At the last waypoint it stands, and the index stays.
  EXPECT_LT(horizontalDistance(bot->transform().position(), stops[2]->transform().position()),
            0.5f);
  EXPECT_FALSE(animator.GetBool("walk"));
  EXPECT_EQ(patrol->wp_no, 2);
  // Asking for another waypoint at the end of the route must leave the index at 2; 3 would be past
  // the three waypoints.
  checkpoints[0]->getComponent<AI_Bot_Checkpoint>()->next_waypoint();
  EXPECT_EQ(patrol->wp_no, 2);
}

// The bot has a waypoint but `start` is not set, so for half a second it must neither move nor
// walk.
TEST_F(WalkersTest, PatrolWaitsWhileNotStartedAndRunsWhenToldTo) {
  SceneObject* bot = nullptr;
  AI_Bot_Patrol* patrol = nullptr;
  loadScene([&](Scene& s) {
    addGround(s);
    bot = &addBot(s, "Bot", {0.f, 0.f, 0.f});
    patrol = &bot->addComponent<AI_Bot_Patrol>();
    patrol->MainModel = bot;
    patrol->waypoints.push_back(&addMarker(s, "Far", {8.f, 0.f, 0.f}));
  });
  stepFrames(30);
  EXPECT_EQ(horizontalDistance(bot->transform().position(), glm::vec3(0.f)), 0.f);
  EXPECT_FALSE(bot->getComponent<AnimationController>()->GetBool("walk"));
  // Set before `start`, so the patrol is already told to run in its first moving frame.
  patrol->run = true;
  patrol->start = true;
  stepFrames(30);
  EXPECT_TRUE(bot->getComponent<AnimationController>()->GetBool("run"));
  EXPECT_FALSE(bot->getComponent<AnimationController>()->GetBool("walk"));
  EXPECT_GT(bot->transform().position().x, 0.3f);
}

// Calls checkpoints directly through OnTriggerEnter, so the moment of arrival is exact and no walk
// is needed. The bot and its model are separate objects with an animator each, which tells apart
// what goes to the bot from what goes to the model.
class CheckpointTest : public WalkersTest {
 protected:
  void build() {
    loadScene([&](Scene& s) {
      bot = &s.createObject("Bot");
      bot->setTag("AI_Bot");
      bot->addComponent<NavAgent>();
      bot->addComponent<AnimationController>();
      botCollider = &bot->addComponent<CapsuleCollider>();
      model = &s.createObject("Model", bot);
      modelAnimator = &model->addComponent<AnimationController>();
      patrol = &bot->addComponent<AI_Bot_Patrol>();
      patrol->MainModel = model;
      for (int i = 0; i < 3; ++i)
        patrol->waypoints.push_back(
            &addMarker(s, "Stop" + std::to_string(i), {20.f + i, 0.f, 0.f}));

      SceneObject& player = s.createObject("Player");
      PlayerAnimationC& playerAnimation = player.addComponent<PlayerAnimationC>();
      // The component is off; what is filled in is `mainModel`, whose animator is the one the
      // action test reads for the player.
      playerAnimation.setEnabled(false);
      SceneObject& playerModel = s.createObject("PlayerModel", &player);
      playerAnimator = &playerModel.addComponent<AnimationController>();
      playerAnimation.mainModel = &playerModel;

      zone = &addCheckpoint(s, "Check", {0.f, 0.f, 0.f});
      cp = zone->getComponent<AI_Bot_Checkpoint>();
      cp->Player = &player;
      cp->Nextchkpoint = &addCheckpoint(s, "Next", {5.f, 0.f, 0.f}, false);
      cp->Bot_spawn_position = &addMarker(s, "Spawn", {2.f, 0.f, -2.f});
      // The spawn marker and the turn marker have different yaws, 180 and 90, so the bot's facing
      // shows which of them was used.
      cp->Bot_spawn_position->transform().setEulerAngles({0.f, 180.f, 0.f});
      cp->rot_obj = &addMarker(s, "Turn", {});
      cp->rot_obj->transform().setEulerAngles({0.f, 90.f, 0.f});
      cp->lookatobject = &addMarker(s, "Table", {2.f, 0.f, 3.f});
      onObject = &addMarker(s, "Cup", {});
      // The cup starts hidden and the tray shown, the opposite of what the checkpoint should leave
      // behind.
      onObject->setActive(false);
      offObject = &addMarker(s, "Tray", {});
    });
  }
  SceneObject *bot = nullptr, *model = nullptr, *zone = nullptr, *onObject = nullptr,
              *offObject = nullptr;
  CapsuleCollider* botCollider = nullptr;
  AnimationController *modelAnimator = nullptr, *playerAnimator = nullptr;
  AI_Bot_Patrol* patrol = nullptr;
  AI_Bot_Checkpoint* cp = nullptr;
};

// Times count from arrival: turning, gait and the next checkpoint at 0 s, the action at 1 s,
// On_objects at 1.5 s, the route at 2 s and Off_objects at 2.5 s. The checks stand 0.05 s, about
// three frames, to either side of these.
TEST_F(CheckpointTest, ActionCheckpointActsInItsOrder) {
  build();
  cp->ActionAnim = "GiveCup";
  cp->runon_checkpoint = true;
  cp->rotation = true;
  cp->need_to_change_position = true;
  cp->tray = true;
  cp->enable_objects = true;
  cp->On_objects = {onObject};
  cp->On_time = 1.5f;
  cp->disable_objects = true;
  cp->Off_objects = {offObject};
  cp->Off_time = 2.5f;
  stepFrames(1);
  // "tray" is set on the bot's animator and "walk" on the model's, as the checkpoint clears each
  // on a different one.
  bot->getComponent<AnimationController>()->SetBool("tray", true);
  modelAnimator->SetBool("walk", true);

  // Not tagged "AI_Bot": nothing happens and the checkpoint stays armed.
  bot->setTag("OtherPlayers");
  cp->OnTriggerEnter(*botCollider);
  EXPECT_TRUE(zone->getComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(modelAnimator->GetBool("walk"));
  EXPECT_FALSE(cp->bot);

  bot->setTag("AI_Bot");
  const double arrived = now();
  cp->OnTriggerEnter(*botCollider);
  EXPECT_EQ(cp->bot.get(), bot);
  // At once: the gait switches to running, the bot turns, the next checkpoint is armed.
  EXPECT_FALSE(modelAnimator->GetBool("walk"));
  EXPECT_TRUE(modelAnimator->GetBool("run"));
  EXPECT_TRUE(patrol->run);
  // The yaw of 90 degrees taken from `rot_obj` makes the bot face along +x.
  EXPECT_NEAR(bot->transform().forward().x, 1.f, 1e-5f);
  EXPECT_FALSE(zone->getComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(cp->Nextchkpoint->activeSelf());
  // With an action set, the route must wait for it; the next checkpoint is armed at once, but the
  // index is still 0.
  EXPECT_EQ(patrol->wp_no, 0);

  // Steps to `t` seconds after arrival. The 1e-9 takes up rounding in the summed frame times,
  // which could otherwise cost one frame more.
  auto stepTo = [&](double t) {
    while (now() - arrived + 1e-9 < t) engine.step();
  };
  stepTo(0.95);
  EXPECT_NE(bot->getComponent<AnimationController>()->state, "GiveCup");
  stepTo(1.05);  // the action starts
  EXPECT_EQ(bot->getComponent<AnimationController>()->state, "GiveCup");
  EXPECT_EQ(playerAnimator->state, "PickRightHand");
  // The move to the spawn marker comes with the action, not on arrival, and is a jump, so the
  // position is compared exactly.
  EXPECT_EQ(bot->transform().position(), glm::vec3(2.f, 0.f, -2.f));
  EXPECT_FALSE(bot->getComponent<AnimationController>()->GetBool("tray"));
  EXPECT_FALSE(onObject->activeSelf());
  stepTo(1.55);
  // On_time runs from arrival. Counted from the start of the action, 1.5 would fall at 2.5 s and
  // the cup would still be hidden here.
  EXPECT_TRUE(onObject->activeSelf());
  EXPECT_EQ(patrol->wp_no, 0);
  stepTo(2.05);  // the route advances 1 s after the action started
  EXPECT_EQ(patrol->wp_no, 1);
  EXPECT_TRUE(offObject->activeSelf());
  stepTo(2.55);
  EXPECT_FALSE(offObject->activeSelf());
  // Well past the last timer, to show that the index moved on once and not again.
  stepTo(4.0);
  EXPECT_EQ(patrol->wp_no, 1);
}

TEST_F(CheckpointTest, ForceStopTurnsToLookAndAdvancesAtOnce) {
  build();
  cp->forcestop = true;
  cp->lookat = true;
  cp->modelschange = true;
  cp->model = bot;  // applies to `model` whoever arrives
  // The collider that arrives is the player's, tagged so that it is accepted, while `model` names
  // the bot. The checkpoint must act on the bot and leave the arriving object out of it.
  SceneObject& other = *zone->scene().find("Player");
  other.setTag("AI_Bot");
  CapsuleCollider& otherCollider = other.addComponent<CapsuleCollider>();
  stepFrames(1);
  modelAnimator->SetBool("walk", true);
  cp->OnTriggerEnter(otherCollider);
  EXPECT_EQ(cp->bot.get(), bot);
  EXPECT_FALSE(modelAnimator->GetBool("walk"));
  EXPECT_FALSE(modelAnimator->GetBool("run"));
  // A forced stop disables the whole patrol, yet the index still moves on, so the disabled
  // component goes on taking the call.
  EXPECT_FALSE(patrol->enabled());
  EXPECT_EQ(patrol->wp_no, 1);  // no action: at once
  stepFrames(1);
  // After all updates it faces the table, and keeps doing so.
  const glm::vec3 toTable = glm::normalize(glm::vec3(2.f, 0.f, 3.f));
  // The dot product of two unit vectors is 1 only when they point the same way. The bot is at the
  // origin, so the direction to the table is its position (2, 0, 3) brought to length 1.
  EXPECT_NEAR(glm::dot(bot->transform().forward(), toTable), 1.f, 1e-4f);
  // Turns the bot away by hand. Left facing along +z it would give 3 / sqrt(13), about 0.83, so
  // the check passes only if the checkpoint turns it again each frame.
  bot->transform().setEulerAngles({0.f, 0.f, 0.f});
  stepFrames(1);
  EXPECT_NEAR(glm::dot(bot->transform().forward(), toTable), 1.f, 1e-4f);
}

// ---- the footprint trail -----------------------------------------------------------------------

class FootprintTest : public WalkersTest {
 protected:
  void build(glm::vec3 destination) {
    loadScene([&](Scene& s) {
      addGround(s);
      GameManager& gm = addLevelState(s, 0);
      // The trail itself is given no player; its start point is the one known to the level's
      // GameManager.
      gm.player = &addMarker(s, "Player", {-6.f, 0.f, 0.f});
      walker = &s.createObject("Walker");
      walker->addComponent<NavAgent>().setEnabled(false);
      NavMeshMove& move = walker->addComponent<NavMeshMove>();
      move.setEnabled(false);
      move.Destination = &addMarker(s, "Destination", destination);
      move.speed = 4.f;
      move.StoppingDistance = 0.5f;
      footprint = &s.createObject("Footprint");
      // The template is inactive and stays out of sight; the copies made from it must be active.
      footprint->setActive(false);
      trailObject = &s.createObject("Trail");
      trail = &trailObject->addComponent<FootPrint_Instan>();
      trail->NavObj = walker;
      trail->FootPrint = footprint;
      trail->heightAdjustment = 0.05f;
    });
  }
  // Footprints are children of the trail object, so its child count is the number left so far.
  size_t steps() const { return trailObject->transform().children().size(); }
  SceneObject *walker = nullptr, *footprint = nullptr, *trailObject = nullptr;
  FootPrint_Instan* trail = nullptr;
};

// The walker sets off at about 0.1 s, the first footprint comes at 0.6 s and the others 0.25 s
// apart. Checks fall 0.05 s to either side of these moments.
TEST_F(FootprintTest, LeavesAFootprintEveryQuarterSecondAlongThePath) {
  build({6.f, 0.f, 0.f});
  const double started = now();
  auto stepTo = [&](double t) {
    while (now() - started + 1e-9 < t) engine.step();
  };
  stepTo(0.05);
  EXPECT_EQ(trail->agent.get(), walker->getComponent<NavMeshMove>());
  EXPECT_EQ(trail->MeshAgent.get(), walker->getComponent<NavAgent>());
  EXPECT_FALSE(walker->getComponent<NavAgent>()->enabled());
  stepTo(0.15);  // the walker sets off from the player
  EXPECT_TRUE(walker->getComponent<NavAgent>()->enabled());
  EXPECT_TRUE(walker->getComponent<NavMeshMove>()->enabled());
  EXPECT_LT(horizontalDistance(walker->transform().position(), {-6.f, 0.f, 0.f}), 0.1f);
  stepTo(0.55);
  EXPECT_EQ(steps(), 0u);
  stepTo(0.65);
  EXPECT_EQ(steps(), 1u);
  for (int k = 1; k < 5; ++k) {
    // For k = 1 this is 0.9 s, just after the second footprint at 0.85 s; for k = 4 it is 1.65 s,
    // with five on the ground.
    stepTo(0.6 + 0.25 * k + 0.05);
    EXPECT_EQ(steps(), static_cast<size_t>(k + 1)) << k;
  }
  // Until the walker is there; then it goes and the footprints stay.
  stepTo(6.0);
  // The reference reads as empty once the walker has been destroyed.
  EXPECT_FALSE(trail->NavObj);
  const size_t total = steps();
  // 12 units at 4 a second take 3 s, which is about 12 footprints. The range leaves room for
  // picking up speed and for stopping 0.5 short.
  EXPECT_GE(total, 10u);  // 12 units at up to 4 a second, one every 0.25 s
  EXPECT_LE(total, 16u);
  // Lower than any x on the path, so the first footprint passes. After that each child must lie
  // further along than the one before, so child order is also walking order.
  float lastX = -100.f;
  for (const Transform* t : trailObject->transform().children()) {
    const glm::vec3 p = t->position();
    EXPECT_TRUE(t->object().activeSelf());
    EXPECT_NEAR(p.y, 0.05f, 0.12f);
    EXPECT_NEAR(p.z, 0.f, 0.1f);
    EXPECT_GT(p.x, lastX);
    lastX = p.x;
  }
  EXPECT_GT(lastX, 4.f);
  // `clone` refers to the newest footprint, not to the template.
  EXPECT_EQ(trail->clone.get(), &trailObject->transform().children().back()->object());
  stepTo(7.0);
  EXPECT_EQ(steps(), total);
}

// The destination is 0.3 from the player, within the stopping distance of 0.5. The first footprint
// at 0.6 s is still left; the next turn, at 0.85 s, finds the walker arrived and removes it in
// place of leaving a second.
TEST_F(FootprintTest, DestinationAlreadyReachedLeavesOneFootprint) {
  build({-6.f, 0.f, 0.3f});
  const double started = now();
  while (now() - started + 1e-9 < 0.8) engine.step();
  EXPECT_EQ(steps(), 1u);
  EXPECT_TRUE(trail->NavObj);
  while (now() - started + 1e-9 < 0.9) engine.step();
  EXPECT_FALSE(trail->NavObj);  // destroyed at 0.85 s
  EXPECT_EQ(steps(), 1u);
}

}  // namespace
}  // namespace hs::testing
