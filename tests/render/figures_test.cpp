// Characters' poses: which animation names give which pose, what the hands carry, and that
// figures move smoothly from pose to pose and frame to frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>

#include "platform/animation/animation_controller.h"
#include "platform/camera/camera.h"
#include "platform/material/material.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "platform/render_data/figure_point.h"
#include "platform/render_data/figure_renderer.h"
#include "platform/render_data/mesh_renderer.h"
#include "platform/vehicle/car_controller.h"
#include "render/draw_list.h"
#include "render/figures.h"
#include "render/scene_view.h"
#include "support/engine_fixture.h"

namespace hs::testing {
namespace {

using render::CarryKind;
using render::PoseKind;

// One call of choosePose: `state` and `on` are its two arguments, `kind` and `carry` the answer
// expected for the body and for the hands.
struct ChoiceCase {
  std::string state;
  std::vector<std::string> on;
  PoseKind kind;
  CarryKind carry;
};

TEST(PoseChoice, NamesGivePosesByKeywordAndPriority) {
  const ChoiceCase cases[] = {
      {"idle", {}, PoseKind::Idle, CarryKind::None},
      {"WALK", {}, PoseKind::Walk, CarryKind::None},
      {"idle", {"run", "walk"}, PoseKind::Run, CarryKind::None},
      // Carrying rides on the legs of locomotion.
      {"idle", {"tray"}, PoseKind::Idle, CarryKind::Tray},
      {"run", {"cart"}, PoseKind::Run, CarryKind::Cart},
      {"ShoppingCart", {"walk"}, PoseKind::Walk, CarryKind::Cart},
      // Full-body actions outrank carrying and walking, in their own order.
      {"walk", {"tray", "wave"}, PoseKind::Wave, CarryKind::None},
      {"sleep", {"sit"}, PoseKind::Sit, CarryKind::None},
      {"dance", {"sleep"}, PoseKind::Sleep, CarryKind::None},
      {"exercise", {"dance"}, PoseKind::Dance, CarryKind::None},
      {"talk", {"squat"}, PoseKind::Squat, CarryKind::None},
      // Spelling, case and separators do not matter; the longest keyword decides.
      {"Push_Up", {}, PoseKind::Pushup, CarryKind::None},
      {"PickRightHand", {}, PoseKind::Pickup, CarryKind::None},
      {"jumping-jacks", {}, PoseKind::JumpingJacks, CarryKind::None},
      {"situp", {}, PoseKind::JumpingJacks, CarryKind::None},
      {"Exercise", {}, PoseKind::JumpingJacks, CarryKind::None},
      {"Yoga Tree", {}, PoseKind::Yoga, CarryKind::None},
      {"cook", {}, PoseKind::Stir, CarryKind::None},
      {"clean", {}, PoseKind::Wash, CarryKind::None},
      {"eat", {}, PoseKind::Drink, CarryKind::None},
      {"cheer", {}, PoseKind::Cheer, CarryKind::None},
      {"listen", {}, PoseKind::Listen, CarryKind::None},
      {"Disco", {}, PoseKind::Disco, CarryKind::None},
      {"idle", {"Twirl"}, PoseKind::Twirl, CarryKind::None},
      {"SalsaStep", {}, PoseKind::Salsa, CarryKind::None},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.state);
    const render::PoseChoice choice = render::choosePose(c.state, c.on);
    EXPECT_EQ(choice.kind, c.kind);
    EXPECT_EQ(choice.carry, c.carry);
    // Every name in the table must be recognised, so a keyword that stops matching shows up here
    // even where the fallback pose happens to be the right one.
    EXPECT_TRUE(choice.unknown.empty());
  }
}

TEST(PoseChoice, UnknownNamesFallBackToLocomotionAndAreListedOnce) {
  const render::PoseChoice choice =
      render::choosePose("flourish", {"walk", "open", "flourish", ""});
  EXPECT_EQ(choice.kind, PoseKind::Walk);
  // "flourish" comes in twice, as the state and in the list, yet is reported once; the empty name
  // is skipped rather than reported.
  EXPECT_EQ(choice.unknown, (std::vector<std::string>{"flourish", "open"}));
  EXPECT_EQ(render::choosePose("", {}).kind, PoseKind::Idle);
}

// The largest distance any shape's centre moved between two drawings of the same figure.
float largestMove(const render::DrawList& a, const render::DrawList& b) {
  // Shapes are paired by batch and position in the batch, so both drawings must list them in the
  // same order; surplus shapes in either are ignored. Only the translation column of each matrix
  // counts, so a shape turning about its own centre measures as no move.
  float most = 0.f;
  for (size_t i = 0; i < a.batches().size() && i < b.batches().size(); ++i) {
    const auto& x = a.batches()[i].instances;
    const auto& y = b.batches()[i].instances;
    for (size_t j = 0; j < x.size() && j < y.size(); ++j)
      most = std::max(most, glm::length(glm::vec3(x[j].model[3]) - glm::vec3(y[j].model[3])));
  }
  return most;
}

// Height and look are fixed, so two drawings with the same root differ only through their rigs.
render::DrawList draw(const render::Rig& rig, const glm::mat4& root = glm::mat4(1.f)) {
  render::DrawList list;
  render::addFigure(list, root, 1.7f, render::lookFor("Someone"), rig);
  return list;
}

TEST(Poses, EveryPoseMovesSmoothlyThroughTimeAndTheStride) {
  const float step = 1.f / 120.f;
  // Runs over the enumerator values from 0 up to Dress; a pose placed after Dress in the enum
  // would not be covered.
  for (int k = 0; k <= static_cast<int>(PoseKind::Dress); ++k) {
    SCOPED_TRACE(k);
    render::Pose pose;
    pose.kind = static_cast<PoseKind>(k);
    render::DrawList before = draw(render::rigFor(pose));
    for (int i = 1; i < 600; ++i) {
      pose.time = i * step;
      // At 0.05 radians a step the stride wraps about every 126 steps, so the 599 steps cross the
      // seam four times and a jump between the end and the start of a stride would be caught.
      pose.phase = std::fmod(i * 0.05f, 2.f * std::numbers::pi_v<float>);  // wraps round
      render::DrawList now = draw(render::rigFor(pose));
      // The limit is per 1/120 s, so it allows a shape's centre a speed of at most 0.06 * 120 =
      // 7.2 units a second.
      ASSERT_LT(largestMove(before, now), 0.06f) << "at " << pose.time << " s";
      before = std::move(now);
    }
  }
}

TEST(Poses, EachExerciseAndDanceLooksItsOwn) {
  const PoseKind kinds[] = {PoseKind::JumpingJacks, PoseKind::Squat, PoseKind::Pushup,
                            PoseKind::Stretch,      PoseKind::Yoga,  PoseKind::Dance,
                            PoseKind::Disco,        PoseKind::Twirl, PoseKind::Salsa,
                            PoseKind::Makeup};
  // Told apart over a few seconds of each: two exercises may both pass through standing.
  for (const PoseKind a : kinds)
    for (const PoseKind b : kinds) {
      // Skips a pose against itself and the mirrored pairs, leaving 45 pairs out of the ten kinds.
      if (a >= b) continue;
      float apart = 0.f;
      // Samples run from 0.1 to about 2.99 s, 18 in all; the odd step keeps them from falling at
      // the same point of a regular beat each time.
      for (float t = 0.1f; t < 3.f; t += 0.17f) {
        render::Pose pa, pb;
        pa.kind = a;
        pb.kind = b;
        pa.time = pb.time = t;
        // Keeps the largest difference over all samples, so one clearly different moment is enough
        // to tell two poses apart.
        apart = std::max(apart, largestMove(draw(render::rigFor(pa)), draw(render::rigFor(pb))));
      }
      EXPECT_GT(apart, 0.2f) << int(a) << " and " << int(b);
    }
}

// Counts instances whose centre passes the test, in the figure's own frame.
template <class Test>
size_t countWhere(const render::DrawList& list, render::BaseShape shape, Test test) {
  size_t n = 0;
  for (const auto& b : list.batches())
    if (b.shape == shape)
      for (const auto& i : b.instances) n += test(glm::vec3(i.model[3])) ? 1 : 0;
  return n;
}

TEST(Poses, TrayAndCartAreDrawnWhereTheHandsHoldThem) {
  render::Pose pose;
  const size_t bare = draw(render::rigFor(pose)).instanceCount();

  pose.carry = CarryKind::Tray;
  const render::DrawList tray = draw(render::rigFor(pose));
  // At least three more shapes than empty hands give, so there is something besides the two cups
  // counted below.
  EXPECT_GT(tray.instanceCount(), bare + 2);
  // Cups stand in front of the chest, at about the height of the hips and above.
  EXPECT_EQ(countWhere(tray, render::BaseShape::Cylinder,
                       [](glm::vec3 p) { return p.z > 0.2f && p.y > 0.8f && p.y < 1.3f; }),
            2u);

  // The cart's wheels are on the ground in front, and turn with the character.
  pose.kind = PoseKind::Walk;
  pose.carry = CarryKind::Cart;
  // A quarter turn about y carries the figure's forward axis from +z to +x, which is why the
  // wheels are looked for at p.x > 0.3. A cart that ignored the root matrix would stay at +z and
  // fail.
  const glm::mat4 facingX =
      glm::rotate(glm::mat4(1.f), 0.5f * std::numbers::pi_v<float>, {0, 1, 0});
  const render::DrawList cart = draw(render::rigFor(pose), facingX);
  EXPECT_EQ(countWhere(cart, render::BaseShape::Cylinder,
                       [](glm::vec3 p) { return p.y < 0.1f && p.x > 0.3f; }),
            4u);
}

// Draws figures from a running scene instead of from a hand-made pose. A test fills the scene,
// changes an animator, and calls frame() for each picture; the same collector serves all the
// frames of a test.
class FigureSceneTest : public EngineTest {
 protected:
  AnimationController& addPerson(const std::string& name) {
    AnimationController* animator = nullptr;
    loadScene([&](Scene& s) {
      s.createObject("Camera").addComponent<Camera>();
      animator = &s.createObject(name).addComponent<AnimationController>();
    });
    // Without the ground a drawing holds only what the test put into the scene, which the instance
    // counts and shape comparisons depend on.
    collector.ground = false;
    return *animator;
  }

  render::DrawList frame() {
    render::DrawList list;
    // The engine steps before collecting, so the drawing shows what the animators made of the
    // latest changes.
    stepFrames(1);
    collector.collect(engine, list);
    return list;
  }

  render::SceneCollector collector;
};

TEST_F(FigureSceneTest, ANewPoseIsBlendedIntoNotSnappedTo) {
  AnimationController& mom = addPerson("Mom");
  render::DrawList before = frame();
  const render::DrawList idle = before;
  mom.Play("sit");

  // Unblended, the figure would drop from standing to sitting between two frames.
  render::Pose sitting;
  sitting.kind = PoseKind::Sit;
  // Half a second ahead is where the 30 frames below end, so any motion within the sitting pose is
  // compared at about the same moment.
  sitting.time = static_cast<float>(engine.time().unscaledTime() + 0.5);
  render::DrawList sat;
  render::addFigure(sat, engine.find("Mom")->transform().worldMatrix(), 1.7f,
                    render::lookFor("Mom"), render::rigFor(sitting));
  // Makes sure the test can fail: a snap would move some shape by more than 0.3, well over the
  // 0.12 allowed between two frames below.
  ASSERT_GT(largestMove(idle, sat), 0.3f);

  for (int i = 0; i < 30; ++i) {
    render::DrawList now = frame();
    EXPECT_LT(largestMove(before, now), 0.12f) << "frame " << i;
    before = std::move(now);
  }
  EXPECT_LT(largestMove(before, sat), 0.02f);  // settled after half a second
}

// The centre of the one instance drawn in `color`; none drawn is a failure.
glm::vec3 drawnIn(const render::DrawList& list, const glm::vec4& color) {
  // Colours match within 1e-3 across all four channels, and the first match wins, so the colour
  // looked for has to be unique in the scene. On failure the origin is returned and the test
  // carries on.
  for (const auto& b : list.batches())
    for (const auto& i : b.instances)
      if (glm::length(i.color - color) < 1e-3f) return glm::vec3(i.model[3]);
  ADD_FAILURE() << "nothing drawn in that colour";
  return glm::vec3(0.f);
}

TEST_F(FigureSceneTest, ARiderIsDrawnAtItsBodyPointInTheFiguresPoseWithItsSlotMaterial) {
  AnimationController& mom = addPerson("Mom");
  SceneObject& hand = scene().createObject("RightHand", engine.find("Mom"));
  // The hand follows the named body point of the figure above it, and the ring, as its child, is
  // carried along.
  hand.addComponent<FigurePoint>().point = "rightHand";
  SceneObject& ring = scene().createObject("Ring", &hand);
  MeshRenderer& shape = ring.addComponent<MeshRenderer>();
  shape.color = {1.f, 1.f, 1.f, 1.f};
  // A Material of its own is overruled by the slot the choice filled.
  ring.addComponent<Material>().color = {0.f, 0.f, 1.f, 1.f};
  // Gold has a material but nothing to draw, so the only golden shape is the ring.
  SceneObject& gold = scene().createObject("Gold");
  shape.setMaterial(&gold.addComponent<Material>());
  // Set after the slot was filled and still seen in the drawing, so the slot refers to the
  // material and does not keep a copy of its colour.
  gold.getComponent<Material>()->color = {1.f, 0.8f, 0.f, 1.f};
  const glm::vec4 golden{1.f, 0.8f, 0.f, 1.f};

  const glm::vec3 low = drawnIn(frame(), golden);
  EXPECT_LT(low.y, 0.9f) << "at her side while she stands";
  // The figure faces +z, which puts its right side at negative x.
  EXPECT_LT(low.x, 0.f) << "her right hand";
  mom.Play("cheer");
  // Gives the blend into the cheering pose time to finish before the hand's height is measured.
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_GT(drawnIn(frame(), golden).y, 1.4f) << "raised with her arm";
}

TEST_F(FigureSceneTest, APersonIsDrawnAtTheFiguresHeightNotItsCapsules) {
  addPerson("Mom");
  SceneObject& mom = *engine.find("Mom");
  // The two heights are far apart, so a figure scaled by the capsule would miss the expected
  // drawing by much more than the tolerance.
  mom.addComponent<CharacterController>().height = 3.16f;
  mom.addComponent<FigureRenderer>().height = 1.66f;
  const render::DrawList drawn = frame();

  render::DrawList expected;
  render::addFigure(expected, mom.transform().worldMatrix(), 1.66f, render::lookFor("Mom"),
                    render::rigFor(render::Pose{}));
  // The expected figure stands in a default pose, not at the engine's current time, so a small
  // difference is allowed.
  EXPECT_LT(largestMove(drawn, expected), 0.02f);
}

TEST_F(FigureSceneTest, UnknownAnimationNamesAreWarnedAboutOnce) {
  AnimationController& person = addPerson("Neighbour");
  person.Play("flourish");
  AnimationController& twin = scene().createObject("Twin").addComponent<AnimationController>();
  twin.Play("flourish");
  Log::drain();
  // Two people with the same unknown name over three frames give six occasions to warn, and one
  // line is expected. The log was drained before, so only these frames count.
  for (int i = 0; i < 3; ++i) frame();
  const auto lines = Log::drain();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const LogLine& l) {
                            return l.text.find("no pose for animation 'flourish'") !=
                                   std::string::npos;
                          }),
            1);
}

TEST_F(FigureSceneTest, CarDoorsSwingOpenAndShutWithItsAnimator) {
  AnimationController* doors = nullptr;
  loadScene([&](Scene& s) {
    s.createObject("Camera").addComponent<Camera>();
    SceneObject& car = s.createObject("Car");
    car.addComponent<CarController>();
    doors = &car.addComponent<AnimationController>();
  });
  collector.ground = false;
  // Anything standing out past the car's sides is an open door.
  const auto openShapes = [](const render::DrawList& list) {
    // The bound lies just beyond the side of the closed car, as the count of zero before the doors
    // open confirms.
    return countWhere(list, render::BaseShape::Box,
                      [](glm::vec3 p) { return std::abs(p.x) > 1.1f; });
  };
  EXPECT_EQ(openShapes(frame()), 0u);
  doors->SetBool("open", true);
  render::DrawList list;
  // Lets the swing finish; only the last drawing is kept.
  for (int i = 0; i < 60; ++i) list = frame();
  EXPECT_GE(openShapes(list), 4u);
  // "open" is still true at this point, so a later "close" has to shut the doors without "open"
  // being cleared first.
  doors->SetBool("close", true);
  for (int i = 0; i < 60; ++i) list = frame();
  EXPECT_EQ(openShapes(list), 0u);
}

TEST_F(FigureSceneTest, ACarWithMeshesOfItsOwnIsDrawnByThemAlone) {
  loadScene([&](Scene& s) {
    s.createObject("Camera").addComponent<Camera>();
    SceneObject& car = s.createObject("Car");
    car.addComponent<CarController>();
    // The collider gives the car a box that could be drawn; a count of one shows that it adds no
    // shape beside the Body mesh.
    car.addComponent<BoxCollider>().size = {1.8f, 1.1f, 4.2f};
    SceneObject& body = s.createObject("Body", &car);
    body.addComponent<MeshRenderer>().size = {1.8f, 0.6f, 4.2f};
  });
  collector.ground = false;
  // Neither the stand-in car nor the body box over the body.
  EXPECT_EQ(frame().instanceCount(), 1u);
}

// The shapes of a drawing that are cut from `texture`.
size_t texturedWith(const render::DrawList& list, const std::string& texture) {
  // The texture name is compared exactly as the material spells it, without resolving paths or
  // adding an extension.
  size_t n = 0;
  for (const render::Batch& batch : list.batches())
    if (batch.texture == texture) n += batch.instances.size();
  return n;
}

TEST_F(FigureSceneTest, ClothesAreCutFromTheDressTextureWhenItIsShipped) {
  addPerson("Mom");
  Material& dress = engine.find("Mom")->addComponent<Material>();
  // The textures are looked up through this source, so it has to be in place before the first
  // frame is collected.
  collector.content = folderContentFiles(HEARTHSIDE_CONTENT_DIR);

  dress.mainTexture = "textures/characters/mom_dress_red";
  const render::DrawList red = frame();
  // The top, the skirt, the shoulders and the upper arms; never the skin or the hair.
  EXPECT_GE(texturedWith(red, dress.mainTexture), 8u);
  EXPECT_LE(texturedWith(red, dress.mainTexture), 16u);

  // A texture that is not there dresses her in the colour its name gives.
  dress.mainTexture = "textures/characters/mom_dress_green";
  const render::DrawList green = frame();
  EXPECT_EQ(texturedWith(green, dress.mainTexture), 0u);
  // A missing texture changes how the clothes are coloured, not which shapes the figure is built
  // from.
  EXPECT_EQ(green.instanceCount(), red.instanceCount());

  // Nor is anything looked up outside the content folder.
  dress.mainTexture = "../content/textures/characters/mom_dress_red";
  // Followed literally, this path could lead back to the red dress that does exist; zero shows
  // that the name is turned away, not resolved.
  EXPECT_EQ(texturedWith(frame(), dress.mainTexture), 0u);
}

TEST(Looks, ADressTextureShowsItsOwnColoursAndASuitsTrousersToo) {
  const render::FigureLook suit =
      render::clothedIn(render::lookFor("Dad", "dad_suit"), "textures/characters/dad_suit");
  // White as the tint leaves the texture's own colours unchanged when the two are multiplied.
  EXPECT_EQ(suit.top, glm::vec4(1.f));
  EXPECT_EQ(suit.bottom, glm::vec4(1.f));
  render::DrawList list;
  render::addFigure(list, glm::mat4(1.f), 1.8f, suit, render::rigFor(render::Pose{}));
  // Jacket, sleeves to the wrists and both legs.
  EXPECT_GE(texturedWith(list, suit.fabric), 20u);

  const render::FigureLook casual =
      render::clothedIn(render::lookFor("Dad", "dad_casual"), "textures/characters/dad_casual");
  EXPECT_NE(casual.bottom, glm::vec4(1.f));  // jeans keep their colour
}

TEST(Looks, TheMotherAndFatherDressAsTheirOutfitsSay) {
  // The outfit is given here as a full texture path, elsewhere as a bare name such as "dad_suit";
  // lookFor takes both.
  const render::FigureLook mom = render::lookFor("Mom", "textures/characters/mom_dress_red");
  EXPECT_TRUE(mom.longHair);
  EXPECT_TRUE(mom.skirt);
  // A red dress: the red channel is more than twice the green.
  EXPECT_GT(mom.top.r, 2.f * mom.top.g);
  const render::FigureLook dad = render::lookFor("Dad", "textures/characters/dad_suit");
  EXPECT_FALSE(dad.longHair);
  EXPECT_FALSE(dad.skirt);
  EXPECT_TRUE(dad.suit);
  // A change of costume changes the clothes, never the person.
  const render::FigureLook casual = render::lookFor("Dad", "textures/characters/dad_casual");
  // Exact equality holds because skin and hair do not depend on the outfit argument.
  EXPECT_EQ(casual.skin, dad.skin);
  EXPECT_EQ(casual.hair, dad.hair);
}

TEST(Looks, GrandparentsAreGrey) {
  // The names show that the keyword may stand inside a longer name and in any case, and that
  // "granny" counts too.
  for (const char* name : {"Grandma", "OldGrandpa", "granny"}) {
    const render::FigureLook look = render::lookFor(name);
    EXPECT_GT(look.hair.r, 0.8f) << name;
    // Red and blue nearly equal, with red above 0.8, means a light grey instead of blond.
    EXPECT_NEAR(look.hair.r, look.hair.b, 0.05f) << name;
  }
}

}  // namespace
}  // namespace hs::testing
