// Every kind of component the game has is used by the story: a type that no scene, level or
// prefab under content/ names is a feature no player can reach.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "game/game_types.h"
#include "platform/core/json_text.h"

namespace hs::testing {
namespace {

namespace fs = std::filesystem;

void collectTypes(const nlohmann::json& value, std::set<std::string>& used) {
  if (value.is_object()) {
    if (const auto type = value.find("type"); type != value.end() && type->is_string())
      used.insert(type->get<std::string>());
    for (const auto& [key, child] : value.items()) collectTypes(child, used);
  } else if (value.is_array()) {
    for (const auto& child : value) collectTypes(child, used);
  }
}

std::set<std::string> typesUsedByContent() {
  std::set<std::string> used;
  for (const auto& entry : fs::recursive_directory_iterator(HEARTHSIDE_CONTENT_DIR)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto parsed = parseJsonText(text.str(), error);
    EXPECT_TRUE(parsed) << entry.path() << ": " << error;
    if (parsed) collectTypes(*parsed, used);
  }
  return used;
}

TEST(StoryCoverage, EveryGameComponentIsUsedBySomeSceneOrLevel) {
  TypeRegistry gameTypes;
  registerGameTypes(gameTypes);
  const std::set<std::string> used = typesUsedByContent();
  std::string unused;
  for (const auto& [name, type] : gameTypes.all())
    if (!used.contains(name)) unused += " " + name;
  EXPECT_TRUE(unused.empty()) << "no scene or level uses:" << unused;
}

}  // namespace
}  // namespace hs::testing
