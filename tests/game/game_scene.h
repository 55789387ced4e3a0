/*
 * Builds test scenes out of live engine objects and drives them one frame at a time. The add
 * functions each create a small group of objects, wire component references together and record
 * raw pointers in a result struct, which buildGameScene gathers into one GameScene. The fixture's
 * startLevel clears persistent objects, saves the level number, loads the scene through that
 * builder and steps one frame, so it has to run before a test uses the scene pointers. From then
 * on tests read objects through those pointers, and read sounds through the recording audio
 * backend. The structs own nothing: the scene owns the objects, and the pointers are good only
 * while it keeps them.
 */
#pragma once

// Small game scenes built in code: the services that survive loads, and a game scene with a few
// level zones, the characters, the car, the cameras and the in-game interface.

#include <string>
#include <vector>

#include "actors/player_animation_c.h"
#include "actors/player_manager.h"
#include "actors/player_move.h"
#include "ads/ad_load.h"
#include "ads/ad_management.h"
#include "frontend/rate_us.h"
#include "game/fader.h"
#include "game/game_manager.h"
#include "game/level_manager.h"
#include "game/score_manager.h"
#include "game/sound_manager.h"
#include "game/win_camera.h"
#include "platform/audio/audio_backend.h"
#include "platform/camera/camera.h"
#include "platform/input/touch_controls.h"
#include "platform/input/walk_input.h"
#include "platform/minimap/minimap.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/settings/settings_store.h"
#include "platform/vehicle/car_controller.h"
#include "story/chat_box.h"
#include "support/engine_fixture.h"

namespace hs::testing {

// Counts how often its object was shown: one count per activation.
class ShowCounter final : public Component {
  HS_COMPONENT(ShowCounter)
 public:
  int shown = 0;
  void OnEnabled() override { ++shown; }
};
// Registers no fields. Both definitions are inline because the header can be included by several
// test sources, and non-inline ones would then be defined more than once at link time.
inline void ShowCounter::Reflect(Reflector<ShowCounter>&) {}
inline HS_DEFINE_COMPONENT(ShowCounter)

    struct Services {
  // Every pointer stays null until the matching add function fills it. With withAds false, the
  // last four, from ads to adFiller, remain null, so a test must not dereference them.
  ScoreManager* score = nullptr;
  SceneObject* coinsBar = nullptr;
  Text* coinsText = nullptr;
  SoundManager* sound = nullptr;
  AudioSource* music = nullptr;
  AudioSource* fx = nullptr;
  AdManagement* ads = nullptr;
  AdLoad* adLoad = nullptr;
  SceneObject* adCanvas = nullptr;
  Image* adFiller = nullptr;
};

// Builds the chain Coins, CoinsBar, CoinsText, each a child of the one before. The defaults give
// 50 coins for a level and 30 free coins; only the level amount can be changed by the caller.
inline ScoreManager& addScoreManager(Scene& s, Services& out, int levelCoins = 50) {
  SceneObject& root = s.createObject("Coins");
  ScoreManager& score = root.addComponent<ScoreManager>();
  SceneObject& bar = s.createObject("CoinsBar", &root);
  score.coinsBar = &bar.addComponent<Image>();
  SceneObject& text = s.createObject("CoinsText", &bar);
  score.coinsText = &text.addComponent<Text>();
  score.levelCoins = levelCoins;
  score.freeCoins = 30;
  out.score = &score;
  out.coinsBar = &bar;
  // The manager's field is a handle, so get() is needed to store the plain pointer.
  out.coinsText = score.coinsText.get();
  return score;
}

// Puts two audio sources on one object, so they can be told apart only by the pointers kept in
// out. The clip names set below are plain words that a test can pass to oneShots.
inline SoundManager& addSoundManager(Scene& s, Services& out, std::string music = "theme") {
  SceneObject& root = s.createObject("Sound");
  SoundManager& sound = root.addComponent<SoundManager>();
  out.music = &root.addComponent<AudioSource>();
  out.fx = &root.addComponent<AudioSource>();
  sound.musicAudioSource = out.music;
  sound.fxAudioSource = out.fx;
  sound.backgroundMusic = {std::move(music)};
  sound.buttonClickSound = {"click"};
  sound.popupOpenSound = {"open"};
  sound.popupCloseSound = {"close"};
  sound.successSound = {"success"};
  sound.failSound = {"fail"};
  out.sound = &sound;
  return sound;
}

inline AdLoad& addAdLoad(Scene& s, Services& out, std::string name = "AdBreak") {
  SceneObject& root = s.createObject(std::move(name));
  AdLoad& panel = root.addComponent<AdLoad>();
  SceneObject& canvas = s.createObject("Canvas", &root);
  panel.loadingCanvas = &canvas.addComponent<Canvas>();
  SceneObject& bar = s.createObject("Bar", &canvas);
  panel.loadingFiller = &bar.addComponent<Image>();
  out.adLoad = &panel;
  out.adCanvas = &canvas;
  out.adFiller = panel.loadingFiller.get();
  return panel;
}

// Returning the struct by value is fine because its pointers refer to scene objects, not to the
// local struct.
inline Services addServices(Scene& s, bool withAds = true) {
  Services out;
  addScoreManager(s, out);
  addSoundManager(s, out);
  if (withAds) {
    out.ads = &s.createObject("Ads").addComponent<AdManagement>();
    addAdLoad(s, out);
  }
  return out;
}

// One entry describes one level zone. buildGameScene copies these values unchanged into that
// zone's LevelManager.
struct LevelSpec {
  bool instructionAtStart = true;
  bool car = false;
  bool dad = false;
  std::string statement = "Go";
  bool forwad = false;
  bool rotate = false;
};

// target and lookAt are children of object, so they move along with it.
struct Character {
  SceneObject* object = nullptr;
  SceneObject* target = nullptr;
  SceneObject* lookAt = nullptr;
};

// Flat list of pointers into a built scene, so tests need not search for objects by name. A later
// startLevel overwrites the whole struct, so a pointer copied out of it earlier must not be
// reused.
struct GameScene {
  GameManager* gm = nullptr;
  SceneObject* controller = nullptr;
  Fader* fader = nullptr;
  Image* faderImage = nullptr;
  SceneObject* environment = nullptr;
  Character mom, dad;
  SceneObject* car = nullptr;
  SceneObject* mainCamera = nullptr;
  SceneObject* carCamera = nullptr;
  SceneObject* popup = nullptr;
  Image* backdrop = nullptr;
  SceneObject* instruction = nullptr;
  Text* statement = nullptr;
  SceneObject* ok = nullptr;
  SceneObject *win = nullptr, *prewin = nullptr, *loose = nullptr, *pause = nullptr;
  SceneObject *setting = nullptr, *winEnd = nullptr, *promo = nullptr, *rateUs = nullptr;
  Text *winStatement = nullptr, *winCoins = nullptr, *winEndStatement = nullptr,
       *winEndCoins = nullptr;
  RateUs* rating = nullptr;
  SceneObject *starPanel = nullptr, *feedbackPanel = nullptr;
  Button* submit = nullptr;
  SceneObject* comingSoon = nullptr;
  Text* comingSoonText = nullptr;
  SceneObject* mainCanvas = nullptr;
  std::vector<SceneObject*> gui;
  SceneObject* map = nullptr;
  SceneObject* joystick = nullptr;
  SceneObject* sprint = nullptr;
  Canvas* carControls = nullptr;
  // Parallel lists with one entry per level: index i in each of them belongs to the same zone.
  std::vector<SceneObject*> zones, starts, cutscenes, zoneEnables, startOkEnables;
  Services services;
};

// Turns off the object's own flag, so showing its parent is not enough to show it. The OK button,
// for example, is active in the hierarchy only once PopupCanvas, Instruction and OK itself are all
// active.
inline SceneObject& hidden(Scene& s, std::string name, SceneObject* parent = nullptr) {
  SceneObject& o = s.createObject(std::move(name), parent);
  o.setActive(false);
  return o;
}

inline Character addCharacter(Scene& s, std::string name, bool controllerEnabled) {
  Character c;
  // The name is copied here, not moved, because the comparisons below still need it.
  c.object = &hidden(s, name);
  c.target = &s.createObject("Target", c.object);
  c.lookAt = &s.createObject("LookAt", c.object);
  auto& manager = c.object->addComponent<PlayerManager>();
  // Only the exact name "Dad" selects the larger values, 1.9 and 5; any other name gets 1.6 and 4.
  manager.height = name == "Dad" ? 1.9f : 1.6f;
  manager.distance = name == "Dad" ? 5.f : 4.f;
  manager.target = c.target;
  manager.lookAt = c.lookAt;
  // These three components start disabled, so activating the character does not by itself start
  // its movement, animation or input.
  c.object->addComponent<PlayerMove>().setEnabled(false);
  c.object->addComponent<PlayerAnimationC>().setEnabled(false);
  c.object->addComponent<WalkInput>().setEnabled(false);
  CharacterController& capsule = c.object->addComponent<CharacterController>();
  // The capsule's own height is used, not manager.height. A height of 2 puts the centre at 1, so
  // the capsule spans 0 to 2 above the origin.
  capsule.center = {0.f, capsule.height / 2, 0.f};  // stands on its origin
  capsule.setEnabled(controllerEnabled);
  return c;
}

// A game scene with one level zone per spec; `withAds` false leaves out the advertising
// service and the ad break panel.
inline GameScene buildGameScene(Scene& s, const std::vector<LevelSpec>& levels,
                                bool withAds = true) {
  GameScene g;
  g.services = addServices(s, withAds);

  SceneObject& faderObject = s.createObject("Fader");
  g.fader = &faderObject.addComponent<Fader>();
  g.faderImage = &faderObject.addComponent<Image>();
  g.fader->image = g.faderImage;

  g.environment = &hidden(s, "Environment");
  // Static ground with its top at height 0, so that placed characters stand where they are put.
  SceneObject& ground = s.createObject("Ground");
  ground.transform().setPosition({0.f, -0.5f, 0.f});
  ground.addComponent<BoxCollider>().size = {20.f, 1.f, 20.f};
  g.mom = addCharacter(s, "Mom", true);
  g.dad = addCharacter(s, "Dad", false);
  g.car = &hidden(s, "Car");
  // A kinematic body is not moved by gravity or forces, so the car stays where it is placed.
  g.car->addComponent<RigidBody>().isKinematic = true;
  g.car->addComponent<CarController>();
  g.mainCamera = &hidden(s, "MainCamera");
  g.mainCamera->addComponent<Camera>();
  g.mainCamera->addComponent<OrbitCamera>();
  // Disabled separately from the hidden camera object, so showing the camera leaves this component
  // off until something enables it.
  g.mainCamera->addComponent<WinCamera>().setEnabled(false);
  g.carCamera = &hidden(s, "CarCamera");
  g.carCamera->addComponent<Camera>();
  g.carCamera->addComponent<CarCamera>();
  g.carCamera->addComponent<WinCamera>().setEnabled(false);
  // Not kept in GameScene; a test reaches it through the game manager's ChatCamera.
  SceneObject& chatCamera = hidden(s, "ChatCamera");

  g.popup = &hidden(s, "PopupCanvas");
  Canvas& popupCanvas = g.popup->addComponent<Canvas>();
  g.backdrop = &s.createObject("Backdrop", g.popup).addComponent<Image>();
  g.instruction = &hidden(s, "Instruction", g.popup);
  g.statement = &s.createObject("Statement", g.instruction).addComponent<Text>();
  g.ok = &hidden(s, "OK", g.instruction);
  g.win = &hidden(s, "Win", g.popup);
  g.prewin = &hidden(s, "Prewin", g.popup);
  g.loose = &hidden(s, "Loose", g.popup);
  g.pause = &hidden(s, "Pause", g.popup);
  g.setting = &hidden(s, "Setting", g.popup);
  g.winEnd = &hidden(s, "WinEnd", g.popup);
  g.promo = &hidden(s, "PromoBanner", g.popup);
  g.winStatement = &s.createObject("Statement", g.win).addComponent<Text>();
  g.winCoins = &s.createObject("Coins", g.win).addComponent<Text>();
  g.winEndStatement = &s.createObject("Statement", g.winEnd).addComponent<Text>();
  g.winEndCoins = &s.createObject("Coins", g.winEnd).addComponent<Text>();
  g.comingSoon = &hidden(s, "ComingSoon", g.popup);
  g.comingSoonText = &s.createObject("Message", g.comingSoon).addComponent<Text>();
  g.rateUs = &hidden(s, "RateUsCanvas");
  Canvas& rateUsCanvas = g.rateUs->addComponent<Canvas>();
  g.rating = &g.rateUs->addComponent<RateUs>();
  g.starPanel = &s.createObject("StarPanel", g.rateUs);
  g.feedbackPanel = &hidden(s, "FeedbackPanel", g.rateUs);
  g.submit = &s.createObject("Submit", g.starPanel).addComponent<Button>();
  // Names run from Star1 to Star5 while the list is indexed from 0, so Star1 is Stars[0].
  for (int i = 1; i <= 5; ++i)
    g.rating->Stars.emplace_back(&s.createObject("Star" + std::to_string(i), g.starPanel));
  g.rating->star_Panel = g.starPanel;
  g.rating->feedback_Panel = g.feedbackPanel;
  g.rating->Submit_Btn = g.submit;

  g.mainCanvas = &s.createObject("MainCanvas");
  Canvas& mainCanvas = g.mainCanvas->addComponent<Canvas>();
  g.gui = {&s.createObject("PauseButton", g.mainCanvas),
           &s.createObject("SettingButton", g.mainCanvas)};
  g.map = &s.createObject("Map", g.mainCanvas);
  g.map->addComponent<Minimap>();
  g.joystick = &hidden(s, "Joystick", g.mainCanvas);
  g.joystick->addComponent<TouchJoystick>();
  g.sprint = &hidden(s, "Sprint", g.mainCanvas);
  // Here the object stays active and only its Canvas is disabled, unlike the hidden panels. Tests
  // should therefore check the component's enabled state, not whether the object is active.
  g.carControls = &s.createObject("CarControlCanvas").addComponent<Canvas>();
  g.carControls->setEnabled(false);

  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelSpec& spec = levels[i];
    SceneObject& zone = hidden(s, "Level" + std::to_string(i));
    LevelManager& level = zone.addComponent<LevelManager>();
    SceneObject& start = s.createObject("Start", &zone);
    // Gives each level its own spot: level 0 starts at x 1, level 1 at x 2. The ground reaches 10
    // units from its centre, so index 8, at x 9, is the last start clear of the edge.
    start.transform().setPosition({float(i) + 1.f, 0.f, 2.f});
    // A quarter turn about the vertical axis, so a facing copied from the start differs from an
    // unrotated one.
    start.transform().setEulerAngles({0.f, 90.f, 0.f});
    SceneObject& cutscene = hidden(s, "Cutscene", &zone);
    SceneObject& enabled = hidden(s, "Props", &zone);
    SceneObject& onOk = hidden(s, "Marker", &zone);
    level.playerPosition = &start;
    level.cutscene = &cutscene;
    level.Level_Enables = {&enabled};
    level.strtOk_Enables = {&onOk};
    level.InstructionAtStart = spec.instructionAtStart;
    level.levelStatement = spec.statement;
    // The index makes each message distinct: the first level says "Well done 0!".
    level.levelWinStatement = "Well done " + std::to_string(i) + "!";
    level.car = spec.car;
    level.dad = spec.dad;
    level.forwad = spec.forwad;
    level.rotate = spec.rotate;
    g.zones.push_back(&zone);
    g.starts.push_back(&start);
    g.cutscenes.push_back(&cutscene);
    g.zoneEnables.push_back(&enabled);
    g.startOkEnables.push_back(&onOk);
  }

  g.controller = &s.createObject("GameController");
  GameManager& gm = g.controller->addComponent<GameManager>();
  g.controller->addComponent<CLProgress>();
  g.controller->addComponent<ChatBox>().setEnabled(false);
  // Keeps the order of the specs, so LevelZones[i] and zones[i] are the same object.
  for (SceneObject* zone : g.zones) gm.LevelZones.push_back(zone);
  gm.environment = g.environment;
  gm.Car = g.car;
  gm.MainCamera = g.mainCamera;
  gm.CarCamera = g.carCamera;
  gm.ChatCamera = &chatCamera;
  gm.mom = g.mom.object;
  gm.dad = g.dad.object;
  for (SceneObject* element : g.gui) gm.PlayModeGUI.push_back(element);
  gm.StatementText = g.statement;
  gm.OkButton = g.ok;
  gm.Map = g.map;
  gm.sprint = g.sprint;
  gm.joystick = g.joystick;
  // The canvas fields take Canvas components, while the panels below are passed as scene objects.
  gm.PopupCanvas = &popupCanvas;
  gm.MainCanvas = &mainCanvas;
  gm.CarControlCanvas = g.carControls;
  gm.RateUsCanvas = &rateUsCanvas;
  gm.Instruction = g.instruction;
  gm.Win = g.win;
  gm.Prewin = g.prewin;
  gm.Loose = g.loose;
  gm.Pause = g.pause;
  gm.Setting = g.setting;
  gm.WinEnd = g.winEnd;
  gm.PromoBanner = g.promo;
  gm.WinStatement = g.winStatement;
  gm.WinCoins = g.winCoins;
  gm.WinEndStatement = g.winEndStatement;
  gm.WinEndCoins = g.winEndCoins;
  gm.ComingSoon = g.comingSoon;
  gm.ComingSoonText = g.comingSoonText;
  g.gm = &gm;
  return g;
}

// Runs game scenes: saves "Level", loads the scene and takes its first frame.
class GameTest : public EngineTest {
 protected:
  // The scenes there are to load; a test of a scene not built yet leaves it out.
  explicit GameTest(std::vector<std::string> scenes = {"Loading", "MainMenu", "Splash",
                                                       "LevelSelector", "MainScene"}) {
    // The raw pointer is taken before the move because backend is empty afterwards. The engine
    // then owns the recorder, and audio stays usable only as long as the engine keeps it.
    auto backend = std::make_unique<RecordingAudioBackend>();
    audio = backend.get();
    engine.setAudio(std::move(backend));
    for (const std::string& name : scenes)
      engine.addSceneSource(name, [](Scene&, Diagnostics&) { return true; });
  }

  void startLevel(int level, std::vector<LevelSpec> levels, bool withAds = true) {
    // A fresh run: no services left over from an earlier scene of the same test.
    for (SceneObject* root : engine.persistentScene().roots()) Lifecycle::destroyNow(*root);
    // Saved before the load so the scene can read it from its first frame. A negative level skips
    // the write and leaves whatever is stored, including nothing at all.
    if (level >= 0) settings().setInt("Level", level);
    // The builder captures levels and withAds by reference, so it must run before this function
    // returns.
    loadScene([&](Scene& s) { g = buildGameScene(s, levels, withAds); }, "MainScene");
    stepFrames(1);
    // Taken after the first frame, so that frame does not count towards stepToSceneTime.
    started = engine.time().time();
  }
  // Levels with the default spec.
  static std::vector<LevelSpec> plainLevels(int count) { return std::vector<LevelSpec>(count); }

  SettingsStore& settings() { return engine.settings(); }
  // Steps frames until `seconds` of scaled time have passed since the level started.
  void stepToSceneTime(double seconds) {
    while (engine.time().time() - started + 1e-9 < seconds) engine.step();
  }
  // Starts play the way the instruction panel's OK button does, once it is shown.
  void pressOk() {
    stepSeconds(4.0);
    // A failed assertion returns from pressOk only: StartOk is skipped, but the calling test
    // carries on unless it checks for the failure.
    ASSERT_TRUE(g.ok->activeInHierarchy());
    g.gm->StartOk();
  }
  // Counts exact name matches over all events the recorder holds. To measure a single action,
  // compare the counts before and after it.
  int oneShots(const std::string& clip) const {
    int n = 0;
    for (const auto& e : audio->events)
      if (e.kind == AudioBackend::Event::OneShot && e.clip == clip) ++n;
    return n;
  }

  // Content errors are logged, never thrown: a test that makes none sees none.
  void TearDown() override {
    if (errorsExpected) return;
    // EXPECT_NE does not stop the loop, so every error line is reported with its text; lines of
    // other levels pass.
    for (const LogLine& line : Log::drain()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  }

  GameScene g;
  RecordingAudioBackend* audio = nullptr;
  // Scaled engine time that stepToSceneTime measures from. With a start of 0.02 and a target of
  // 1.0, it stops at the first frame at or past 1.02, less a tiny allowance for rounding, so it
  // may overshoot by part of a frame.
  double started = 0;
  // A test that provokes errors on purpose sets this before it ends; TearDown then skips the log
  // check entirely.
  bool errorsExpected = false;
};

}  // namespace hs::testing
