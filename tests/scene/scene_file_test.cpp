/*
 * Reads and plays the fixture scene and checks that objects, references, includes, prefabs and
 * event bindings come out as written. Some tests call readSceneFile, which only builds the tree;
 * others install the content readers in the engine and load by name, so that components wake and
 * operations can be called. The helpers at the top, outside the unnamed namespace, are also used
 * by scene_errors_test.cpp: Keeper's reflection, the type registration and writeContent.
 */
#include "platform/scene/scene_file.h"

#include <gmock/gmock.h>

#include <unistd.h>

#include <fstream>

#include "keeper.h"
#include "platform/platform_types.h"
#include "support/engine_fixture.h"

namespace hs::testing {

// The strings are the names that scene files use, fields as keys under "fields" and operations as
// "method" in a binding. Renaming one breaks the fixtures and the expected error texts. The
// members level and on are not listed, so the tests see them change through the operations
// instead.
void Keeper::Reflect(Reflector<Keeper>& r) {
  r.field("count", &Keeper::count)
      .field("speed", &Keeper::speed)
      .field("label", &Keeper::label)
      .field("zones", &Keeper::zones)
      .field("target", &Keeper::target)
      .field("picture", &Keeper::picture)
      .field("spots", &Keeper::spots)
      .op("SetLevel", &Keeper::SetLevel)
      .op("SetOn", &Keeper::SetOn)
      .op("SetVolume", &Keeper::SetVolume);
}
HS_DEFINE_COMPONENT(Keeper)

void registerTestTypes() {
  // Button, Toggle, Slider and Image come from here; the scenes use them beside Keeper. Both
  // fixtures call this from their constructors, so it runs again for each test in the process.
  registerPlatformTypes();
  TypeRegistry::shared().add<Keeper>();
}

// Writes the given files, keyed by relative path, and returns the folder that holds them. It has
// to be called while a test is running, because the folder is named after the current test and
// there is none outside of one.
std::filesystem::path writeContent(const std::map<std::string, std::string>& files) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // One folder per test and process: runs of the suite side by side must not share files.
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                    ("hs_scene_" + std::to_string(::getpid())) /
                                    (std::string(test->test_suite_name()) + "." + test->name());
  // Clears what an earlier call in the same test left behind. The table of broken scenes depends
  // on this, or a level from one case could satisfy a missing include in a later one.
  std::filesystem::remove_all(dir);
  for (const auto& [path, text] : files) {
    std::filesystem::create_directories((dir / path).parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // anything reads it.
    std::ofstream(dir / path) << text;
  }
  return dir;
}

namespace {

using ::testing::ElementsAre;

std::vector<std::string> childNames(const SceneObject& o) {
  std::vector<std::string> names;
  for (const Transform* child : o.transform().children()) names.push_back(child->object().name());
  return names;
}

class SceneFileTest : public EngineTest {
 protected:
  SceneFileTest() {
    registerTestTypes();
    // The counter is static and keeps its value from test to test, so it is reset for each one.
    Keeper::created = 0;
  }
};

// Controller is the first root, yet its references lead to Holder/Spot and Canvas/Logo, which come
// later. They can be resolved only once the whole tree exists.
TEST_F(SceneFileTest, ValidSceneBuildsItsTreeWithPosesFlagsFieldsAndForwardReferences) {
  Scene scene("valid");
  Diagnostics diag;
  ASSERT_TRUE(readSceneFile(fixtures() / "scenes/valid.json", fixtures(), scene, diag))
      << diag.joined();
  EXPECT_FALSE(scene.live());
  EXPECT_EQ(Keeper::created, 0) << "nothing wakes while a scene is read";

  std::vector<std::string> roots;
  for (SceneObject* r : scene.roots()) roots.push_back(r->name());
  EXPECT_THAT(roots, ElementsAre("Controller", "Holder", "Canvas", "World", "PorchLamp"));

  SceneObject& controller = *scene.find("Controller");
  EXPECT_EQ(controller.tag(), "GameController");
  EXPECT_EQ(scene.find("Holder/Spot")->tag(), "Marker");
  EXPECT_EQ(scene.find("Canvas")->tag(), "Untagged");
  EXPECT_FALSE(scene.find("Holder")->activeSelf());
  // activeSelf is the object's own flag: Spot stays true although its parent Holder is off.
  EXPECT_TRUE(scene.find("Holder/Spot")->activeSelf());
  const Transform& pose = controller.transform();
  EXPECT_EQ(pose.localPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(pose.localScale(), glm::vec3(2, 2, 2));
  // For unit quaternions a dot product of 1 means the same rotation, which avoids comparing four
  // rounded components.
  EXPECT_NEAR(glm::dot(pose.localRotation(), quatFromEuler({0, 90, 0})), 1.f, 1e-5f);

  const Keeper& k = *controller.getComponent<Keeper>();
  EXPECT_EQ(k.count, 5);
  EXPECT_FLOAT_EQ(k.speed, 1.5f);
  EXPECT_EQ(k.label, "main");
  EXPECT_THAT(k.zones, ElementsAre("Levels/Zone0", "Levels/Zone1"));
  EXPECT_EQ(k.target.get(), scene.find("Holder/Spot"));
  EXPECT_EQ(k.picture.get(), scene.find("Canvas/Logo")->getComponent<Image>());
  ASSERT_EQ(k.spots.size(), 3u);
  EXPECT_EQ(k.spots[0].get(), scene.find("Holder"));
  // A null in a list keeps its place as an empty handle, so the list still has three entries and
  // later indexes do not shift.
  EXPECT_TRUE(k.spots[2].empty());

  const Image& logo = *scene.find("Canvas/Logo")->getComponent<Image>();
  EXPECT_FALSE(logo.enabled());
  EXPECT_EQ(logo.color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(scene.find("Canvas")->getComponent<Canvas>()->sortingOrder, 2);
}

// The included objects become direct children of World, between Before and After, with no object
// standing for the include itself.
TEST_F(SceneFileTest, IncludeSplicesItsObjectsWhereItStands) {
  Scene scene("valid");
  Diagnostics diag;
  ASSERT_TRUE(readSceneFile(fixtures() / "scenes/valid.json", fixtures(), scene, diag))
      << diag.joined();
  EXPECT_THAT(childNames(*scene.find("World")), ElementsAre("Before", "Zone0", "Zone1", "After"));
  const Keeper& zone = *scene.find("World/Zone0")->getComponent<Keeper>();
  EXPECT_EQ(zone.target.get(), scene.find("Controller"))
      << "a level's paths start at the scene root";
}

// Checks that references inside a prefab lead into the same copy and that overrides touch one
// instance only.
TEST_F(SceneFileTest, PrefabInstancesPointIntoTheirOwnCopyWithOverridesApplied) {
  installContentReaders(engine, fixtures());
  Diagnostics diag;
  ASSERT_TRUE(engine.loadSceneNow("valid", diag)) << diag.joined();
  Scene& live = *engine.activeScene();

  // The instance written in the scene file: renamed, posed, inactive, overridden.
  SceneObject& porch = *live.find("PorchLamp");
  EXPECT_FALSE(porch.activeSelf());
  EXPECT_EQ(porch.transform().localPosition(), glm::vec3(4, 0, 0));
  EXPECT_EQ(porch.getComponent<Keeper>()->label, "porch");
  const Keeper& porchBulb = *live.find("PorchLamp/Bulb")->getComponent<Keeper>();
  EXPECT_EQ(porchBulb.count, 9);
  EXPECT_FALSE(porchBulb.enabled());
  EXPECT_EQ(porchBulb.target.get(), &porch);

  // Run-time copies at a pose.
  const int createdBefore = Keeper::created;
  SceneObject* a = engine.instantiatePrefab("Lamp", {10, 0, 0}, quatFromEuler({0, 45, 0}));
  SceneObject* b = engine.instantiatePrefab("Lamp", {-10, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(a && b);
  // Each Lamp has two Keepers, one on the root and one on Bulb, so two copies add 4. No frame is
  // stepped in between, so they wake during the call itself.
  EXPECT_EQ(Keeper::created, createdBefore + 4) << "copies wake once they stand in the scene";
  for (SceneObject* copy : {a, b}) {
    SceneObject* bulb = copy->findChild("Bulb");
    ASSERT_TRUE(bulb);
    const Keeper& root = *copy->getComponent<Keeper>();
    const Keeper& inner = *bulb->getComponent<Keeper>();
    EXPECT_EQ(root.label, "lamp");
    EXPECT_EQ(root.target.get(), bulb);
    EXPECT_EQ(inner.target.get(), copy);
    EXPECT_EQ(inner.picture.get(), bulb->getComponent<Image>());
    ASSERT_EQ(inner.spots.size(), 1u);
    EXPECT_EQ(inner.spots[0].get(), copy);
    // The scene's PorchLamp overrides this count to 9; a copy made afterwards must still show the
    // prefab's own 1.
    EXPECT_EQ(inner.count, 1);
  }
  EXPECT_NEAR(a->transform().position().x, 10.f, 1e-5f);
  EXPECT_NEAR(glm::dot(a->transform().rotation(), quatFromEuler({0, 45, 0})), 1.f, 1e-5f);
  // The copy stands at height 0, so this is Bulb's own offset of 1 carried into world space.
  EXPECT_NEAR(b->findChild("Bulb")->transform().position().y, 1.f, 1e-5f);

  Log::drain();
  EXPECT_EQ(engine.instantiatePrefab("Nope", {}, glm::quat(1, 0, 0, 0)), nullptr);
  EXPECT_TRUE(Log::contains("missing prefab 'Nope'"));
  EXPECT_EQ(engine.instantiatePrefab("../scenes/valid", {}, glm::quat(1, 0, 0, 0)), nullptr);
  EXPECT_TRUE(Log::contains("not a plain relative name"));
}

TEST_F(SceneFileTest, BindingsFromTheFileCallTheirOperations) {
  installContentReaders(engine, fixtures());
  Diagnostics diag;
  ASSERT_TRUE(engine.loadSceneNow("valid", diag)) << diag.joined();
  Scene& live = *engine.activeScene();
  const Keeper& k = *live.find("Controller")->getComponent<Keeper>();
  EXPECT_TRUE(live.find("Canvas/Play")->getComponent<Button>()->click());
  EXPECT_EQ(k.level, 2);
  Toggle& music = *live.find("Canvas/Music")->getComponent<Toggle>();
  // Going off first makes the next call a real change whatever state the file gave the toggle. The
  // final true then shows that the toggle's value was passed on.
  music.setIsOn(false);
  music.setIsOn(true);
  EXPECT_TRUE(k.on);
}

TEST_F(SceneFileTest, SceneNamesReachOnlyFilesUnderScenes) {
  installContentReaders(engine, fixtures());
  for (const char* name : {"../levels/zone", "/etc/passwd", "missing"}) {
    // A new Diagnostics for each name, so the text of one failure cannot pass for another.
    Diagnostics diag;
    EXPECT_FALSE(engine.loadSceneNow(name, diag)) << name;
    EXPECT_THAT(diag.joined(), ::testing::HasSubstr(std::string("scene '") + name + "'"));
  }
}

}  // namespace
}  // namespace hs::testing
