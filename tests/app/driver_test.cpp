/*
 * Hands request lines to a Driver in the test's own process and checks the JSON it answers. The
 * fixture builds a small object tree around a DriverProbe, whose reflected fields and operations
 * are what get, set and call reach. Most tests are tables: send turns a request into text, the
 * reply is compared by matches or by an error substring, and refusal tables then check state that
 * a refused request could have changed. Rows of a table share one engine and one driver, so
 * earlier rows decide what later ones see.
 */
#include "platform/automation/driver.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "platform/input/input.h"
#include "platform/platform_types.h"
#include "platform/scene/scene_file.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

namespace hs::testing {
namespace {

// Fields of each codec kind, operations of each argument kind, and a few input readings.
class DriverProbe final : public Component {
  HS_COMPONENT(DriverProbe)
 public:
  int count = 3;
  float speed = 1.5f;
  std::string label = "probe";
  Handle<SceneObject> target;
  std::vector<int> steps;
  // A negative value means no reveal is pending; Update puts it back to -1 once it has fired, so
  // the target is activated a single time.
  float revealAt = -1.f;
  // Counts the frames in which the key went down, not those in which it is held.
  int keyDowns = 0;
  int jumps = 0;
  float horizontal = 0.f;

  void Update() override {
    Input& input = Engine::current().input();
    if (input.keyDown("z")) ++keyDowns;
    if (input.buttonDown("Jump")) ++jumps;
    horizontal = input.axis("Horizontal");
    // The small tolerance absorbs rounding between the float field and the clock: with 0.5 at 60
    // frames a second the reveal falls on frame 30, not 31.
    if (revealAt >= 0.f && Engine::current().time().time() + 1e-6 >= revealAt) {
      revealAt = -1.f;
      target->setActive(true);
    }
  }
  void Add(int n) { count += n; }
  // Lets a call be accepted and then fail while running, which is a different outcome from a
  // refused call.
  void Explode() { throw std::runtime_error("boom"); }
  void GoTo(std::string scene) { Engine::current().loadScene(scene); }
  void Quit() { Engine::current().quit(); }
};
// These strings are the names that requests use. Their order shows as well: the error for an
// unknown field lists them starting with count, speed.
void DriverProbe::Reflect(Reflector<DriverProbe>& r) {
  r.field("count", &DriverProbe::count)
      .field("speed", &DriverProbe::speed)
      .field("label", &DriverProbe::label)
      .field("target", &DriverProbe::target)
      .field("steps", &DriverProbe::steps)
      .field("revealAt", &DriverProbe::revealAt)
      .field("keyDowns", &DriverProbe::keyDowns)
      .field("jumps", &DriverProbe::jumps)
      .field("horizontal", &DriverProbe::horizontal)
      .op("Add", &DriverProbe::Add)
      .op("Explode", &DriverProbe::Explode)
      .op("GoTo", &DriverProbe::GoTo)
      .op("Quit", &DriverProbe::Quit);
}
HS_DEFINE_COMPONENT(DriverProbe)

// Every key of `expected` is in `actual` with a matching value; arrays match element by element.
::testing::AssertionResult matches(const json& actual, const json& expected,
                                   const std::string& at = "") {
  if (expected.is_object()) {
    // The type is checked before any lookup, so a reply of another shape gives a readable failure.
    if (!actual.is_object())
      return ::testing::AssertionFailure() << at << ": not an object: " << actual;
    for (const auto& [key, value] : expected.items()) {
      // Indexing a const json with an absent key is undefined, so presence is tested first.
      if (!actual.contains(key))
        return ::testing::AssertionFailure() << at << ": no \"" << key << "\" in " << actual;
      // The location grows with the recursion, for instance to ".tree.children[0].name", so a
      // failure names the exact spot in a large reply.
      if (auto r = matches(actual[key], value, at + "." + key); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (expected.is_array()) {
    // Unlike objects, arrays may not have extras. The length check also keeps the indexing below
    // in bounds.
    if (!actual.is_array() || actual.size() != expected.size())
      return ::testing::AssertionFailure() << at << ": " << actual << " is not like " << expected;
    for (size_t i = 0; i < expected.size(); ++i)
      if (auto r = matches(actual[i], expected[i], at + "[" + std::to_string(i) + "]"); !r)
        return r;
    return ::testing::AssertionSuccess();
  }
  // The tolerance applies only where the expected value is written as a float, such as 0.55 for 33
  // frames of 1/60 s. Expected integers go to the exact comparison below.
  if (expected.is_number_float() && actual.is_number() &&
      std::abs(actual.get<double>() - expected.get<double>()) < 1e-4)
    return ::testing::AssertionSuccess();
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << at << ": " << actual << " is not " << expected;
}

class DriverTest : public EngineTest {
 protected:
  // The driver member already exists when this body runs, so it is built before the types are
  // registered and before the scene is loaded.
  DriverTest() {
    registerPlatformTypes();
    TypeRegistry::shared().add<DriverProbe>();
    // Gives load and GoTo a second scene they can reach by name without a file.
    engine.addSceneSource("Second", [](Scene& s, Diagnostics&) {
      s.createObject("Elsewhere");
      return true;
    });
    loadScene([&](Scene& s) {
      SceneObject& root = s.createObject("Root");
      probe = &root.addComponent<DriverProbe>();
      SceneObject& child = s.createObject("Child", &root);
      auto& button = child.addComponent<Button>();
      // A click adds 100, which keeps it apart from the small numbers that direct calls to Add
      // pass.
      button.onClick.push_back({&root, "DriverProbe", "Add", 100});
      s.createObject("Leaf", &child);
      SceneObject& door = s.createObject("Door", &root);
      door.addComponent<Button>();
      // The inactive door serves three purposes: a click it must refuse, a reference target, and
      // something for wait to see appear.
      door.setActive(false);
      probe->target = &door;
      // Active but not interactable, so its click is refused for another reason than the door's.
      s.createObject("Locked", &root).addComponent<Button>().interactable = false;
      s.createObject("Switch", &root).addComponent<Toggle>();
      // Two roots share a name and a component type, which makes both the path "Twin" and the
      // component Text ambiguous.
      s.createObject("Twin").addComponent<Text>();
      s.createObject("Twin").addComponent<Text>();
    });
  }

  // Goes through real text both ways; a reply that is not valid JSON throws in parse and fails the
  // test.
  json send(const json& request) { return json::parse(driver.handleLine(request.dump())); }
  // For lines that a json value cannot express, such as malformed text or numbers out of range.
  json sendLine(std::string_view line) { return json::parse(driver.handleLine(line)); }

  DriverOptions options() {
    DriverOptions o;
    // The driver reads scene files only through this callback; one built without it answers that
    // it cannot.
    o.loadSceneFile = [](const std::filesystem::path& file, Scene& into, Diagnostics& diag) {
      return readSceneFile(file, APP_FIXTURES "/content", into, diag);
    };
    return o;
  }

  // Belongs to the scene loaded in the constructor, so it must not be used once a test has
  // switched to another scene.
  DriverProbe* probe = nullptr;
  Driver driver{engine, options()};
};

struct Exchange {
  json request;
  json reply;  // what the reply must contain
};

// The rows are one continuous session and cannot be reordered. Frames add up: 3, then 0.5 s at 60
// a second is 30 more for 33, then a step without arguments is one for 34. The key and button stay
// down over two frames but count once each, as the probe looks for the press and not the hold.
TEST_F(DriverTest, EveryCommandDoesItsJob) {
  // The count of 112 comes from set 7, call Add with 5, and a click worth 100. Deactivating Child
  // later leaves Leaf active in itself but not in the hierarchy. The load near the end replaces
  // the scene, so rows that address Root have to come before it.
  const std::vector<Exchange> script = {
      {{{"cmd", "scene"}}, {{"ok", true}, {"scene", "Test"}}},
      {{{"cmd", "step"}, {"frames", 3}},
       {{"ok", true}, {"stepped", 3}, {"frame", 3}, {"timeScale", 1.0}}},
      {{{"cmd", "step"}, {"seconds", 0.5}},
       {{"stepped", 30}, {"frame", 33}, {"unscaledTime", 0.55}}},
      {{{"cmd", "step"}}, {{"stepped", 1}, {"frame", 34}}},
      {{{"cmd", "get"}, {"path", "Root/Child/Leaf"}},
       {{"name", "Leaf"},
        {"path", "Root/Child/Leaf"},
        {"tag", "Untagged"},
        {"active", true},
        {"activeInHierarchy", true},
        {"position", {0.0, 0.0, 0.0}},
        {"components", json::array()}}},
      {{{"cmd", "get"}, {"path", "Root/Door"}}, {{"active", false}, {"components", {"Button"}}}},
      {{{"cmd", "get"}, {"component", "DriverProbe"}, {"field", "count"}}, {{"value", 3}}},
      {{{"cmd", "get"}, {"path", "Root"}, {"component", "DriverProbe"}, {"field", "target"}},
       {{"value", "Root/Door"}}},
      {{{"cmd", "set"}, {"component", "DriverProbe"}, {"field", "count"}, {"value", 7}},
       {{"value", 7}}},
      {{{"cmd", "set"}, {"component", "DriverProbe"}, {"field", "steps"}, {"value", {1, 2}}},
       {{"value", {1, 2}}}},
      {{{"cmd", "set"}, {"component", "DriverProbe"}, {"field", "target"}, {"value", "Root/Child"}},
       {{"value", "Root/Child"}}},
      {{{"cmd", "get"}, {"path", "Root"}, {"component", "DriverProbe"}},
       {{"value", {{"count", 7}, {"label", "probe"}, {"speed", 1.5}, {"enabled", true}}}}},
      {{{"cmd", "call"}, {"component", "DriverProbe"}, {"method", "Add"}, {"arg", 5}},
       {{"ok", true}, {"log", json::array()}}},
      {{{"cmd", "click"}, {"path", "Root/Child"}}, {{"ok", true}, {"log", json::array()}}},
      {{{"cmd", "get"}, {"component", "DriverProbe"}, {"field", "count"}}, {{"value", 112}}},
      {{{"cmd", "click"}, {"path", "Root/Switch"}}, {{"ok", true}, {"isOn", false}}},
      {{{"cmd", "tree"}, {"path", "Root/Child"}},
       {{"tree",
         {{"name", "Child"},
          {"active", true},
          {"components", {"Button"}},
          {"children",
           {{{"name", "Leaf"}, {"components", json::array()}, {"children", json::array()}}}}}}}},
      {{{"cmd", "key"}, {"name", "z"}, {"down", true}}, {{"ok", true}}},
      {{{"cmd", "axis"}, {"name", "Horizontal"}, {"value", 0.5}}, {{"ok", true}}},
      {{{"cmd", "button"}, {"name", "Jump"}, {"down", true}}, {{"ok", true}}},
      {{{"cmd", "step"}, {"frames", 2}}, {{"stepped", 2}}},
      {{{"cmd", "get"}, {"component", "DriverProbe"}},
       {{"value", {{"keyDowns", 1}, {"jumps", 1}, {"horizontal", 0.5}}}}},
      {{{"cmd", "wait"}, {"path", "Root/Child"}, {"active", true}},
       {{"ok", true}, {"waited", 0.0}}},
      {{{"cmd", "set"}, {"path", "Root/Child"}, {"field", "active"}, {"value", false}},
       {{"value", false}}},
      {{{"cmd", "get"}, {"path", "Root/Child/Leaf"}},
       {{"active", true}, {"activeInHierarchy", false}}},
      {{{"cmd", "set"}, {"path", "Root"}, {"field", "position"}, {"value", {1, 2, 3}}},
       {{"value", {1.0, 2.0, 3.0}}}},
      {{{"cmd", "set"}, {"path", "Root/Child"}, {"field", "rotation"}, {"value", {0, 90, 0}}},
       {{"value", {0.0, 90.0, 0.0}}}},
      {{{"cmd", "prefs"}, {"op", "set"}, {"key", "Coins"}, {"type", "int"}, {"value", 40}},
       {{"value", 40}}},
      {{{"cmd", "prefs"}, {"op", "get"}, {"key", "Coins"}, {"type", "int"}}, {{"value", 40}}},
      {{{"cmd", "prefs"}, {"op", "has"}, {"key", "Coins"}}, {{"value", true}}},
      {{{"cmd", "load"}, {"scene", "Second"}}, {{"ok", true}, {"scene", "Second"}}},
      {{{"cmd", "tree"}},
       {{"scenes",
         {{{"scene", "Second"}, {"roots", {{{"name", "Elsewhere"}}}}},
          {{"scene", "DontDestroyOnLoad"}, {"roots", json::array()}}}}}},
      {{{"cmd", "quit"}, {"id", 9}}, {{"ok", true}, {"id", 9}}},
  };
  // EXPECT lets the later rows run after a mismatch, but as they build on each other, the first
  // failure printed is the one to look at.
  for (const Exchange& e : script) EXPECT_TRUE(matches(send(e.request), e.reply)) << e.request;
  EXPECT_TRUE(driver.finished());
  // Read from the engine directly, which shows that the prefs command wrote to the game's own
  // settings.
  EXPECT_EQ(engine.settings().getInt("Coins"), 40);
}

TEST_F(DriverTest, AddressingMistakesAreNamed) {
  // Each row breaks the addressing in one way: nothing found, several found, the wrong component,
  // the wrong field, or a target that cannot take the action.
  const std::vector<std::pair<json, std::string>> cases = {
      {{{"cmd", "get"}, {"path", "Root/Nope"}}, "no object 'Root/Nope'"},
      {{{"cmd", "get"}, {"path", "Twin"}}, "'Twin' names 2 objects"},
      {{{"cmd", "get"}, {"component", "Text"}}, "2 objects carry Text: 'Twin', 'Twin'"},
      {{{"cmd", "get"}, {"component", "Slider"}}, "no Slider in the loaded scenes"},
      {{{"cmd", "get"}, {"path", "Root"}, {"component", "Text"}}, "'Root' has no Text"},
      {{{"cmd", "get"}, {"component", "DriverProbe"}, {"field", "colour"}},
       "DriverProbe has no field 'colour' (fields: count, speed"},
      {{{"cmd", "get"}, {"path", "Root"}, {"field", "count"}}, "a field needs a \"component\""},
      {{{"cmd", "set"}, {"path", "Root"}, {"field", "scale"}, {"value", 1}},
       "an object has the fields"},
      {{{"cmd", "click"}, {"path", "Root/Door"}}, "'Root/Door' is not active"},
      {{{"cmd", "click"}, {"path", "Root/Locked"}}, "'Root/Locked' is not interactable"},
      {{{"cmd", "click"}, {"path", "Root"}}, "'Root' has no Button or Toggle"},
      {{{"cmd", "call"}, {"component", "DriverProbe"}, {"method", "Fly"}},
       "DriverProbe has no operation 'Fly'"},
      {{{"cmd", "call"}, {"component", "DriverProbe"}, {"method", "Add"}},
       "DriverProbe.Add needs an int argument"},
      {{{"cmd", "call"}, {"component", "DriverProbe"}, {"method", "Add"}, {"arg", "x"}},
       "DriverProbe.Add needs an int argument"},
      {{{"cmd", "load"}, {"scene", "Nowhere"}}, "scene 'Nowhere' cannot be loaded"},
      {{{"cmd", "screenshot"}, {"file", "/tmp/shot.png"}}, "screenshot needs window mode"},
  };
  for (const auto& [request, error] : cases) {
    const json reply = send(request);
    EXPECT_EQ(reply["ok"], false) << request;
    // value() gives an empty string when there is no error key, so a missing message fails this
    // check instead of throwing.
    EXPECT_THAT(reply.value("error", ""), ::testing::HasSubstr(error)) << request;
  }
  EXPECT_EQ(probe->count, 3);  // no refused call ran
  // The failed load must leave the current scene in place.
  EXPECT_EQ(engine.activeSceneName(), "Test");
}

TEST_F(DriverTest, BadRequestsAreAnsweredAndTheGameRunsOn) {
  // Written as raw text because the first rows are not valid requests at all: broken JSON, an
  // array, an object without a command. Later rows are well formed but carry a missing, mistyped
  // or contradictory argument.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"cmd\": \"step\"", "bad JSON"},
      {"[1, 2]", "a request is one JSON object, not array"},
      {"{\"frames\": 2}", "missing \"cmd\""},
      {"{\"cmd\": 3}", "\"cmd\" must be a string, not int"},
      {"{\"cmd\": \"dance\"}", "unknown command 'dance'"},
      {"{\"cmd\": \"step\", \"frames\": \"two\"}", "\"frames\" must be a whole number, not string"},
      {"{\"cmd\": \"step\", \"frames\": -1}", "\"frames\" must not be negative"},
      {"{\"cmd\": \"step\", \"frames\": 1, \"seconds\": 1}", "not both"},
      {"{\"cmd\": \"step\", \"seconds\": -2}", "0 or more seconds"},
      {"{\"cmd\": \"axis\", \"name\": \"Horizontal\"}", "missing \"value\""},
      {"{\"cmd\": \"key\", \"name\": \"z\", \"down\": 1}",
       "\"down\" must be true or false, not int"},
      {"{\"cmd\": \"prefs\", \"op\": \"drop\", \"key\": \"k\"}", "\"op\" must be get, set or has"},
      {"{\"cmd\": \"prefs\", \"op\": \"get\", \"key\": \"k\"}", "missing \"type\""},
      {"{\"cmd\": \"prefs\", \"op\": \"set\", \"key\": \"k\", \"type\": \"int\", \"value\": 1.5}",
       "\"value\" must be an int, not float"},
      {"{\"cmd\": \"prefs\", \"op\": \"set\", \"key\": \"k\", \"type\": \"int\", \"value\": "
       "9999999999}",
       "does not fit an int"},
      {"{\"cmd\": \"wait\", \"scene\": \"Second\", \"timeout\": \"soon\"}",
       "\"timeout\" must be a number"},
  };
  for (const auto& [line, error] : cases) {
    const json reply = sendLine(line);
    EXPECT_EQ(reply["ok"], false) << line;
    EXPECT_THAT(reply.value("error", ""), ::testing::HasSubstr(error)) << line;
  }
  // The refused prefs requests used this key; a value of 1.5 or 9999999999 must not be stored in
  // rounded or cut form.
  EXPECT_FALSE(engine.settings().hasKey("k"));
  // No frame has run, so the refused steps and the wait with a bad timeout were turned down before
  // stepping.
  EXPECT_EQ(engine.time().frameCount(), 0u);
  // The count reaches exactly 2, which again shows that nothing was stepped earlier.
  EXPECT_TRUE(matches(send({{"cmd", "step"}, {"frames", 2}}), {{"ok", true}, {"frame", 2}}));
  EXPECT_FALSE(driver.finished());
}

TEST_F(DriverTest, HostileLinesGetAnErrorReplyAndTheGameRunsOn) {
  // The id is sent back in replies, so deep nesting there would burden writing as well as parsing.
  // It holds 50000 nested arrays against a limit of 64.
  const std::string deepId =
      R"({"cmd":"scene","id":)" + std::string(50000, '[') + std::string(50000, ']') + "}";
  std::string deepArg = R"({"cmd":"call","component":"DriverProbe","method":"Add","arg":)";
  for (int i = 0; i < 50000; ++i) deepArg += R"({"a":)";
  // One more brace than the loop opened, because the request object itself has to be closed too.
  deepArg += "1" + std::string(50001, '}');
  // 1e400 is valid JSON syntax but lies beyond the range of a double, so it has to be caught as
  // its own kind of parse error.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"cmd":"scene","x":1e400})", "bad JSON: a number is out of range"},
      {R"({"cmd":"step","seconds":-1e400})", "bad JSON: a number is out of range"},
      {deepId, "bad JSON: arrays and objects nest deeper than 64"},
      {deepArg, "bad JSON: arrays and objects nest deeper than 64"},
  };
  for (const auto& [line, error] : cases) {
    const json reply = sendLine(line);
    // Only the start of the line is printed; some of these are over 100000 characters long.
    EXPECT_EQ(reply["ok"], false) << line.substr(0, 60);
    EXPECT_THAT(reply.value("error", ""), ::testing::HasSubstr(error)) << line.substr(0, 60);
  }
  EXPECT_EQ(probe->count, 3);
  EXPECT_TRUE(matches(send({{"cmd", "scene"}}), {{"ok", true}}));
}

TEST_F(DriverTest, StepsWaitsAndFilesThatWouldNeverEndAreRefused) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("hs_driver_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path pipe = dir / "pipe.json";
  // mkfifo fails on a path that exists, so a leftover from an earlier run with the same process id
  // is removed first.
  fs::remove(pipe);
  // A pipe nobody writes to would block whoever opens it for reading, so the driver has to look at
  // the kind of file before opening it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // The limits agree with each other: 3600 s at 60 frames a second is 216000 frames. 2^31 frames
  // is also one more than an int can hold, and /dev/zero would be read without end.
  const std::vector<std::pair<json, std::string>> cases = {
      {{{"cmd", "step"}, {"frames", int64_t{1} << 31}},
       "at most 216000 frames (3600 s) in one step"},
      {{{"cmd", "step"}, {"seconds", 1e300}}, "\"seconds\" may be at most 3600 seconds"},
      {{{"cmd", "wait"}, {"scene", "Never"}, {"timeout", 1e9}},
       "\"timeout\" may be at most 3600 seconds"},
      {{{"cmd", "load"}, {"file", "/dev/zero"}}, "'/dev/zero' is not a regular file"},
      {{{"cmd", "load"}, {"file", pipe.string()}}, "is not a regular file"},
      {{{"cmd", "load"}, {"file", dir.string()}}, "is not a regular file"},
      {{{"cmd", "load"}, {"file", (dir / "none.json").string()}}, "does not exist"},
  };
  for (const auto& [request, error] : cases) {
    const json reply = send(request);
    EXPECT_EQ(reply["ok"], false) << request;
    EXPECT_THAT(reply.value("error", ""), ::testing::HasSubstr(error)) << request;
  }
  // The oversized steps and the wait were refused as a whole, not run up to the limit.
  EXPECT_EQ(engine.time().frameCount(), 0u);
  EXPECT_TRUE(matches(send({{"cmd", "step"}, {"seconds", 0.5}}), {{"ok", true}, {"stepped", 30}}));
  fs::remove_all(dir);
}

TEST_F(DriverTest, NumbersThatDoNotFitAreRefusedNotNarrowed) {
  // The integers are chosen so that cutting them to 32 bits would give believable values:
  // 4294967346 is 2^32 + 50 and would become 50, 4294967301 would become 5, and -4294967296 would
  // become 0. For floats, 1e39 is above the largest finite value, about 3.4e38.
  const std::vector<std::pair<json, std::string>> cases = {
      {{{"cmd", "set"}, {"component", "DriverProbe"}, {"field", "count"}, {"value", 4294967346}},
       "DriverProbe.count: 4294967346 does not fit an int"},
      {{{"cmd", "set"},
        {"component", "DriverProbe"},
        {"field", "count"},
        {"value", std::numeric_limits<int64_t>::max()}},
       "9223372036854775807 does not fit an int"},
      {{{"cmd", "set"},
        {"component", "DriverProbe"},
        {"field", "steps"},
        {"value", {1, -4294967296}}},
       "[1]: -4294967296 does not fit an int"},
      {{{"cmd", "set"}, {"component", "DriverProbe"}, {"field", "speed"}, {"value", 1e39}},
       "DriverProbe.speed: 1e+39 is beyond the range of a float"},
      {{{"cmd", "call"}, {"component", "DriverProbe"}, {"method", "Add"}, {"arg", 4294967301}},
       "DriverProbe.Add argument 4294967301 does not fit an int"},
      {{{"cmd", "set"}, {"path", "Root"}, {"field", "position"}, {"value", {0, 1e39, 0}}},
       "beyond the range of a float"},
      {{{"cmd", "axis"}, {"name", "Horizontal"}, {"value", -1e39}}, "a number in float range"},
      {{{"cmd", "prefs"}, {"op", "set"}, {"key", "k"}, {"type", "float"}, {"value", 1e39}},
       "\"value\" 1e+39 is beyond the range of a float"},
  };
  for (const auto& [request, error] : cases) {
    const json reply = send(request);
    EXPECT_EQ(reply["ok"], false) << request;
    EXPECT_THAT(reply.value("error", ""), ::testing::HasSubstr(error)) << request;
  }
  EXPECT_EQ(probe->count, 3);
  // The first element of the refused list was fine, but the field must not end up holding just
  // that part.
  EXPECT_TRUE(probe->steps.empty());
  EXPECT_EQ(probe->speed, 1.5f);
  // The same holds for a vector: one coordinate out of range leaves all three as they were.
  EXPECT_EQ(engine.find("Root")->transform().position(), glm::vec3(0.f));
  EXPECT_FALSE(engine.settings().hasKey("k"));
  // The edges themselves fit.
  EXPECT_TRUE(matches(send({{"cmd", "set"},
                            {"component", "DriverProbe"},
                            {"field", "count"},
                            {"value", std::numeric_limits<int>::min()}}),
                      {{"ok", true}, {"value", std::numeric_limits<int>::min()}}));
}

TEST_F(DriverTest, SetRejectsValuesOfTheWrongTypeAndKeepsTheOld) {
  // Starts with an element so that a refused list which had cleared or partly filled the field
  // would be noticed.
  probe->steps = {4};
  // The rows hold only what differs; the loop adds the command and component. The last one sets
  // enabled, which DriverProbe does not list in Reflect but the driver accepts as a field all the
  // same.
  const std::vector<std::pair<json, std::string>> cases = {
      {{{"field", "count"}, {"value", "seven"}}, "DriverProbe.count: expected int, found string"},
      {{{"field", "count"}, {"value", 2.5}}, "expected int, found float"},
      {{{"field", "speed"}, {"value", {1}}}, "expected float, found array"},
      {{{"field", "label"}, {"value", 3}}, "expected string, found int"},
      {{{"field", "target"}, {"value", "Root/Nope"}}, "no object 'Root/Nope'"},
      {{{"field", "target"}, {"value", "Twin"}}, "'Twin' names 2 objects"},
      {{{"field", "steps"}, {"value", {1, "a"}}}, "[1]: expected int, found string"},
      {{{"field", "enabled"}, {"value", "yes"}}, "\"value\" must be true or false"},
  };
  for (const auto& [fields, error] : cases) {
    json request = {{"cmd", "set"}, {"component", "DriverProbe"}};
    request.update(fields);
    const json reply = send(request);
    EXPECT_EQ(reply["ok"], false) << request;
    EXPECT_THAT(reply.value("error", ""), ::testing::HasSubstr(error)) << request;
  }
  EXPECT_EQ(probe->count, 3);
  EXPECT_EQ(probe->speed, 1.5f);
  EXPECT_EQ(probe->label, "probe");
  // Neither an unknown nor an ambiguous path may clear or redirect the reference.
  EXPECT_EQ(probe->target.get(), engine.find("Root/Door"));
  EXPECT_EQ(probe->steps, std::vector<int>{4});
  EXPECT_TRUE(probe->enabled());
  // An empty reference is written as null, and null clears one.
  EXPECT_TRUE(matches(
      send({{"cmd", "set"}, {"component", "DriverProbe"}, {"field", "target"}, {"value", nullptr}}),
      {{"ok", true}, {"value", nullptr}}));
}

TEST_F(DriverTest, CallThatFailsInsideIsDoneAndReportsItsErrors) {
  // Logged ahead of the call to show that the reply carries only what the call itself caused: its
  // log must have one entry, not two.
  Log::error("before the call");
  const json reply = send({{"cmd", "call"}, {"component", "DriverProbe"}, {"method", "Explode"}});
  // ok says that the operation was found and run. Whether it went well is told by the errors in
  // log.
  EXPECT_EQ(reply["ok"], true);
  ASSERT_EQ(reply["log"].size(), 1u) << reply;
  EXPECT_THAT(reply["log"][0].get<std::string>(),
              ::testing::AllOf(::testing::HasSubstr("DriverProbe on 'Root'"),
                               ::testing::HasSubstr("boom")));
  // The log command still has every line, in order, once.
  const json lines = send({{"cmd", "log"}})["lines"];
  // Loading the scene may have logged lines of its own, so the checks count from the end.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(matches(lines[lines.size() - 2], {{"level", "error"}, {"text", "before the call"}}));
  EXPECT_THAT(lines.back()["text"].get<std::string>(), ::testing::HasSubstr("boom"));
  // Reading the log empties it, so a second request gets nothing.
  EXPECT_EQ(send({{"cmd", "log"}})["lines"], json::array());
  // The notable mark has to survive into the reply next to level and text.
  Log::notable("level 0 started");
  EXPECT_TRUE(
      matches(send({{"cmd", "log"}}),
              {{"lines", {{{"level", "info"}, {"text", "level 0 started"}, {"notable", true}}}}}));
}

TEST_F(DriverTest, LogKeepsTheNewestLinesWhenNobodyReadsIt) {
  // The call serves only to make the driver look at the log between bursts, so lines pile up on
  // its side without a log command to empty them.
  const json call = {{"cmd", "call"}, {"component", "DriverProbe"}, {"method", "Add"}, {"arg", 1}};
  for (int round = 0; round < 3; ++round) {
    // Numbers run on across the rounds, 0 to 11999, so the text of a line tells its age.
    for (int i = 0; i < 4000; ++i) Log::info("line " + std::to_string(round * 4000 + i));
    ASSERT_EQ(send(call)["ok"], true);  // a call looks at the log too
  }
  const json lines = send({{"cmd", "log"}})["lines"];
  // Of at least 12000 lines the newest 10000 remain. The last being 11999 shows that the old end
  // was dropped.
  EXPECT_EQ(lines.size(), 10000u);
  EXPECT_EQ(lines.back()["text"], "line 11999");
}

TEST_F(DriverTest, WaitStepsUntilTheObjectOrSceneIsThere) {
  // The clock is still at 0, so the door opens after 30 frames and the wait must report 0.5 s,
  // well inside its timeout of 2.
  probe->revealAt = 0.5f;
  json reply = send({{"cmd", "wait"}, {"path", "Root/Door"}, {"active", true}, {"timeout", 2}});
  EXPECT_TRUE(matches(reply, {{"ok", true}, {"waited", 0.5}})) << reply;
  EXPECT_TRUE(engine.find("Root/Door")->activeInHierarchy());

  // A missing object counts as inactive.
  reply = send({{"cmd", "wait"}, {"path", "Root/Ghost"}, {"active", false}});
  EXPECT_TRUE(matches(reply, {{"ok", true}, {"waited", 0.0}})) << reply;

  // This object never appears, so the wait uses up its timeout: 0.25 s at 60 frames a second is 15
  // frames. The request leaves out active, and the error text shows that this means waiting for
  // true.
  const uint64_t before = engine.time().frameCount();
  reply = send({{"cmd", "wait"}, {"path", "Root/Ghost"}, {"timeout", 0.25}});
  EXPECT_TRUE(matches(reply, {{"ok", false}, {"waited", 0.25}})) << reply;
  EXPECT_EQ(reply["error"], "timed out after 0.25 s waiting for 'Root/Ghost' to be active");
  EXPECT_EQ(engine.time().frameCount(), before + 15);

  // The switch happens at the end of the frame the call asked for it in.
  send({{"cmd", "call"}, {"component", "DriverProbe"}, {"method", "GoTo"}, {"arg", "Second"}});
  reply = send({{"cmd", "wait"}, {"scene", "Second"}});
  // Exactly one frame: zero would mean that the call had switched scenes on the spot, two that the
  // change came late.
  EXPECT_TRUE(matches(reply, {{"ok", true}, {"waited", Engine::kFrameTime}})) << reply;
}

TEST_F(DriverTest, ServeStopsAtQuitOrWhenTheGameQuits) {
  // The input is a step, an empty line, a line of blanks with a carriage return, quit, and a step
  // that must not run.
  std::istringstream in(
      "{\"cmd\":\"step\",\"frames\":1}\n\n  "
      "\r\n{\"cmd\":\"quit\"}\n{\"cmd\":\"step\",\"frames\":1}\n");
  std::vector<std::string> replies;
  // Returning true after the first reply lets serving go on to the next line.
  driver.serve(in, [&](const std::string& line) {
    replies.push_back(line);
    return true;
  });
  ASSERT_EQ(replies.size(), 2u);  // blank lines get no reply; nothing after quit is read
  EXPECT_EQ(engine.time().frameCount(), 1u);

  // The first driver has finished, so a fresh one on the same engine is needed. Here the game
  // itself quits, without a quit command, and the driver has to notice.
  Driver second(engine);
  const json reply =
      json::parse(second.handleLine(R"({"cmd":"call","component":"DriverProbe","method":"Quit"})"));
  EXPECT_TRUE(matches(reply, {{"ok", true}, {"quit", true}}));
  EXPECT_TRUE(second.finished());
}

TEST_F(DriverTest, LoadsSceneFilesFromAnywhereAndReportsTheirErrors) {
  // The file is given by path, and the scene takes its name, Splash, from it or its content rather
  // than from the request.
  json reply = send({{"cmd", "load"}, {"file", APP_FIXTURES "/content/scenes/Splash.json"}});
  ASSERT_TRUE(matches(reply, {{"ok", true}, {"scene", "Splash"}})) << reply;
  EXPECT_TRUE(matches(
      send({{"cmd", "get"}, {"path", "Menu/Title"}, {"component", "Text"}, {"field", "text"}}),
      {{"value", "Hearthside"}}));
  EXPECT_TRUE(matches(send({{"cmd", "click"}, {"path", "Menu/Play"}}), {{"ok", true}}));

  reply = send({{"cmd", "load"}, {"file", APP_FIXTURES "/bad_content/scenes/Broken.json"}});
  EXPECT_EQ(reply["ok"], false);
  EXPECT_THAT(reply["error"].get<std::string>(),
              ::testing::HasSubstr("scene 'Broken' cannot be loaded"));
  // The errors are searched as one text, so the test depends on neither their order nor their
  // number. All three must be there, which shows that reading goes on after the first mistake.
  const std::string all = reply["errors"].dump();
  EXPECT_THAT(all, ::testing::HasSubstr("colour"));
  EXPECT_THAT(all, ::testing::HasSubstr("fontSize"));
  EXPECT_THAT(all, ::testing::HasSubstr("Menu/Nowhere"));
  EXPECT_EQ(engine.activeSceneName(), "Splash");  // a broken scene replaces nothing

  // Built without options, so it has no callback for reading files and must refuse before it cares
  // whether x.json exists.
  Driver without(engine);
  EXPECT_THAT(without.handleLine(R"({"cmd":"load","file":"x.json"})"),
              ::testing::HasSubstr("cannot read scene files"));
}

TEST_F(DriverTest, RepliesSurviveTextThatIsNotUtf8) {
  // The byte 0xff never occurs in valid UTF-8, and the JSON library throws by default when asked
  // to write such a string.
  engine.find("Root/Child/Leaf")->setName("Le\xff");
  // Asks for the parent, so the damaged name appears only in the reply and not in the request.
  const json reply = sendLine(R"({"cmd":"tree","path":"Root/Child"})");
  EXPECT_EQ(reply["ok"], true);
  // The bad byte comes back as U+FFFD, the replacement character, which is ef bf bd in UTF-8; the
  // rest of the name is kept.
  EXPECT_EQ(reply["tree"]["children"][0]["name"], "Le\xef\xbf\xbd");
}

}  // namespace
}  // namespace hs::testing
