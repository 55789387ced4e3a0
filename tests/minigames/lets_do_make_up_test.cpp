/*
 * Plays the make-up mini-game from the first tap to the end of the level. SetUp builds the panels,
 * buttons, materials and jewels in code on top of the level that ActivityTest starts. The calls
 * follow a fixed order: MakeUp(), four option taps through changeSprite, then selectRingorEaring
 * once for the ring and once for the earrings. The panels change over several seconds between
 * these steps, so the tests step the engine before the next choice and check what is shown, worn
 * or typed at given moments.
 */
#include "activity_scene.h"
#include "actors/player_camera_move.h"

namespace hs::testing {
namespace {

class MakeUpTest : public ActivityTest {
 protected:
  SceneObject& panel(const std::string& name, SceneObject& parent) {
    SceneObject& p = uiObject(scene(), name, &parent, false);
    p.addComponent<AnimationController>().SetBool("show", false);
    return p;
  }
  // Three buttons of a kind go with the three materials made below, so 0 to 2 are the valid
  // indices.
  std::vector<Handle<SceneObject>> choiceButtons(SceneObject& parent, const std::string& kind) {
    std::vector<Handle<SceneObject>> buttons;
    for (int i = 0; i < 3; ++i) {
      SceneObject& b = uiObject(scene(), kind + std::to_string(i), &parent);
      b.addComponent<AnimationController>();
      b.addComponent<Button>();
      buttons.emplace_back(&b);
    }
    return buttons;
  }
  std::vector<Handle<Material>> materials(const std::string& kind) {
    std::vector<Handle<Material>> out;
    for (int i = 0; i < 3; ++i) {
      SceneObject& m = scene().createObject(kind + "Material" + std::to_string(i));
      out.emplace_back(&m.addComponent<Material>());
    }
    return out;
  }
  // Hangs on the mother and starts hidden, so a jewel seen active later was put on by a choice.
  SceneObject& jewel(const std::string& name) {
    SceneObject& j = scene().createObject(name, &mom());
    j.addComponent<MeshRenderer>();
    j.setActive(false);
    return j;
  }

  void SetUp() override {
    ActivityTest::SetUp();
    Scene& s = scene();
    PlayerCameraMove& slide = g.mainCamera->addComponent<PlayerCameraMove>();
    // Off until the closing, which has to switch it on in place of the orbit camera.
    slide.setEnabled(false);
    slide.levelCamera = {
        {&spot(s, "SlideFrom", {7.f, 2.f, 5.f}), &spot(s, "SlideTo", {7.f, 2.f, 4.f}), true}};
    SceneObject& canvas = s.createObject("MakeUpCanvas");
    canvas.addComponent<Canvas>();
    SceneObject& own = uiObject(s, "MakeUpGame", &canvas);
    game = &own.addComponent<LetsDoMakeUp>();
    SceneObject& text = s.createObject("Instruction", &own);
    game->txt = &text.addComponent<Text>();
    text.addComponent<T_Text>().MyText = game->txt;
    game->thiscanv = &s.createObject("Panels", &canvas);
    game->makeupPanel = &panel("MakeUp", *game->thiscanv);
    for (int i = 0; i < 4; ++i) {
      SceneObject& option = uiObject(s, "Option" + std::to_string(i), game->makeupPanel.get());
      option.addComponent<AnimationController>();
      option.addComponent<Button>();
      // Must stay the option's first child, because the tap test finds it with children().front().
      uiObject(s, "Applied", &option, false);
      options.push_back(&option);
    }
    game->ringPanel = &panel("Rings", *game->thiscanv);
    game->earringsPanel = &panel("Earrings", *game->thiscanv);
    game->ringButton = choiceButtons(*game->ringPanel, "Ring");
    game->earringsButton = choiceButtons(*game->earringsPanel, "Earring");
    game->ringMatrial = materials("Ring");
    game->earringsMaterial = materials("Earring");
    game->Ring = &jewel("Ring");
    game->LEearing = &jewel("LeftEarring");
    game->REearing = &jewel("RightEarring");
    game->PlayerPosition = &spot(s, "AfterParlour", {7.f, 0.f, 1.f});
    SceneObject& message = s.createObject("FadeText");
    g.gm->FadeText = &message.addComponent<Text>();
    message.setActive(false);
    // The mother starts seated with her controller off, so that the closing has both to undo at 4
    // s.
    mom().getComponent<AnimationController>()->SetBool("sit", true);
    mom().getComponent<CharacterController>()->setEnabled(false);
  }

  // Both conditions are needed: a panel going out has its show flag off at once but stays active
  // for a while longer.
  bool shown(const Handle<SceneObject>& p) const {
    return p->activeSelf() && p->getComponent<AnimationController>()->GetBool("show");
  }
  // Reads the statement T_Text was given, not what the Text component holds at that moment.
  std::string typing() const { return game->txt->object().getComponent<T_Text>()->Statement; }
  void tap(SceneObject& option) { game->changeSprite(&option); }
  const Material* worn(const Handle<SceneObject>& j) const {
    return j->getComponent<MeshRenderer>()->slotMaterial();
  }
  // Leaves the ring choice open. The rings come about 2 s after the fourth tap, and the extra 0.05
  // s keeps later checks clear of frame rounding.
  void toTheRings() {
    game->MakeUp();
    for (int i = 0; i < 4; ++i) tap(*options[static_cast<size_t>(i)]);
    stepSeconds(2.05);
  }

  LetsDoMakeUp* game = nullptr;
  std::vector<SceneObject*> options;
};

TEST_F(MakeUpTest, FourTapsEvenOnOneOptionOpenTheRingsAndFurtherTapsChangeNothing) {
  game->MakeUp();
  EXPECT_EQ(typing(), " Select all the options...");
  EXPECT_TRUE(shown(game->makeupPanel));
  // Taps are counted, not distinct options, so one option tapped four times is enough.
  for (int i = 0; i < 4; ++i) tap(*options[0]);
  EXPECT_FALSE(options[0]->getComponent<AnimationController>()->enabled());
  EXPECT_TRUE(options[0]->transform().children().front()->object().activeSelf());
  EXPECT_EQ(typing(), "Select a ring from these sets...");
  EXPECT_FALSE(shown(game->makeupPanel)) << "going out";
  // Taps while the panel goes out do not start the ring choice twice.
  tap(*options[1]);
  tap(*options[2]);
  stepSeconds(1.9);
  EXPECT_FALSE(game->ring);
  stepSeconds(0.2);
  EXPECT_TRUE(game->ring);
  EXPECT_FALSE(game->makeupPanel->activeSelf());
  EXPECT_TRUE(shown(game->ringPanel));
  // Six taps were made in all, yet count is 3: the two late ones did not raise it.
  EXPECT_EQ(game->count, 3);
}

TEST_F(MakeUpTest, ARingThenEarringsAreWornAndTheirButtonsStopResponding) {
  toTheRings();
  game->selectRingorEaring(2);
  EXPECT_TRUE(game->Ring->activeSelf());
  EXPECT_EQ(worn(game->Ring), game->ringMatrial[2].get());
  for (const auto& b : game->ringButton) EXPECT_FALSE(b->getComponent<Button>()->clickable());
  EXPECT_FALSE(shown(game->ringPanel));
  EXPECT_TRUE(typing().empty());
  // After the ring choice the next instruction is there by 1.05 s and the earrings panel by 2.05
  // s; by 3.05 s the ring panel is off and ering is set.
  stepSeconds(1.05);
  EXPECT_EQ(typing(), "Select an earrings or from these sets...");
  stepSeconds(1.0);
  EXPECT_TRUE(shown(game->earringsPanel));
  stepSeconds(1.0);
  EXPECT_FALSE(game->ringPanel->activeSelf());
  EXPECT_TRUE(game->ering);

  // The same call now dresses the ears, as ering is set, and one material goes to both earrings.
  game->selectRingorEaring(1);
  for (const auto* j : {&game->LEearing, &game->REearing}) {
    EXPECT_TRUE((*j)->activeSelf());
    EXPECT_EQ(worn(*j), game->earringsMaterial[1].get());
  }
  for (const auto& b : game->earringsButton) EXPECT_FALSE(b->getComponent<Button>()->clickable());
}

// From the earring choice: the waiting message from 2 s to 6 s, the move at 4 s, the screen
// clearing from 6 s and the level complete at 11 s.
TEST_F(MakeUpTest, TheClosingFadeMovesTheCharacterAndCompletesTheLevelAtElevenSeconds) {
  toTheRings();
  game->selectRingorEaring(0);
  // Waits out the change from rings to earrings, so that the second call with index 0 chooses
  // earrings.
  stepSeconds(3.05);
  const double chosen = now();
  game->selectRingorEaring(0);
  SceneObject& message = g.gm->FadeText->object();
  // Times are measured from the earring choice, not from the previous check, so the overshoot of
  // each wait does not add up over the 11 s.
  const auto at = [&](double t) { stepUntil([&] { return now() - chosen >= t; }); };
  at(1.05);
  EXPECT_FALSE(game->thiscanv->activeSelf());
  EXPECT_GT(g.fader->colorValue, 0.f) << "darkening";
  EXPECT_FALSE(message.activeSelf());
  at(2.05);
  EXPECT_TRUE(message.activeSelf());
  EXPECT_EQ(g.gm->FadeText->text, "While the consumer changes into new clothes, kindly wait.");
  EXPECT_NE(mom().transform().position(), glm::vec3(7.f, 0.f, 1.f));
  at(4.05);
  EXPECT_EQ(mom().transform().position(), glm::vec3(7.f, 0.f, 1.f));
  EXPECT_FALSE(param("sit"));
  EXPECT_TRUE(mom().getComponent<CharacterController>()->enabled());
  EXPECT_FALSE(g.mainCamera->getComponent<OrbitCamera>()->enabled());
  EXPECT_TRUE(g.mainCamera->getComponent<PlayerCameraMove>()->enabled());
  at(6.05);
  EXPECT_FALSE(message.activeSelf());
  EXPECT_EQ(completions(), 0);
  at(11.05);
  EXPECT_EQ(completions(), 1);
  EXPECT_FALSE(game->object().activeSelf());
  // The sliding camera serves the closing only: on by 4.05 s, off again once the level is
  // complete.
  EXPECT_FALSE(g.mainCamera->getComponent<PlayerCameraMove>()->enabled());
}

TEST_F(MakeUpTest, AChoiceWithNothingOpenDoesNothingAndABadIndexIsLogged) {
  game->selectRingorEaring(0);
  // Longer than the 11 s closing, so one started by mistake would have completed the level by now.
  stepSeconds(12.0);
  EXPECT_EQ(completions(), 0);
  EXPECT_FALSE(game->Ring->activeSelf());

  // Keeps the log check in ActivityTest::TearDown from failing on the error this test provokes.
  errorsExpected = true;
  toTheRings();
  // Index 7 with 3 materials is logged once; the ring still appears, but with no material put on
  // it.
  game->selectRingorEaring(7);
  EXPECT_EQ(logged("button index 7 is past ringMatrial (3 given)"), 1);
  EXPECT_TRUE(game->Ring->activeSelf()) << "the level goes on";
  EXPECT_EQ(worn(game->Ring), nullptr);
}

}  // namespace
}  // namespace hs::testing
