// The cut-scene sequencer: flight time and stops, the endings, and skipping.

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

#include "platform/animation/animation_controller.h"
#include "story/cut_scene.h"
#include "story/my_path.h"
#include "story/skip_cutsceen.h"
#include "story_scene.h"

namespace hs::testing {
namespace {

constexpr double kFrame = Engine::kFrameTime;

// A level that opens with a cut-scene: its camera flies six waypoints along x (10 m apart) in
// `flight` seconds, so waypoint i is reached after i / 5 of the flight.
struct Rig {
  CutScene* cut = nullptr;
  SceneObject* object = nullptr;
  SceneObject* camera = nullptr;
  myPath* path = nullptr;
  SceneObject* panel = nullptr;
  skipCutsceen* skip = nullptr;
  SceneObject* skipButton = nullptr;
  SceneObject* strip = nullptr;
  Text* stripText = nullptr;
  AnimationController* talker = nullptr;
  // Watched by the lists: each starts in the state its list does not leave it in.
  SceneObject *enableSt, *disableSt, *enableEnd, *disableEnd, *objectToOn, *merged;
  SceneObject *stop0On, *stop0Off, *stop0EndOn, *stop1On, *stop1EndOn, *stop1EndOff;
  SceneObject *skipEnables, *skipDisables;
  // For endings that destroy the cut-scene: these read as empty then.
  Handle<SceneObject> cameraHandle, panelHandle;
};

PausePoint stop(int waypoint, std::string talk, float wait) {
  PausePoint p;
  p.pointNo = waypoint;
  p.talkStatement = std::move(talk);
  p.waitTime = wait;
  return p;
}

class CutSceneTest : public GameTest {
 protected:
  using Configure = std::function<void(Rig&)>;

  void start(float sceneTime, std::vector<PausePoint> stops, const Configure& configure = {},
             float flight = -1.f) {
    for (const LogLine& line : Log::drain()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    for (SceneObject* root : engine.persistentScene().roots()) Lifecycle::destroyNow(*root);
    settings().setInt("Level", 0);
    loadScene(
        [&](Scene& s) {
          g = buildGameScene(s, {LevelSpec{.instructionAtStart = false}, LevelSpec{}});
          r = build(s, sceneTime, std::move(stops), flight < 0 ? sceneTime : flight);
          if (configure) configure(r);
        },
        "MainScene");
    begun = engine.time().time();
    stepFrames(1);
    // The level's opening fade clears first, so that a later fade is the cut-scene's.
    until([&] { return !g.fader->object().activeSelf(); });
  }

  Rig build(Scene& s, float sceneTime, std::vector<PausePoint> stops, float flight) {
    Rig k;
    k.object = g.cutscenes[0];
    k.cut = &k.object->addComponent<CutScene>();
    k.camera = &hidden(s, "Camera", k.object);
    k.path = &k.camera->addComponent<myPath>();
    k.path->useMainCamera = false;
    k.path->selectedCamera = &k.camera->addComponent<Camera>();
    k.path->playOnStart = true;
    k.path->playOnStartTime = flight;
    for (int i = 0; i < 6; ++i)
      k.path->points.emplace_back(glm::vec3(10.f * float(i), 3.f, 0.f), glm::quat(1, 0, 0, 0));
    k.panel = &hidden(s, "Panel", k.object);
    Image& panelImage = k.panel->addComponent<Image>();
    k.skip = &k.panel->addComponent<skipCutsceen>();
    k.skipButton = &s.createObject("SkipButton", k.panel);
    k.skip->skipButton = &k.skipButton->addComponent<Button>();
    k.strip = &s.createObject("Strip", k.panel);
    Image& stripImage = k.strip->addComponent<Image>();
    k.stripText = &s.createObject("Text", k.strip).addComponent<Text>();
    SceneObject& actor = s.createObject("Actor");
    k.talker = &actor.addComponent<AnimationController>();

    const auto watched = [&](std::string name, bool active) {
      SceneObject& o = s.createObject(std::move(name));
      o.setActive(active);
      return &o;
    };
    k.enableSt = watched("EnableSt", false);
    k.disableSt = watched("DisableSt", true);
    k.enableEnd = watched("EnableEnd", false);
    k.disableEnd = watched("DisableEnd", true);
    k.objectToOn = watched("ObjectToOn", false);
    k.merged = watched("Merged", false);
    k.stop0On = watched("Stop0On", false);
    k.stop0Off = watched("Stop0Off", true);
    k.stop0EndOn = watched("Stop0EndOn", false);
    k.stop1On = watched("Stop1On", false);
    k.stop1EndOn = watched("Stop1EndOn", false);
    k.stop1EndOff = watched("Stop1EndOff", true);
    k.skipEnables = watched("SkipEnables", false);
    k.skipDisables = watched("SkipDisables", true);

    CutScene& c = *k.cut;
    c.cutSceneCamera = k.path->selectedCamera;
    c.sceneTime = sceneTime;
    c.showInfo = true;
    c.cutscenePanel = &panelImage;
    c.cutsceneDialoguePanel = &stripImage;
    c.cutsceneDialogueText = k.stripText;
    c.EnableSt = {k.enableSt};
    c.DisableSt = {k.disableSt};
    c.EnableEnd = {k.enableEnd};
    c.DisableEnd = {k.disableEnd};
    c.objectToOn = k.objectToOn;
    c.playerOff = true;
    c.mergedScene = k.merged;
    if (!stops.empty()) {
      stops[0].startOn = {k.stop0On};
      stops[0].startOff = {k.stop0Off};
      stops[0].endOn = {k.stop0EndOn};
    }
    if (stops.size() > 1) {
      stops[1].startOn = {k.stop1On};
      stops[1].endOn = {k.stop1EndOn};
      stops[1].endOff = {k.stop1EndOff};
    }
    for (PausePoint& p : stops) p.player = k.talker;
    c.pausePoint = std::move(stops);
    skipCutsceen::cutssceenkiping record;
    record.Cutsceen = {k.object};
    record.Lenab = {k.skipEnables};
    record.Ldis = {k.skipDisables};
    record.end = record.dis = true;
    k.skip->css = {record};
    k.cameraHandle = k.camera;
    k.panelHandle = k.panel;
    return k;
  }

  // Seconds since the cut-scene was enabled.
  double now() { return engine.time().time() - begun; }
  // Steps until `condition` holds and says when it first did.
  double until(const std::function<bool()>& condition, double timeout = 40) {
    while (!condition() && now() < timeout) engine.step();
    EXPECT_TRUE(condition()) << "still not so after " << now() << " s";
    return now();
  }
  bool instructionsShown() const { return g.instruction->activeSelf() && g.popup->activeSelf(); }
  bool playerPlaced() const {
    return g.mom.object->activeSelf() && glm::length(g.mom.object->transform().position() -
                                                     g.starts[0]->transform().position()) < 1e-4f;
  }
  bool ended() const {
    return (!r.cameraHandle || !r.cameraHandle->activeSelf()) &&
           (!r.panelHandle || !r.panelHandle->activeSelf());
  }

  Rig r;
  double begun = 0;
};

TEST_F(CutSceneTest, TheWorkedTimelineOfAnOpeningCutScene) {
  start(12.f, {stop(2, "Look at the roses!", 3.f), stop(4, "", 2.f)});
  r.cut->pausePoint[0].animation = "point";

  // Enabled and started: the cut-scene camera replaces the main one, the interface is hidden.
  EXPECT_TRUE(r.camera->activeSelf());
  EXPECT_FALSE(g.mainCamera->activeSelf());
  EXPECT_FALSE(g.map->activeSelf());
  EXPECT_TRUE(r.panel->activeSelf());
  EXPECT_FALSE(r.strip->activeSelf());  // no caption
  EXPECT_TRUE(r.enableSt->activeSelf());
  EXPECT_FALSE(r.disableSt->activeSelf());
  EXPECT_EQ(r.path->pauseIndex, 2);
  EXPECT_FALSE(instructionsShown());

  // Waypoint 2 after 4.8 s of flight: the camera stops and the talk is shown.
  // (Within a frame per segment flown: the follower's clock rounds to whole frames.)
  const double talk = until([&] { return r.strip->activeSelf(); });
  EXPECT_NEAR(talk, 4.8, 5 * kFrame);
  EXPECT_EQ(r.stripText->text, "Look at the roses!");
  EXPECT_EQ(r.talker->state, "point");
  EXPECT_TRUE(r.cut->pauseCamera);
  EXPECT_TRUE(r.stop0On->activeSelf());
  EXPECT_FALSE(r.stop0Off->activeSelf());
  const glm::vec3 standing = r.camera->transform().position();
  const float heldAt = r.cut->elapsedTime;
  stepSeconds(2.5);
  EXPECT_EQ(r.camera->transform().position(), standing);
  EXPECT_FLOAT_EQ(r.cut->elapsedTime, heldAt);  // the clock stands still too

  // 3 s later it flies on: the next stop's end lists, its waypoint, the strip hidden.
  const double resumed = until([&] { return r.cut->count == 1; });
  EXPECT_NEAR(resumed - talk, 3.0, 2 * kFrame);
  EXPECT_FALSE(r.cut->pauseCamera);
  EXPECT_EQ(r.path->pauseIndex, 4);
  EXPECT_FALSE(r.strip->activeSelf());
  EXPECT_TRUE(r.stop1EndOn->activeSelf());
  EXPECT_FALSE(r.stop1EndOff->activeSelf());
  EXPECT_FALSE(r.stop0EndOn->activeSelf());  // the first stop's end lists are never used
  EXPECT_FALSE(r.stop1On->activeSelf());

  // Waypoint 4, silent, 2 s; then no stop is left.
  const double silent = until([&] { return r.cut->pauseCamera; });
  EXPECT_NEAR(silent, 9.6 + 3.0, 9 * kFrame);
  EXPECT_TRUE(r.stop1On->activeSelf());
  EXPECT_FALSE(r.strip->activeSelf());
  const double last = until([&] { return r.cut->count == 2; });
  EXPECT_NEAR(last - silent, 2.0, 2 * kFrame);
  EXPECT_EQ(r.path->pauseIndex, 100);
  EXPECT_FALSE(r.cut->pauseCamera);

  // 12 s of flight in all: the screen darkens; half a second later play takes over.
  const double closing = until([&] { return g.fader->object().activeSelf(); });
  EXPECT_NEAR(closing, 17.0, 6 * kFrame);
  EXPECT_TRUE(r.camera->activeSelf());
  EXPECT_FALSE(instructionsShown());
  const double end = until([&] { return ended(); });
  EXPECT_NEAR(end, 17.5, 6 * kFrame);
  EXPECT_NEAR(end - closing, 0.5, 1.5 * kFrame);
  EXPECT_TRUE(instructionsShown());
  EXPECT_TRUE(playerPlaced());
  EXPECT_TRUE(g.mainCamera->activeSelf());
  EXPECT_FALSE(g.fader->object().activeSelf());
  EXPECT_TRUE(r.objectToOn->activeSelf());
  EXPECT_TRUE(r.enableEnd->activeSelf());
  EXPECT_FALSE(r.disableEnd->activeSelf());
  EXPECT_TRUE(r.camera->transform().position().x > 49.9f);  // the path was flown to its end
}

TEST_F(CutSceneTest, StopsAndWaypointsOutsideTheirTablesAreContentErrorsAndPlayStillEnds) {
  struct Case {
    const char* name;
    int count, waypoint;
    const char* error;
  } cases[] = {
      {"count past the stops", 2, 2, ".count: 2 is not a stop of pausePoint (0 to 1)"},
      {"negative count", -1, 2, ".count: -1 is not a stop of pausePoint (0 to 1)"},
      {"waypoint past the path", 0, 9,
       ".pausePoint[1].pointNo: 9 is not a waypoint of the camera's path (0 to 5)"},
      {"negative waypoint", 0, -3, ".pausePoint[1].pointNo: -3 is not a waypoint"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    start(3.f, {stop(1, "", 0.5f), stop(k.waypoint, "", 0.5f)},
          [&](Rig& rig) { rig.cut->count = k.count; });
    Diagnostics found;
    CutScene::Type().validate(*r.cut, found);
    EXPECT_THAT(found.errors(), ::testing::ElementsAre(::testing::HasSubstr(k.error)));
    // At run time the scene is played as far as it can be and hands over as always.
    until([&] { return ended(); }, 30);
    std::vector<LogLine> lines = Log::drain();
    const bool badCount = k.count != 0;
    EXPECT_EQ(std::any_of(lines.begin(), lines.end(),
                          [](const LogLine& l) {
                            return l.text.find("is not a stop of its 2 pause points") !=
                                   std::string::npos;
                          }),
              badCount);
  }
}

TEST_F(CutSceneTest, TwoStopsOnOneWaypoint) {
  struct Case {
    const char* name;
    std::vector<PausePoint> stops;
    std::string caption;
    double standing;           // how long the camera stands at waypoint 2
    const char* secondTalkAt;  // the strip's text once the first stop is over
    const char* afterResume;   // and once the camera flies on
  } cases[] = {
      {"talk, talk", {stop(2, "A", 1.f), stop(2, "B", 1.f)}, "", 2.0, "B", ""},
      {"silent, talk", {stop(2, "", 1.f), stop(2, "B", 1.f)}, "", 2.0, "B", ""},
      {"silent, silent", {stop(2, "", 1.f), stop(2, "", 1.5f)}, "", 2.5, "", ""},
      // Each stop ends once, its own wait after the other.
      {"talk, silent", {stop(2, "A", 1.f), stop(2, "", 1.5f)}, "", 2.5, "A", ""},
      // A caption keeps the last talk on screen while the camera flies on.
      {"with a caption", {stop(2, "A", 1.f), stop(2, "B", 1.f)}, "In the garden", 2.0, "B", "B"},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.name);
    const size_t stops = k.stops.size();
    start(6.f, k.stops, [&](Rig& rig) { rig.cut->cutsceneStatement = k.caption; });
    if (!k.caption.empty()) {
      EXPECT_EQ(r.stripText->text, k.caption);
    }
    const double stopped = until([&] { return r.cut->pauseCamera; });
    const glm::vec3 standing = r.camera->transform().position();
    until([&] { return r.cut->count == 1; });
    stepFrames(2);
    EXPECT_EQ(r.stripText->text, k.secondTalkAt);
    EXPECT_EQ(r.camera->transform().position(), standing);
    EXPECT_TRUE(r.cut->pauseCamera);
    const double flying = until([&] { return !r.cut->pauseCamera; });
    EXPECT_NEAR(flying - stopped, k.standing, 3 * kFrame);
    EXPECT_EQ(r.cut->count, static_cast<int>(stops));
    stepFrames(2);
    EXPECT_EQ(r.stripText->text, k.afterResume);
    EXPECT_GT(r.camera->transform().position().x, standing.x);
    const double end = until([&] { return ended(); }, 30);
    EXPECT_NEAR(end, 6.0 + k.standing + 0.5, 6 * kFrame);
    EXPECT_EQ(r.cut->count, static_cast<int>(stops));
  }
}

TEST_F(CutSceneTest, MergeEndingsHandOverToTheNextPart) {
  for (bool withStops : {true, false}) {
    SCOPED_TRACE(withStops);
    std::vector<PausePoint> stops;
    if (withStops) stops = {stop(1, "Hello", 1.f)};
    start(4.f, stops, [](Rig& rig) { rig.cut->mergeScene = true; });
    const double moving = withStops ? 5.0 : 4.0;
    const double fading = until([&] { return g.fader->object().activeSelf(); });
    EXPECT_NEAR(fading, moving, 4 * kFrame);
    EXPECT_FALSE(r.strip->activeSelf());
    EXPECT_FALSE(r.merged->activeSelf());
    const double merged = until([&] { return r.merged->activeSelf(); });
    EXPECT_NEAR(merged - fading, 1.0, 2 * kFrame);
    EXPECT_TRUE(r.enableEnd->activeSelf());
    EXPECT_TRUE(r.objectToOn->activeSelf());
    EXPECT_FALSE(r.panel->activeSelf());
    EXPECT_FALSE(r.camera->activeSelf());
    EXPECT_FALSE(instructionsShown());  // merging never shows the instructions
    EXPECT_FALSE(g.mainCamera->activeSelf());

    // Without stops the clock's own ending follows a second later and applies the lists again.
    r.enableEnd->setActive(false);
    r.merged->setActive(false);
    stepSeconds(1.1);
    EXPECT_EQ(r.enableEnd->activeSelf(), !withStops);
    EXPECT_EQ(r.merged->activeSelf(), !withStops);
    EXPECT_FALSE(instructionsShown());
  }
}

TEST_F(CutSceneTest, WithoutPausePointsTheCutSceneEndsTwice) {
  start(3.f, {});
  EXPECT_TRUE(r.enableSt->activeSelf());
  const double end = until([&] { return ended(); });
  EXPECT_NEAR(end, 3.5, 3 * kFrame);
  EXPECT_TRUE(instructionsShown());
  EXPECT_TRUE(playerPlaced());
  EXPECT_TRUE(r.enableEnd->activeSelf());

  // The second ending, 2 s after the moving time was up, places the player again.
  g.mom.object->transform().setPosition({40.f, 0.f, 0.f});
  r.enableEnd->setActive(false);
  const double again = until([&] { return playerPlaced(); });
  EXPECT_NEAR(again, 5.0, 3 * kFrame);
  EXPECT_TRUE(r.enableEnd->activeSelf());

  // Unless the first ending destroys the cut-scene.
  start(3.f, {}, [](Rig& rig) { rig.cut->Destroy = {rig.object}; });
  until([&] { return ended(); });
  stepFrames(1);
  EXPECT_EQ(g.zones[0]->findChild("Cutscene"), nullptr);
  g.mom.object->transform().setPosition({40.f, 0.f, 0.f});
  stepSeconds(2.0);
  EXPECT_GT(g.mom.object->transform().position().x, 30.f);
}

TEST_F(CutSceneTest, EachEndingHandsOverItsWay) {
  enum Ending { Info, Finish, Middle, None };
  for (Ending ending : {Info, Finish, Middle, None}) {
    SCOPED_TRACE(ending);
    start(2.f, {stop(1, "", 0.5f)}, [&](Rig& rig) {
      rig.cut->showInfo = ending == Info;
      rig.cut->levelFinish = ending == Finish;
      rig.cut->middleScene = ending == Middle;
      g.gm->player = g.mom.object;  // a level finished by a cut-scene has its player
    });
    until([&] { return ended(); });
    EXPECT_NEAR(now(), 3.0, 4 * kFrame);
    EXPECT_EQ(instructionsShown(), ending == Info);
    EXPECT_EQ(Log::contains("level 0 completed"), ending == Finish);
    EXPECT_EQ(g.mainCamera->activeSelf(), ending == Info || ending == Middle);
    // With no hand-over the darkened screen is left as the fade left it.
    EXPECT_EQ(g.fader->object().activeSelf(), ending == None);
    if (ending == None) {
      EXPECT_GT(g.faderImage->color.a, 0.99f);
    }
    EXPECT_TRUE(r.enableEnd->activeSelf());
    EXPECT_FALSE(r.disableEnd->activeSelf());
  }
}

TEST_F(CutSceneTest, SkippingTheOpeningCutSceneGoesToTheInstructions) {
  start(10.f, {stop(2, "Hello", 3.f)});
  EXPECT_TRUE(r.skipButton->activeSelf());
  stepSeconds(0.5);
  r.skip->skipCut();
  EXPECT_FALSE(r.skipButton->activeSelf());
  EXPECT_FALSE(r.strip->activeSelf());
  EXPECT_TRUE(g.fader->object().activeSelf());
  EXPECT_FALSE(g.gui[0]->activeSelf());
  const double skipped = now();
  const double shown = until([&] { return instructionsShown(); });
  EXPECT_NEAR(shown - skipped, 1.0, 1.5 * kFrame);
  EXPECT_TRUE(playerPlaced());
  EXPECT_TRUE(g.mainCamera->activeSelf());
  EXPECT_FALSE(g.fader->object().activeSelf());
  EXPECT_TRUE(r.skipEnables->activeSelf());
  EXPECT_FALSE(r.skipDisables->activeSelf());
  EXPECT_FALSE(r.enableEnd->activeSelf());  // the cut-scene's own ending lists are not used
  stepFrames(1);
  EXPECT_EQ(g.zones[0]->findChild("Cutscene"), nullptr);  // destroyed with its panel
  stepSeconds(12.0);
  EXPECT_TRUE(instructionsShown());

  // skipOff hides the skip button whenever the cut-scene is enabled.
  start(10.f, {}, [](Rig& rig) { rig.cut->skipOff = true; });
  EXPECT_FALSE(r.skipButton->activeSelf());
  r.skipButton->setActive(true);
  r.object->setActive(false);
  r.object->setActive(true);
  EXPECT_FALSE(r.skipButton->activeSelf());
}

}  // namespace
}  // namespace hs::testing
