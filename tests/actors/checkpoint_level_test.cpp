// The last checkpoint of a bot's route completes the level, through the game-scene controller.

#include <gtest/gtest.h>

#include "actors/ai_bot_checkpoint.h"
#include "actors/ai_bot_patrol.h"
#include "game/game_scene.h"
#include "platform/animation/animation_controller.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/colliders.h"

namespace hs::testing {
namespace {

// Plays the end of a level in miniature: one bot meets the final checkpoint, and the first gui
// entry and the joystick, which stay on while play goes on, show whether the level has ended. The
// checkpoint's trigger callback is called directly, so the bot needs no route to walk.
class CheckpointLevelTest : public GameTest {};

TEST_F(CheckpointLevelTest, LastCheckpointCompletesTheLevelThreeSecondsLaterOnlyWithSuccess) {
  for (bool success : {false, true}) {
    SCOPED_TRACE(success);
    startLevel(0, plainLevels(2));
    pressOk();
    ASSERT_TRUE(g.gui[0]->activeSelf());
    Scene& s = scene();
    SceneObject& bot = s.createObject("Waiter");
    bot.setTag("AI_Bot");
    bot.addComponent<NavAgent>().setEnabled(false);
    bot.addComponent<AnimationController>();
    CapsuleCollider& capsule = bot.addComponent<CapsuleCollider>();
    AI_Bot_Patrol& patrol = bot.addComponent<AI_Bot_Patrol>();
    patrol.MainModel = &bot;
    patrol.waypoints = {&s.createObject("Stop")};
    AI_Bot_Checkpoint& last = s.createObject("LastCheck").addComponent<AI_Bot_Checkpoint>();
    last.success = success;
    stepFrames(1);

    last.OnTriggerEnter(capsule);
    // Both waits count from here and end a tenth of a second either side of the three-second
    // delay, which leaves room for a frame of overshoot.
    const double arrived = engine.time().time();
    while (engine.time().time() - arrived < 2.9) engine.step();
    EXPECT_TRUE(g.gui[0]->activeSelf());
    while (engine.time().time() - arrived < 3.1) engine.step();
    // Without success the same wait must change nothing.
    EXPECT_EQ(g.gui[0]->activeSelf(), !success);
    EXPECT_EQ(g.joystick->activeSelf(), !success);
  }
}

}  // namespace
}  // namespace hs::testing
