// Content read through SDL_RWops, as a phone reads the package's assets, here from a folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "render/rwops_content.h"

namespace hs::render {
namespace {

namespace fs = std::filesystem;

// Checks RWopsContent against a real folder: what it reads must equal the same file read through a
// plain stream, unsafe or unreadable names must fail with a problem text, and listing must follow
// the index file. The first two tests use the shipped content, the last a temporary folder of its
// own.
std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RWopsContentTest, ReadsTheShippedContentByteForByte) {
  const RWopsContent content(std::string(HEARTHSIDE_CONTENT_DIR) + "/");
  for (const char* name : {"scenes/MainScene.json", "sounds/fx/success.wav"}) {
    std::string bytes, problem;
    ASSERT_TRUE(content.read(name, bytes, problem)) << problem;
    EXPECT_EQ(bytes, fileText(fs::path(HEARTHSIDE_CONTENT_DIR) / name)) << name;
    EXPECT_EQ(content.size(name), bytes.size());
  }
}

TEST(RWopsContentTest, RefusesNamesThatCouldLeaveTheContentAndWhatIsNotAFile) {
  const RWopsContent content(std::string(HEARTHSIDE_CONTENT_DIR) + "/");
  // Besides names that climb out or start at the root, this covers odd spellings of paths, a
  // missing file and a folder.
  for (const char* name : {"", "../CMakeLists.txt", "scenes/../../CMakeLists.txt", "/etc/hostname",
                           "scenes//Loading.json", "./scenes/Loading.json", "scenes/Loading.json/",
                           "scenes\\Loading.json", "scenes/missing.json", "scenes"}) {
    std::string bytes, problem;
    EXPECT_FALSE(content.read(name, bytes, problem)) << name;
    EXPECT_FALSE(problem.empty()) << name;
  }
  EXPECT_FALSE(content.size("../CMakeLists.txt"));
}

TEST(RWopsContentTest, ListsWhatTheIndexNames) {
  const fs::path dir = fs::temp_directory_path() / ("hearthside-rwops-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the index is on disk before it is
  // listed. None of the named files exist: the expected two come from the index alone, with the
  // carriage return stripped and the climbing name and the .png left out.
  std::ofstream(dir / RWopsContent::kIndexFile)
      << "prefabs/door.json\r\nprefabs/house/wall.json\nscenes/Loading.json\n../prefabs/x.json\n"
         "prefabs/door.png\n";
  const RWopsContent content(dir.string() + "/");
  EXPECT_EQ(content.list("prefabs", ".json"),
            (std::vector<std::string>{"prefabs/door.json", "prefabs/house/wall.json"}));
  // A folder without an index lists as empty.
  EXPECT_TRUE(RWopsContent(dir.string() + "/none/").list("prefabs", ".json").empty());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace hs::render
