// Files parsed once and kept between loads: a file changed on disk is read again, an unchanged
// one is not, and a kept file is held to the same checks at every load. A scene read again with
// nothing changed is a copy of how it read the first time.

#include <gmock/gmock.h>

#include <fstream>

#include "keeper.h"
#include "platform/core/engine.h"
#include "platform/scene/content_files.h"
#include "platform/scene/parsed_content.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_file.h"
#include "support/scene_dump.h"

namespace hs::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The folder's files, counting the reads that reach them.
class CountingFiles final : public ContentFiles {
 public:
  explicit CountingFiles(const fs::path& root) : files_(folderContentFiles(root)) {}
  std::string display(std::string_view relative) const override {
    return files_->display(relative);
  }
  std::optional<ContentStamp> stamp(std::string_view relative) const override {
    return files_->stamp(relative);
  }
  std::string leavesItsFolder(std::string_view relative) const override {
    return files_->leavesItsFolder(relative);
  }
  bool read(std::string_view relative, std::string& bytes, std::string& problem) const override {
    ++reads[std::string(relative)];
    return files_->read(relative, bytes, problem);
  }
  std::vector<std::string> list(std::string_view folder, std::string_view suffix) const override {
    return files_->list(folder, suffix);
  }
  mutable std::map<std::string, int> reads;

 private:
  std::shared_ptr<ContentFiles> files_;
};

std::string boxPrefab(const std::string& countText) {
  return R"({"name": "Box", "components": [{"type": "Keeper", "fields": {"count": )" + countText +
         "}}]}";
}

constexpr const char* kMain =
    R"({"objects": [{"prefab": "box", "name": "A"}, {"prefab": "box", "name": "B"}]})";

class KeptContentTest : public ::testing::Test {
 protected:
  KeptContentTest() {
    registerTestTypes();
    dir_ = writeContent({{"scenes/main.json", kMain}, {"prefabs/box.json", boxPrefab("1")}});
    files_ = std::make_shared<CountingFiles>(dir_);
    installContentReaders(engine_, files_);
  }

  // Loads the scene again; the count of object A, or -1 with the errors in `diag_`.
  int load() {
    diag_ = {};
    if (!engine_.loadSceneNow("main", diag_)) return -1;
    return engine_.activeScene()->find("A")->getComponent<Keeper>()->count;
  }

  fs::path prefab() const { return dir_ / "prefabs/box.json"; }

  fs::path dir_;
  std::shared_ptr<CountingFiles> files_;
  Engine engine_;
  Diagnostics diag_;
};

TEST_F(KeptContentTest, AnUnchangedFileIsReadOnceHoweverOftenAndWhereverItIsUsed) {
  ASSERT_EQ(load(), 1) << diag_.joined();
  ASSERT_EQ(load(), 1) << diag_.joined();
  SceneObject* made = engine_.instantiatePrefab("box", glm::vec3(0), glm::quat(1, 0, 0, 0));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getComponent<Keeper>()->count, 1);
  EXPECT_EQ(files_->reads["prefabs/box.json"], 1);
  EXPECT_EQ(files_->reads["scenes/main.json"], 1);
}

// Either half of the stamp changing is enough; an editor may keep the size or the time.
TEST_F(KeptContentTest, AFileChangedInSizeOrTimeIsReadAgainAtItsNextUse) {
  ASSERT_EQ(load(), 1) << diag_.joined();

  std::ofstream(prefab()) << boxPrefab("22");
  EXPECT_EQ(load(), 22) << "a new size";

  const auto written = fs::last_write_time(prefab());
  std::ofstream(prefab()) << boxPrefab("33");
  fs::last_write_time(prefab(), written + std::chrono::seconds(1));
  EXPECT_EQ(load(), 33) << "the same size, a later time";

  fs::remove(prefab());
  EXPECT_EQ(load(), -1);
  EXPECT_THAT(diag_.joined(), HasSubstr("missing prefab 'box'"));
}

TEST_F(KeptContentTest, AKeptFileIsHeldToEveryCheckAtEveryLoad) {
  std::ofstream(prefab()) << boxPrefab("\"many\"");
  const std::string where = (dir_ / "prefabs/box.json").generic_string() + ": Box: Keeper.count";
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(load(), -1) << "load " << i;
    EXPECT_THAT(diag_.joined(), HasSubstr(where)) << "load " << i;
  }
  EXPECT_EQ(files_->reads["prefabs/box.json"], 1);

  // A kept file that turns into a link out of its folder is refused, not served from memory.
  std::ofstream(prefab()) << boxPrefab("1");
  ASSERT_EQ(load(), 1) << diag_.joined();
  const fs::path outside = dir_ / "elsewhere.json";
  std::ofstream(outside) << boxPrefab("1");
  fs::remove(prefab());
  fs::create_symlink(outside, prefab());
  EXPECT_EQ(load(), -1);
  EXPECT_THAT(diag_.joined(), HasSubstr("does not resolve inside"));
}

// Includes, prefab instances with overrides and references forward, back and into a prefab's own
// copy: the second reading is a copy of the first, every reference inside its own scene.
TEST_F(KeptContentTest, ASceneReadAgainIsTheSceneTheFirstReadingMade) {
  const SceneFileReader read =
      contentSceneReader(std::make_shared<ParsedContent>(folderContentFiles(fixtures())));
  Scene first("valid"), again("valid"), third("valid");
  ASSERT_TRUE(read("valid", first, diag_)) << diag_.joined();
  ASSERT_TRUE(read("valid", again, diag_)) << diag_.joined();
  EXPECT_EQ(again.sourceFile(), first.sourceFile());
  const std::vector<std::string> made = describeScene(first);
  EXPECT_EQ(describeScene(again), made);
  for (const std::string& line : describeScene(again))
    EXPECT_EQ(line.find("OUTSIDE"), std::string::npos) << line;

  // What happens to one reading's objects stays with them.
  SceneObject& porch = *again.find("PorchLamp");
  porch.getComponent<Keeper>()->label = "changed";
  porch.transform().setLocalPosition({9, 9, 9});
  again.find("PorchLamp/Bulb")->getComponent<Keeper>()->target = nullptr;
  ASSERT_TRUE(read("valid", third, diag_)) << diag_.joined();
  EXPECT_EQ(describeScene(third), made);
}

// Played and loaded again through the engine, the level shows its file's values, not the play's.
TEST_F(KeptContentTest, ALoadAfterPlayShowsTheFilesValues) {
  ASSERT_EQ(load(), 1) << diag_.joined();
  engine_.activeScene()->find("A")->getComponent<Keeper>()->count = 5;
  engine_.destroy(*engine_.activeScene()->find("B"));
  engine_.step();
  ASSERT_EQ(load(), 1) << diag_.joined();
  EXPECT_NE(engine_.activeScene()->find("B"), nullptr);
}

}  // namespace
}  // namespace hs::testing
