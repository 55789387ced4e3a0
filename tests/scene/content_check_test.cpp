// A component type's own content check, run by the loader once every field of the read is in.

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <numeric>

#include "keeper.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_file.h"

namespace hs::testing {
namespace {

using ::testing::ElementsAre;

// Parts that must add up to a total, and a partner (possibly later in the file) whose count
// must match it: checks no single field can make.
class Tally final : public Component {
  HS_COMPONENT(Tally)
 public:
  std::vector<int> parts;
  int total = 0;
  Handle<Keeper> partner;

  void ValidateContent(Diagnostics& d) const {
    const int sum = std::accumulate(parts.begin(), parts.end(), 0);
    if (sum != total) {
      auto at = d.at(".total");
      d.error(fmt::format("is {}, but the parts add up to {}", total, sum));
    }
    if (partner && partner->count != total) {
      auto at = d.at(".partner");
      d.error(fmt::format("counts {}, not {}", partner->count, total));
    }
  }
};

void Tally::Reflect(Reflector<Tally>& r) {
  r.check(&Tally::ValidateContent)
      .field("parts", &Tally::parts)
      .field("total", &Tally::total)
      .field("partner", &Tally::partner);
}
HS_DEFINE_COMPONENT(Tally)

class ContentCheckTest : public ::testing::Test {
 protected:
  ContentCheckTest() {
    registerTestTypes();
    TypeRegistry::shared().add<Tally>();
  }

  // The errors of a scene of these objects, each without the "<file>: " in front.
  static std::vector<std::string> read(const std::string& objects) {
    const auto dir = writeContent({{"scenes/main.json", R"({"objects": [)" + objects + "]}"}});
    const std::string file = (dir / "scenes/main.json").generic_string() + ": ";
    Scene scene("main");
    Diagnostics diag;
    readSceneFile(dir / "scenes/main.json", dir, scene, diag);
    std::vector<std::string> errors;
    for (const std::string& e : diag.errors())
      errors.push_back(e.starts_with(file) ? e.substr(file.size()) : e);
    return errors;
  }

  static std::string tally(const std::string& name, const std::string& fields) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Tally", "fields": )" + fields +
           "}]}";
  }
};

TEST_F(ContentCheckTest, RunsAfterEveryFieldAndReportsInTheComponentsScope) {
  // The partner comes later in the file: its fields are in by the time A is checked.
  EXPECT_THAT(
      read(tally("A", R"({"partner": "Ui/B", "parts": [1, 2], "total": 3})") + "," +
           R"({"name": "Ui", "children": [)" +
           R"({"name": "B", "components": [{"type": "Keeper", "fields": {"count": 4}}]})" + "]}"),
      ElementsAre("A: Tally.partner: counts 4, not 3"));
  EXPECT_THAT(read(tally("A", R"({"parts": [1, 2], "total": 4})")),
              ElementsAre("A: Tally.total: is 4, but the parts add up to 3"));
}

TEST_F(ContentCheckTest, AComponentWhoseFieldDidNotReadIsNotCheckedAsWell) {
  // "parts" fails and stays empty; checking would add a second, misleading error.
  EXPECT_THAT(read(tally("A", R"({"parts": [1, "two"], "total": 3})")),
              ElementsAre("A: Tally.parts[1]: expected int, found string"));
}

}  // namespace
}  // namespace hs::testing
