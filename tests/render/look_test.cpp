// The interface's pictures: every one the content names is there, icons fit without being
// stretched, and the joystick's knob stays on its base.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "platform/scene/content_files.h"
#include "render/assets.h"
#include "render/ui_view.h"

namespace hs::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using render::fitAspect;
using render::UiBox;

// Picture names in a content file: the value of every "sprite" or "Icon" field, and any other
// string that names something under sprites/ (portraits in conversations, popup pictures).
void collectPictures(const json& node, std::set<std::string>& names) {
  if (node.is_object()) {
    for (const auto& [key, value] : node.items()) {
      // Only string values count here, so a "sprite" field that holds an object or a number is not
      // taken as a name itself but is still searched below.
      if ((key == "sprite" || key == "Icon") && value.is_string() && !value.empty())
        names.insert(value.get<std::string>());
      // The value is searched even when it was just inserted; a name met twice is harmless because
      // the set keeps one copy.
      collectPictures(value, names);
    }
  } else if (node.is_array()) {
    for (const json& item : node) collectPictures(item, names);
  } else if (node.is_string() && (node.get<std::string>().rfind("sprites/", 0) == 0 ||
                                  node.get<std::string>().rfind("textures/", 0) == 0)) {
    // Searching backwards from position 0 can only match at the very start, so a string with
    // "sprites/" further in is not taken for a picture.
    names.insert(node.get<std::string>());
  }
}

// Works in two passes: first every .json file under the content folder is parsed and its names are
// gathered, then each distinct name is looked up once and its bytes checked.
TEST(InterfacePictures, EveryPictureTheContentNamesIsAReadablePng) {
  const fs::path content = HEARTHSIDE_CONTENT_DIR;
  std::set<std::string> names;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(content)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    // Exceptions are off and comments are allowed, so malformed text comes back as a discarded
    // value and the next line can report which file it was.
    const json doc = json::parse(text.str(), nullptr, false, true);
    ASSERT_FALSE(doc.is_discarded()) << entry.path();
    collectPictures(doc, names);
    ++files;
  }
  ASSERT_GT(files, 0);
  // The HUD, the popups and the task button at least; a walk that found none is broken.
  EXPECT_TRUE(names.count("sprites/buttons/pause"));
  EXPECT_TRUE(names.count("sprites/tasks/sit"));
  EXPECT_TRUE(names.count("textures/characters/mom_dress_red"));
  const auto source = folderContentFiles(content);
  for (const std::string& name : names) {
    const auto file = render::findContent(*source, name, {".png"});
    // This has to stop the test, since the lines below dereference the result.
    ASSERT_TRUE(file) << "no picture content/" << name << ".png";
    std::string bytes, problem;
    ASSERT_TRUE(source->read(*file, bytes, problem)) << *file << ": " << problem;
    EXPECT_TRUE(render::pngSize(bytes)) << *file << " is not a PNG";
  }
}

TEST(InterfacePictures, PngSizeReadsTheHeaderAndRefusesOtherFiles) {
  const std::string signature("\x89PNG\r\n\x1a\n", 8);
  // The explicit lengths matter: the literals contain zero bytes, and without a count the string
  // would end at the first one. Sizes are stored high byte first, so 00 00 01 00 is 256.
  const std::string header = std::string("\0\0\0\x0dIHDR", 8) + std::string("\0\0\x01\x00", 4) +
                             std::string("\0\0\0\x40", 4);  // 256 x 64
  const auto size = render::pngSize(signature + header + "rest");
  ASSERT_TRUE(size);
  EXPECT_EQ(size->x, 256);
  EXPECT_EQ(size->y, 64);
  // At 35 characters this is longer than a header, so it has to be refused for its content and not
  // for its length.
  EXPECT_FALSE(render::pngSize("just some text, long enough to read"));
  // Right signature, but the data ends before the width and height.
  EXPECT_FALSE(render::pngSize(signature + std::string("\0\0", 2)));
  // A complete header whose width and height are both zero is refused too.
  EXPECT_FALSE(
      render::pngSize(signature + std::string("\0\0\0\x0dIHDR", 8) + std::string(8, '\0')));
}

TEST(InterfacePictures, FitAspectKeepsProportionsCentred) {
  struct Case {
    const char* what;
    UiBox box;
    glm::vec2 picture;
    UiBox expected;
  };
  // The tighter side sets the scale and the spare room is halved. The 512 x 128 bar in a 100
  // square becomes 100 x 25, leaving 75, so y runs from 37.5 to 62.5. A picture size of zero has
  // no proportions to keep, so the box comes back unchanged.
  const Case cases[] = {
      {"square icon in a wide button", {{0, 0}, {200, 50}}, {128, 128}, {{75, 0}, {125, 50}}},
      {"square icon in a tall slot", {{10, 20}, {50, 120}}, {64, 64}, {{10, 50}, {50, 90}}},
      {"wide bar in a square", {{0, 0}, {100, 100}}, {512, 128}, {{0, 37.5f}, {100, 62.5f}}},
      {"same shape fills it", {{5, 5}, {45, 25}}, {2, 1}, {{5, 5}, {45, 25}}},
      {"no picture size fills it", {{0, 0}, {30, 10}}, {0, 0}, {{0, 0}, {30, 10}}},
      {"an empty box stays empty", {{4, 4}, {4, 4}}, {16, 16}, {{4, 4}, {4, 4}}},
  };
  for (const Case& c : cases) {
    const UiBox got = fitAspect(c.box, c.picture);
    EXPECT_NEAR(got.min.x, c.expected.min.x, 1e-4) << c.what;
    EXPECT_NEAR(got.min.y, c.expected.min.y, 1e-4) << c.what;
    EXPECT_NEAR(got.max.x, c.expected.max.x, 1e-4) << c.what;
    EXPECT_NEAR(got.max.y, c.expected.max.y, 1e-4) << c.what;
  }
}

TEST(InterfacePictures, JoystickKnobFollowsTheStickUpToTheRim) {
  const UiBox base{{100, 200}, {300, 400}};  // 200 square, centre (200, 300); knob radius 44
  struct Case {
    const char* what;
    glm::vec2 value;
    glm::vec2 centre;
  };
  // The knob's centre can travel 100 - 44 = 56 from the middle, so full right is 200 + 56 = 256.
  // Screen y grows downwards, so stick up gives 300 - 56 = 244. Each axis is limited by itself:
  // (3, -3) counts as (1, -1) and lands at (256, 356), in the corner of the square and not on a
  // circle.
  const Case cases[] = {
      {"at rest in the middle", {0, 0}, {200, 300}},
      {"full right touches the right rim", {1, 0}, {256, 300}},
      {"stick up is up on screen", {0, 1}, {200, 244}},
      {"half down-left", {-0.5f, -0.5f}, {172, 328}},
      {"beyond full travel stops at the rim", {3, -3}, {256, 356}},
  };
  for (const Case& c : cases) {
    const UiBox knob = render::joystickKnob(base, c.value);
    EXPECT_NEAR(knob.size().x, 88.f, 1e-3) << c.what;
    EXPECT_NEAR(0.5f * (knob.min.x + knob.max.x), c.centre.x, 1e-3) << c.what;
    EXPECT_NEAR(0.5f * (knob.min.y + knob.max.y), c.centre.y, 1e-3) << c.what;
    EXPECT_GE(knob.min.x, base.min.x - 1e-3) << c.what;
    // In the last case the lower edge is 356 + 44 = 400, exactly the base's own, hence the small
    // tolerance.
    EXPECT_LE(knob.max.y, base.max.y + 1e-3) << c.what;
  }
}

}  // namespace
}  // namespace hs::testing
