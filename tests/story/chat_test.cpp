// The dialogue box: conversations line by line, the buttons, the hand-overs at the end, and
// the typewriter.

#include <gmock/gmock.h>

#include "actors/nav_mesh_test.h"
#include "story/t_text.h"
#include "story_scene.h"

namespace hs::testing {
namespace {

// Plays whole conversations in a stepped game scene and compares what is on screen with the two
// counters in g.gm, talkNumber and dialogNumber. A test calls start(), fills the talks with
// setTalks() and the level's settings through level(), opens the box with g.gm->Chatting(), shows
// further lines with LevelStatements() and closes with BoxOff(). Buttons come a second after their
// line and the hand-over comes a frame after closing, so time must be stepped between the calls.
// TypewriterTest at the end needs no game scene and drives T_Text alone.
class ChatTest : public GameTest {
 protected:
  // Level `level` of two plain levels, played up to the moment the user pressed OK.
  void start(int level = 0) {
    // start() may run several times in one test. Draining checks the round before for errors and
    // keeps its messages from answering this round's completed().
    for (const LogLine& line : Log::drain()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    // Objects in the persistent scene outlive a scene load, so a second start() would otherwise
    // meet those of the first.
    for (SceneObject* root : engine.persistentScene().roots()) Lifecycle::destroyNow(*root);
    // Stored before the load, so that the setting is in place when the scene's objects start.
    settings().setInt("Level", level);
    loadScene(
        [&](Scene& s) {
          g = buildGameScene(s, plainLevels(2));
          c = addChat(g, s);
          kid = &s.createObject("Kid");
          kidAnimator = &kid->addComponent<AnimationController>();
          kidAgent = &kid->addComponent<NavAgent>();
          // The agent and the walker begin disabled, so finding them enabled later proves that
          // closing a conversation did it.
          kidAgent->setEnabled(false);
          kidWalk = &kid->addComponent<NavMeshTest>();
          kidWalk->setEnabled(false);
          kidWalk->agent = kidAgent;
          SceneObject& far = s.createObject("Far");
          far.transform().setPosition({10.f, 0.f, 0.f});
          kidWalk->Destination = &far;
          momAnimator = &g.mom.object->addComponent<AnimationController>();
          checkpoint = &hidden(s, "Checkpoint");
        },
        "MainScene");
    stepFrames(1);
    started = engine.time().time();
    pressOk();
    c.chatCamera->setActive(true);  // opening callers show the chat camera themselves
  }
  // Returns a reference into the chat's own data: tests write settings through it and read back
  // flags that the box clears, such as WalkAfterChat. The cast requires a levelID that is not
  // negative.
  ChatBox::LevelNumber& level() { return c.level(static_cast<size_t>(g.gm->levelID)); }
  std::vector<Talk> talks(std::vector<int> lineCounts) {
    std::vector<Talk> out;
    for (size_t t = 0; t < lineCounts.size(); ++t) {
      out.emplace_back();
      for (int i = 0; i < lineCounts[t]; ++i)
        out.back().chatNum.push_back(
            line("talk " + std::to_string(t) + " line " + std::to_string(i),
                 "sprites/portraits/p" + std::to_string(i)));
    }
    return out;
  }
  // What the user sees of the line shown last.
  void expectShown(int talk, int index) {
    EXPECT_TRUE(c.box->activeSelf());
    EXPECT_EQ(c.text->text, "talk " + std::to_string(talk) + " line " + std::to_string(index));
    EXPECT_EQ(c.portrait->sprite.name, "sprites/portraits/p" + std::to_string(index));
    const ChatCamera::LevelCamera place = placeFor(talk, index);
    EXPECT_LT(glm::length(c.chatCamera->transform().position() - place.position), 1e-4f);
    const glm::quat expected = quatFromEuler(place.rotation);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped before it is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(c.chatCamera->transform().rotation(), expected)), 1.f, 1e-4f);
    // Both buttons are hidden while a new line waits out its second, so this helper has to be
    // called before that second is up.
    EXPECT_FALSE(c.next->activeSelf());
    EXPECT_FALSE(c.close->activeSelf());
    EXPECT_FALSE(g.gui[0]->activeSelf());
  }
  // Waits out the button's second: `button` shows after 1 s, not before.
  void expectButtonAfterASecond(SceneObject* button, SceneObject* other) {
    // 0.95 s falls just short of the second and the next 0.1 s brings it to 1.05 s, so a button
    // that is early or late by more than 0.05 s fails.
    stepSeconds(0.95);
    EXPECT_FALSE(button->activeSelf());
    stepSeconds(0.1);
    EXPECT_TRUE(button->activeSelf());
    EXPECT_FALSE(other->activeSelf());
  }
  // Shows the remaining lines until the close button appears, then closes and steps the frame in
  // which the hand-over happens. It begins by asking for the next line, so the caller must have at
  // least one line left and must have waited out the one on show.
  void playThrough() {
    for (;;) {
      c.chat->LevelStatements();
      stepSeconds(1.05);
      if (c.close->activeSelf()) break;
      // With neither button showing, this returns from the helper and so ends a loop that has no
      // other limit. The calling test itself carries on.
      ASSERT_TRUE(c.next->activeSelf());
    }
    c.chat->BoxOff();
    stepFrames(1);
  }
  // Searches the log, so it answers for what was logged since the last drain, not for a state of
  // the level.
  bool completed() {
    return Log::contains("level " + std::to_string(g.gm->levelID) + " completed");
  }

  ChatScene c;
  // These point into the scene that the last start() built; another start() replaces them all.
  SceneObject *kid = nullptr, *checkpoint = nullptr;
  AnimationController *kidAnimator = nullptr, *momAnimator = nullptr;
  NavAgent* kidAgent = nullptr;
  NavMeshTest* kidWalk = nullptr;
};

TEST_F(ChatTest, ThreeLinesOneAtATimeThenTheHandOver) {
  start();
  c.setTalks(0, talks({3, 1}));
  level().talk[0].chatNum[2].AfterTalkCheckPoint = checkpoint;
  level().showCoins = true;
  // Hidden first, so that finding it shown after the closing proves that showCoins was applied.
  g.services.coinsBar->setActive(false);

  // Opened the way a task opens it: the box is enabled and line 0 is shown at once.
  g.gm->Chatting();
  EXPECT_TRUE(c.chat->enabled());
  expectShown(0, 0);
  EXPECT_FALSE(g.joystick->activeSelf());
  EXPECT_EQ(g.gm->dialogNumber, 1);
  stepFrames(1);  // the box starts: its reset leaves the counters where line 0 put them
  EXPECT_EQ(g.gm->talkNumber, 0);
  EXPECT_EQ(g.gm->dialogNumber, 1);
  expectButtonAfterASecond(c.next, c.close);

  c.chat->LevelStatements();  // the next-line button
  expectShown(0, 1);
  EXPECT_EQ(g.gm->dialogNumber, 2);
  expectButtonAfterASecond(c.next, c.close);

  c.chat->LevelStatements();  // the last line: the close button instead
  expectShown(0, 2);
  EXPECT_EQ(g.gm->dialogNumber, 2);
  expectButtonAfterASecond(c.close, c.next);
  EXPECT_FALSE(checkpoint->activeSelf());

  c.chat->BoxOff();
  EXPECT_FALSE(c.box->activeSelf());
  EXPECT_TRUE(checkpoint->activeSelf());
  // BoxOff() moves both counters within the call; the cameras, the interface and the controls wait
  // for the next frame.
  EXPECT_EQ(g.gm->dialogNumber, 0);
  EXPECT_EQ(g.gm->talkNumber, 1);
  // One frame later the level's after-conversation settings hand play back.
  EXPECT_TRUE(c.chatCamera->activeSelf());
  EXPECT_FALSE(g.joystick->activeSelf());
  stepFrames(1);
  EXPECT_FALSE(c.chatCamera->activeSelf());
  EXPECT_TRUE(g.mainCamera->activeSelf());
  EXPECT_TRUE(g.gui[0]->activeSelf());
  EXPECT_TRUE(g.map->activeSelf());
  EXPECT_TRUE(g.joystick->activeSelf());
  EXPECT_TRUE(g.services.coinsBar->activeSelf());
  // The hand-over disables the component again, and the next Chatting() has to enable it.
  EXPECT_FALSE(c.chat->enabled());
  EXPECT_FALSE(completed());

  // The next opening plays the next talk, from its first line; the box starts only once.
  g.gm->Chatting();
  expectShown(1, 0);
  stepFrames(1);
  // A second start would have put this back to 0.
  EXPECT_EQ(g.gm->talkNumber, 1);
}

TEST_F(ChatTest, ATaskOpensTheBoxWithAPopAndItsButtonsClick) {
  start();
  c.setTalks(0, talks({2}));
  // Returns the one-shot clips played since the last call and empties the record, so each
  // expectation covers one step alone. ElementsAre wants exactly the clips named: an extra sound
  // fails as surely as a missing one.
  const auto heard = [&] {
    std::vector<std::string> clips;
    for (const auto& e : audio->events)
      if (e.kind == AudioBackend::Event::OneShot) clips.push_back(e.clip);
    audio->events.clear();
    return clips;
  };
  audio->events.clear();
  g.gm->Chatting();
  EXPECT_THAT(heard(), ::testing::ElementsAre("open"));
  stepSeconds(1.05);
  c.chat->LevelStatements();  // the next-line button
  EXPECT_THAT(heard(), ::testing::ElementsAre("click"));
  stepSeconds(1.05);
  c.chat->BoxOff();
  EXPECT_THAT(heard(), ::testing::ElementsAre("click"));
}

TEST_F(ChatTest, OneLineConversationsGoStraightToTheCloseButton) {
  start();
  c.setTalks(0, talks({1, 1}));
  level().talk[0].chatNum[0].AfterTalkCheckPoint = checkpoint;

  g.gm->Chatting();
  expectShown(0, 0);
  EXPECT_TRUE(g.joystick->activeSelf());  // the last line leaves the controls alone
  stepFrames(1);
  EXPECT_EQ(g.gm->dialogNumber, 0);  // a first talk of one line has no line 1 to reset to
  expectButtonAfterASecond(c.close, c.next);
  // Two seconds in all since the line was shown: the next button must not turn up late beside the
  // close button.
  stepSeconds(1.0);
  EXPECT_FALSE(c.next->activeSelf());

  c.chat->BoxOff();
  EXPECT_TRUE(checkpoint->activeSelf());
  EXPECT_EQ(g.gm->talkNumber, 1);
  stepFrames(1);
  c.chat->LevelStatements();
  expectShown(1, 0);
}

// The reset belongs to the component's first frame, not to the opening of a talk. Three direct
// calls and a closing bring talkNumber to 1, Chatting() shows talk 1, and the frame after sets
// talkNumber to 0 while that line is on screen.
TEST_F(ChatTest, FirstEnabledLaterInTheLevelResetsToTheFirstTalk) {
  start();
  c.setTalks(0, talks({3, 2}));
  // A task may open the box without enabling it; the counters move all the same.
  c.chat->LevelStatements();
  c.chat->LevelStatements();
  c.chat->LevelStatements();
  c.chat->BoxOff();
  stepFrames(1);
  EXPECT_EQ(g.gm->talkNumber, 1);
  g.gm->Chatting();
  expectShown(1, 0);
  stepFrames(1);
  EXPECT_EQ(g.gm->talkNumber, 0);
  EXPECT_EQ(g.gm->dialogNumber, 1);
}

TEST_F(ChatTest, AfterConversationSettingsAreTheLevels) {
  struct Case {
    bool guiOff, playerControlsOff, mainCameraOff, showCoins;
  } cases[] = {{true, true, true, false}, {false, false, false, true}, {true, false, true, true}};
  // Each case gets a scene of its own, because closing a conversation changes the objects checked
  // here. The third case mixes the settings: interface and main camera stay off while joystick and
  // coins are on.
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message()
                 << k.guiOff << k.playerControlsOff << k.mainCameraOff << k.showCoins);
    start();
    c.setTalks(0, talks({2}));
    level().guiOff = k.guiOff;
    level().playerControlsOff = k.playerControlsOff;
    level().mainCameraOff = k.mainCameraOff;
    level().showCoins = k.showCoins;
    g.gm->Chatting();
    stepFrames(1);
    stepSeconds(1.05);
    playThrough();
    EXPECT_EQ(g.gui[0]->activeSelf(), !k.guiOff);
    EXPECT_EQ(g.map->activeSelf(), !k.guiOff);
    EXPECT_EQ(g.joystick->activeSelf(), !k.playerControlsOff);
    EXPECT_EQ(g.mainCamera->activeSelf(), !k.mainCameraOff);
    EXPECT_EQ(g.services.coinsBar->activeSelf(), k.showCoins);
    // InCar was not set, so the closing must not hand over to the car.
    EXPECT_FALSE(g.carControls->enabled());
  }
}

// A win takes three steps: showing the talk's last line sets levelUp, BoxOff() closes the box, and
// the frame after that completes the level.
TEST_F(ChatTest, AllowWinOnTheLastLineCompletesTheLevelAfterClosing) {
  start();
  c.setTalks(0, talks({2, 2}));
  level().talk[0].chatNum[0].AllowWin = true;  // not the last line: no effect
  level().talk[1].chatNum[1].AllowWin = true;
  // Keeps the main camera off after the first talk, so that its return after the second can be put
  // down to the win.
  level().mainCameraOff = true;
  g.gm->Chatting();
  stepFrames(1);
  stepSeconds(1.05);
  playThrough();
  EXPECT_FALSE(c.chat->levelUp);
  EXPECT_FALSE(completed());
  EXPECT_FALSE(g.mainCamera->activeSelf());

  g.gm->Chatting();
  stepSeconds(1.05);
  c.chat->LevelStatements();
  EXPECT_TRUE(c.chat->levelUp);
  stepSeconds(1.05);
  c.chat->BoxOff();
  EXPECT_FALSE(completed());
  stepFrames(1);
  EXPECT_TRUE(completed());
  EXPECT_TRUE(g.mainCamera->activeSelf());  // made active even with mainCameraOff
  // A win does not hand the controls back, as an ordinary closing would with playerControlsOff
  // unset.
  EXPECT_FALSE(g.joystick->activeSelf());
}

TEST_F(ChatTest, InCarHandsBackToDrivingOnce) {
  start();
  c.setTalks(0, talks({1, 1}));
  c.chat->InCar = true;
  // Camera off and coins on are the opposite of what a usual closing might leave, so the checks
  // below show that the car's hand-over does not touch them.
  g.mainCamera->setActive(false);
  g.services.coinsBar->setActive(true);
  g.gm->Chatting();
  stepFrames(1);
  stepSeconds(1.05);
  c.chat->BoxOff();
  stepFrames(1);
  EXPECT_FALSE(c.chat->InCar);
  EXPECT_TRUE(g.carControls->enabled());
  EXPECT_FALSE(g.joystick->activeSelf());
  EXPECT_FALSE(g.mainCamera->activeSelf());
  EXPECT_FALSE(g.gui[0]->activeSelf());
  EXPECT_TRUE(g.services.coinsBar->activeSelf());
  EXPECT_FALSE(c.chatCamera->activeSelf());

  g.gm->Chatting();
  stepSeconds(1.05);
  c.chat->BoxOff();
  stepFrames(1);
  EXPECT_TRUE(g.mainCamera->activeSelf());
  EXPECT_TRUE(g.joystick->activeSelf());
  // The first closing enabled the car controls, and by the end of the second they are off again.
  // InCar was cleared in between, so this closing is an ordinary one.
  EXPECT_FALSE(g.carControls->enabled());
}

// Animations are set the moment a line is shown, while walking and switching off otherAnim wait
// for the frame after the closing.
TEST_F(ChatTest, TheLevelsModelWalksAfterOneConversationAndAnimatesPerLine) {
  start();
  c.setTalks(0, talks({2, 1}));
  Line& first = level().talk[0].chatNum[0];
  first.Me = true;
  first.Player = g.mom.object;
  first.PlayerAnim = "talk";
  first.Other = true;
  first.OtherPerson = kid;
  first.OppAnim = "listen";
  level().talk[0].chatNum[1].Other = true;  // Me false: the mother is left as she is
  level().talk[0].chatNum[1].OtherPerson = kid;
  level().talk[0].chatNum[1].OppAnim = "laugh";
  level().WalkAfterChat = true;
  level().otherAnimOff = true;
  level().otherAnim = "sit";
  // Set beforehand, so that reading false at the end proves that otherAnimOff cleared it.
  kidAnimator->SetBool("sit", true);
  c.chat->Models = {kid};

  g.gm->Chatting();
  EXPECT_EQ(momAnimator->state, "talk");
  EXPECT_EQ(kidAnimator->state, "listen");
  stepFrames(1);
  stepSeconds(1.05);
  c.chat->LevelStatements();
  EXPECT_EQ(momAnimator->state, "talk");
  EXPECT_EQ(kidAnimator->state, "laugh");
  stepSeconds(1.05);
  c.chat->BoxOff();
  stepFrames(1);
  EXPECT_TRUE(kidAgent->enabled());
  EXPECT_TRUE(kidWalk->enabled());
  // The flag is cleared in the level's own record, which is why the next closing leaves the agent
  // and the walker alone.
  EXPECT_FALSE(level().WalkAfterChat);
  EXPECT_FALSE(kidAnimator->GetBool("sit"));

  // One closing only.
  kidAgent->setEnabled(false);
  kidWalk->setEnabled(false);
  g.gm->Chatting();
  stepSeconds(1.05);
  c.chat->BoxOff();
  stepFrames(1);
  EXPECT_FALSE(kidAgent->enabled());
  EXPECT_FALSE(kidWalk->enabled());

  // An empty model entry: the flag is still used up, and nothing fails.
  start();
  c.setTalks(0, talks({1}));
  level().WalkAfterChat = true;
  level().otherAnimOff = true;
  level().otherAnim = "sit";
  c.chat->Models = {nullptr};
  g.gm->Chatting();
  stepSeconds(1.05);
  c.chat->BoxOff();
  stepFrames(1);
  EXPECT_FALSE(level().WalkAfterChat);
  // The joystick is back, so the hand-over ran to its end in spite of the empty model.
  EXPECT_TRUE(g.joystick->activeSelf());
}

TEST_F(ChatTest, LinesTheDataDoesNotHoldAreReportedAndShowNothing) {
  start();
  c.setTalks(0, talks({2}));
  // The level holds a single talk, so index 3 lies outside its data; the message gives both the
  // index and the count.
  g.gm->talkNumber = 3;
  c.chat->LevelStatements();
  EXPECT_FALSE(c.box->activeSelf());
  EXPECT_TRUE(Log::contains("level 0 has no conversation 3 (it has 1)"));
  g.gm->talkNumber = 0;
  c.camera->cameraManager.clear();  // a line without its camera record is still shown
  c.chat->LevelStatements();
  EXPECT_TRUE(c.box->activeSelf());
  EXPECT_TRUE(Log::contains("no camera record cameraManager[0].cameraNumber[0].camera[0]"));
  errorsExpected = true;
}

// One object carries both the typewriter and the text it writes to. build() loads a new scene each
// time and replaces both pointers, so a reference kept from an earlier build() must not be used
// again.
class TypewriterTest : public EngineTest {
 protected:
  T_Text& build() {
    loadScene([&](Scene& s) {
      SceneObject& o = s.createObject("Typewriter");
      typer = &o.addComponent<T_Text>();
      text = &o.addComponent<Text>();
      typer->MyText = text;
    });
    return *typer;
  }
  T_Text* typer = nullptr;
  Text* text = nullptr;
};

// The first character appears at once, so ten characters need nine waits: 1.17 s is nine times
// 0.13 s with notcut set, and 0.27 s is nine times 0.03 s without it.
TEST_F(TypewriterTest, RevealsOneCharacterPerStepAtEitherPace) {
  for (auto [notcut, lastAfter] : {std::pair{true, 1.17}, std::pair{false, 0.27}}) {
    SCOPED_TRACE(notcut);
    T_Text& t = build();
    t.notcut = notcut;
    t.Statement = "abcdefghij";
    text->text = ">";  // appended to, never cleared
    // Taken before showTxt(), since the first wait begins there. The loop below ends at 11
    // characters, the ">" and ten letters, or after 5 s, so a stalled reveal fails instead of
    // hanging.
    const double begun = engine.time().time();
    t.showTxt();
    EXPECT_EQ(text->text, ">a");
    while (text->text.size() < 11 && engine.time().time() - begun < 5) engine.step();
    // Each wait ends on a whole frame, so nine waits may come up to nine frames late.
    EXPECT_GE(engine.time().time() - begun, lastAfter - 1e-6);
    EXPECT_LE(engine.time().time() - begun, lastAfter + 0.04);
    EXPECT_EQ(text->text, ">abcdefghij");
  }
  // Clearing the statement ends the reveal at its next step.
  T_Text& t = build();
  t.Statement = "abcdef";
  t.showTxt();
  // showTxt() itself shows "a" and these two frames bring "b". The second stepped after clearing
  // would be long enough for the other four letters at either pace.
  stepFrames(2);
  t.Statement.clear();
  stepSeconds(1.0);
  EXPECT_EQ(text->text, "ab");
}

}  // namespace
}  // namespace hs::testing
