/*
 * Feeds broken content to the scene reader and the content validator and checks the wording of
 * what they report. Each test has writeContent lay out a small content folder from strings, then
 * runs readSceneFile on its main scene or validateContent on the whole folder and looks at the
 * collected Diagnostics. The broken scenes sit in one table that a single test walks, while links,
 * pipes and folders need tests of their own because they cannot be written as text. The fixture
 * registers Keeper and the platform components first, since scene files refer to component types
 * by name.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include "keeper.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace hs::testing {
namespace {

using ::testing::HasSubstr;

// One broken content folder and what the reader must say about it. The map keys are paths relative
// to the content folder, and what labels the case in a failure message. To add a case, list only
// text that is stable between runs, since the folder's own path differs by test and process.
struct BadContent {
  const char* what;
  std::map<std::string, std::string> files;  // scenes/main.json is the one read
  std::vector<std::string> errors;           // each must appear in some error
};

// A scene with one object "A" carrying a Keeper with these fields, followed by `more` objects.
std::string keeperScene(const std::string& fields, const std::string& more = "") {
  // Both arguments are pasted in as raw JSON, which lets a case hold things a JSON builder would
  // not produce, such as the same key twice. The text in more lands inside the objects array right
  // after A, so it has to begin with a comma, as in the Twin case: , {"name": "Twin"}.
  return R"({"objects": [{"name": "A", "components": [{"type": "Keeper", "fields": )" + fields +
         "}]}" + more + "]}";
}

// Puts a widget of the given type at Ui/W, with one event list holding the bindings, next to an
// object A whose Keeper they can aim at. The binding text goes between the square brackets, so it
// may hold several bindings separated by commas; the second one is then reported with index [1].
std::string buttonScene(const std::string& type, const std::string& list,
                        const std::string& binding) {
  return R"({"objects": [{"name": "A", "components": [{"type": "Keeper"}]},
             {"name": "Ui", "children": [{"name": "W", "components": [{"type": ")" +
         type + R"(", "fields": {")" + list + R"(": [)" + binding + "]}}]}]}]}";
}

// `depth` objects, each the only child of the one before.
std::string nestedObjects(int depth) {
  // Each object opens two JSON levels, its own brace and its children array, so a depth of 3000
  // gives 6000 levels. All openers come first and all closers last, which leaves exactly two
  // closing characters per object at the end of the text. stackedLevels relies on that to find the
  // middle.
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text;
}

// A field value of `depth` arrays, one inside the other.
std::string nestedArrays(int depth) {
  // Zero depth would give an empty string, which is no JSON value, so depth has to be at least 1.
  return std::string(static_cast<size_t>(depth), '[') +
         std::string(static_cast<size_t>(depth), ']');
}

// Level files that include one another, each holding a chain of `perFile` objects.
std::map<std::string, std::string> stackedLevels(int files, int perFile) {
  // Builds content where no single file is too deep but the assembled tree is. With 4 files of 25
  // objects, a file nests at most 2 + 50 + 1 = 53 JSON levels, under the limit of 64 for one file,
  // while the objects add up to 25, 50, 75 and then 100, passing 64 inside the third file. Larger
  // values of perFile would trip the limit on JSON nesting first and test the wrong rule.
  std::map<std::string, std::string> content = {
      {"scenes/main.json", R"({"objects": [{"include": "levels/l0.json"}]})"}};
  for (int f = 0; f < files; ++f) {
    std::string chain = nestedObjects(perFile);
    // The last file gets no include, so the chain ends there instead of asking for a level that
    // does not exist.
    if (f + 1 < files) {
      const std::string include = R"({"include": "levels/l)" + std::to_string(f + 1) + R"(.json"})";
      // The closers take 2 * perFile characters, so this position is just inside the innermost
      // children array. For perFile = 25 that is 50 characters before the end. The include becomes
      // the only child of the deepest object, which makes the next file's depth add to this one's.
      chain.insert(chain.size() - 2 * static_cast<size_t>(perFile), include);
    }
    content["levels/l" + std::to_string(f) + ".json"] = R"({"objects": [)" + chain + "]}";
  }
  return content;
}

// The table of broken scenes, built on the first call and shared afterwards. Misspellings such as
// cuont, Keepr and feilds are the mistakes under test and are quoted by the expected errors, so
// correcting them breaks their cases.
const std::vector<BadContent>& badContent() {
  // The numeric cases sit just past different limits. 1e400 is beyond a double, whose largest
  // value is about 1.8e308, so it fails for the file as a whole and names no field. 1e39 is a
  // valid double but exceeds a float's 3.4e38, and 4294967346 is 2^32 + 50, which would turn into
  // a plausible 50 if cut to 32 bits; both are reported at their field. Expected texts ending in
  // "no file " or "column" stop before the part that varies.
  static const std::vector<BadContent> cases = {
      {"number beyond the range of a double",
       {{"scenes/main.json", keeperScene(R"({"speed": 1e400})")}},
       {"scenes/main.json: a number is out of range"}},
      {"numbers that do not fit their field",
       {{"scenes/main.json",
         keeperScene(R"({"count": 4294967346, "speed": 1e39, "zones": [], "spots": []})")}},
       {"A: Keeper.count: 4294967346 does not fit an int",
        "A: Keeper.speed: 1e+39 is beyond the range of a float"}},
      {"field value nested thousands deep",
       {{"scenes/main.json", keeperScene(R"({"zones": )" + nestedArrays(5000) + "}")}},
       {"scenes/main.json: arrays and objects nest deeper than 64"}},
      {"children nested thousands deep",
       {{"scenes/main.json", R"({"objects": [)" + nestedObjects(3000) + "]}"}},
       {"scenes/main.json: arrays and objects nest deeper than 64"}},
      {"objects nested too deep through includes",
       stackedLevels(4, 25),
       {"objects nest deeper than 64 (counting includes and prefabs)"}},
      {"unknown field",
       {{"scenes/main.json", keeperScene(R"({"cuont": 1})")}},
       {"scenes/main.json: A: Keeper.cuont: unknown field"}},
      {"wrong type",
       {{"scenes/main.json", keeperScene(R"({"count": "five"})")}},
       {"scenes/main.json: A: Keeper.count: expected int, found string"}},
      {"every error of a file, not just the first",
       {{"scenes/main.json", keeperScene(R"({"count": 1.5, "label": 3, "speed": true})")}},
       {"A: Keeper.count: expected int, found float", "A: Keeper.label: expected string, found int",
        "A: Keeper.speed: expected float, found bool"}},
      {"dangling reference in a list",
       {{"scenes/main.json", keeperScene(R"({"spots": ["A", "Levels/Level9"]})")}},
       {"scenes/main.json: A: Keeper.spots[1]: dangling reference 'Levels/Level9'"}},
      {"ambiguous reference",
       {{"scenes/main.json",
         keeperScene(R"({"target": "Twin"})", R"(, {"name": "Twin"}, {"name": "Twin"})")}},
       {"scenes/main.json: A: Keeper.target: ambiguous reference 'Twin': 2 objects"}},
      {"component reference to an object without it",
       {{"scenes/main.json", keeperScene(R"({"picture": "A"})")}},
       {"scenes/main.json: A: Keeper.picture: 'A' has no Image"}},
      {"reference that is not a path",
       {{"scenes/main.json", keeperScene(R"({"target": 7})")}},
       {"A: Keeper.target: expected object path or null, found int"}},
      {"unknown component type",
       {{"scenes/main.json", R"({"objects": [{"name": "A", "components": [{"type": "Keepr"}]}]})"}},
       {"scenes/main.json: A: unknown component type 'Keepr'"}},
      {"second component of a type",
       {{"scenes/main.json",
         R"({"objects": [{"name": "A", "components": [{"type": "Keeper"}, {"type": "Keeper"}]}]})"}},
       {"scenes/main.json: A: a second Keeper"}},
      {"unknown keys",
       {{"scenes/main.json",
         R"({"objects": [{"name": "P", "children": [{"name": "A", "colour": 1, "components": [{"type": "Keeper", "feilds": {}}]}]}], "object": 1})"}},
       {"scenes/main.json: unknown top-level key 'object'",
        "scenes/main.json: P/A: unknown object key 'colour'",
        "scenes/main.json: P/A: unknown Keeper component key 'feilds'"}},
      {"object without a name",
       {{"scenes/main.json", R"({"objects": [{"tag": "x"}]})"}},
       {"scenes/main.json: <unnamed>: object needs a name"}},
      {"bad pose",
       {{"scenes/main.json", R"({"objects": [{"name": "A", "position": [1, 2]}]})"}},
       {"scenes/main.json: A: position: expected vector [x, y, z], found array"}},
      {"syntax error",
       {{"scenes/main.json", "{\"objects\": [\n  {\"name\": \"A\",, }\n]}"}},
       {"scenes/main.json: parse error at line 2, column"}},
      {"duplicate key",
       {{"scenes/main.json", keeperScene(R"({"count": 1, "count": 2})")}},
       {"scenes/main.json: duplicate key 'count'"}},
      {"include climbing out",
       {{"scenes/main.json", R"({"objects": [{"include": "../x"}]})"}},
       {"scenes/main.json: include '../x' is not a plain relative name"}},
      {"include of an absolute path",
       {{"scenes/main.json", R"({"objects": [{"include": "/etc/passwd"}]})"}},
       {"scenes/main.json: include '/etc/passwd' is not a plain relative name"}},
      {"include with .. inside levels/",
       {{"scenes/main.json",
         R"({"objects": [{"name": "P", "children": [{"include": "levels/../../x.json"}]}]})"}},
       {"scenes/main.json: P: include 'levels/../../x.json' is not a plain relative name"}},
      {"include with a backslash",
       {{"scenes/main.json", R"({"objects": [{"include": "levels\\a.json"}]})"}},
       {"is not a plain relative name"}},
      {"missing include",
       {{"scenes/main.json", R"({"objects": [{"include": "levels/none.json"}]})"}},
       {"scenes/main.json: missing include 'levels/none.json': no file "}},
      {"include cycle",
       {{"scenes/main.json", R"({"objects": [{"include": "levels/a.json"}]})"},
        {"levels/a.json", R"({"objects": [{"include": "levels/b.json"}]})"},
        {"levels/b.json", R"({"objects": [{"name": "B"}, {"include": "levels/a.json"}]})"}},
       {"levels/b.json: include cycle: ", "levels/a.json -> ", "levels/b.json -> "}},
      {"error inside an included level names the level",
       {{"scenes/main.json", R"({"objects": [{"name": "A"}, {"include": "levels/a.json"}]})"},
        {"levels/a.json",
         R"({"objects": [{"name": "L", "components": [{"type": "Keeper", "fields": {"target": "Nope"}}]}]})"}},
       {"levels/a.json: L: Keeper.target: dangling reference 'Nope'"}},
      {"mesh file name climbing out",
       {{"scenes/main.json",
         R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "fields": {"mesh": "../meshes/vase"}}]}]})"}},
       {"scenes/main.json: A: MeshRenderer.mesh: names no shape and no mesh file: it may hold "
        "only"}},
      {"missing prefab",
       {{"scenes/main.json", R"({"objects": [{"prefab": "Ghost"}]})"}},
       {"scenes/main.json: Ghost: missing prefab 'Ghost': no file "}},
      {"prefab name climbing out",
       {{"scenes/main.json", R"({"objects": [{"prefab": "../scenes/main", "name": "X"}]})"}},
       {"scenes/main.json: X: prefab '../scenes/main' is not a plain relative name"}},
      {"prefab cycle",
       {{"scenes/main.json", R"({"objects": [{"prefab": "P"}]})"},
        {"prefabs/P.json", R"({"name": "P", "children": [{"prefab": "P"}]})"}},
       {"prefabs/P.json: P/P: prefab cycle: "}},
      {"prefab paths start at the prefab's root",
       {{"scenes/main.json", R"({"objects": [{"name": "A"}, {"prefab": "P"}]})"},
        {"prefabs/P.json",
         R"({"name": "P", "components": [{"type": "Keeper", "fields": {"target": "A"}}]})"}},
       {"prefabs/P.json: P: Keeper.target: dangling reference 'A' (paths in a prefab start at its "
        "root)"}},
      {"override of what the prefab lacks",
       {{"scenes/main.json",
         R"({"objects": [{"prefab": "P", "name": "Q", "overrides": {"Nope": {}, "": {"Image": {}, "Keeper": {"cuont": 1}}}}]})"},
        {"prefabs/P.json", R"({"name": "P", "components": [{"type": "Keeper"}]})"}},
       {"scenes/main.json: Q: overrides 'Nope': the prefab has no object at this path",
        "scenes/main.json: Q: overrides of the root: that object has no Image",
        "scenes/main.json: Q: overrides of the root: Keeper.cuont: unknown field"}},
      {"button bound to a missing operation",
       {{"scenes/main.json",
         buttonScene("Button", "onClick",
                     R"({"target": "A", "component": "Keeper", "method": "Fly"})")}},
       {"scenes/main.json: Ui/W: Button.onClick[0]: Keeper has no operation 'Fly'"}},
      {"button argument that does not fit",
       {{"scenes/main.json",
         buttonScene("Button", "onClick",
                     R"({"target": "A", "component": "Keeper", "method": "SetOn", "arg": true},
                        {"target": "A", "component": "Keeper", "method": "SetLevel", "arg": "two"})")}},
       {"scenes/main.json: Ui/W: Button.onClick[1]: Keeper.SetLevel takes an int argument"}},
      {"button bound to a component the target lacks",
       {{"scenes/main.json",
         buttonScene("Button", "onClick",
                     R"({"target": "Ui", "component": "Keeper", "method": "SetOn"})")}},
       {"Ui/W: Button.onClick[0]: 'Ui' has no Keeper"}},
      {"toggle passes a bool, not an int",
       {{"scenes/main.json",
         buttonScene("Toggle", "onValueChanged",
                     R"({"target": "A", "component": "Keeper", "method": "SetLevel"})")}},
       {"scenes/main.json: Ui/W: Toggle.onValueChanged[0]: Keeper.SetLevel takes an int argument"}},
      {"slider passes a float, not a bool",
       {{"scenes/main.json",
         buttonScene("Slider", "onValueChanged",
                     R"({"target": "A", "component": "Keeper", "method": "SetOn"})")}},
       {"scenes/main.json: Ui/W: Slider.onValueChanged[0]: Keeper.SetOn takes a bool argument"}},
  };
  return cases;
}

class BadSceneFileTest : public EngineTest {
 protected:
  // Without the registration even a correct scene would fail on its component types, and the cases
  // would report that instead of their own fault.
  BadSceneFileTest() { registerTestTypes(); }
};

// Runs every case in the same folder, which works because writeContent empties it on each call.
// Scene and Diagnostics are new for each case, so an error from one cannot satisfy the next.
TEST_F(BadSceneFileTest, EachProblemIsReportedWithFileObjectAndField) {
  for (const BadContent& c : badContent()) {
    SCOPED_TRACE(c.what);
    const auto dir = writeContent(c.files);
    Scene scene("main");
    Diagnostics diag;
    EXPECT_FALSE(readSceneFile(dir / "scenes/main.json", dir, scene, diag));
    // Looks for substrings, so the order of the errors does not matter and extra ones are not
    // noticed. The test that lists every error of validateContent is the one that compares the
    // full set.
    for (const std::string& e : c.errors) EXPECT_THAT(diag.joined(), HasSubstr(e));
  }
}

// The counterpart to the refused bindings, guarding against checks that are too strict. A toggle
// calling SetLevel is refused in the table because it passes a bool, yet it is accepted here with
// "arg": 1, since the fixed argument takes the place of the toggle's value. Null references and an
// empty list count as valid values.
TEST_F(BadSceneFileTest, FittingBindingsAndEmptyReferencesAreFine) {
  const auto dir = writeContent({{"scenes/main.json",
                                  R"({"objects": [
          {"name": "A", "components": [{"type": "Keeper", "fields": {"target": null, "picture": null, "spots": []}}]},
          {"name": "W", "components": [
            {"type": "Toggle", "fields": {"onValueChanged": [{"target": "A", "component": "Keeper", "method": "SetOn"},
                                                           {"target": "A", "component": "Keeper", "method": "SetLevel", "arg": 1}]}},
            {"type": "Slider", "fields": {"onValueChanged": [{"target": "A", "component": "Keeper", "method": "SetVolume"}]}}]}]})"}});
  Scene scene("main");
  Diagnostics diag;
  EXPECT_TRUE(readSceneFile(dir / "scenes/main.json", dir, scene, diag)) << diag.joined();
}

// The include name levels/out.json is a plain relative name and passes the name rule, so only
// resolving the link on disk can reveal where it leads. Its target is still under the content
// folder, at the top of it, which shows that the permitted area is narrower than the whole folder.
TEST_F(BadSceneFileTest, LinksOutOfTheContentFolderAreRefused) {
  const auto dir =
      writeContent({{"scenes/main.json", R"({"objects": [{"include": "levels/out.json"}]})"},
                    {"outside.json", R"({"objects": [{"name": "Secret"}]})"}});
  // writeContent makes only the folders its files need, and none of them is in levels, so the
  // folder has to exist before the link is created.
  std::filesystem::create_directories(dir / "levels");
  std::filesystem::create_symlink(dir / "outside.json", dir / "levels/out.json");
  Scene scene("main");
  Diagnostics diag;
  EXPECT_FALSE(readSceneFile(dir / "scenes/main.json", dir, scene, diag));
  EXPECT_THAT(diag.joined(), HasSubstr("does not resolve inside"));
  // A false result alone would not show whether the linked file had been read; this makes sure
  // none of its objects reached the scene.
  EXPECT_EQ(scene.find("Secret"), nullptr);
}

// Places one good file in each of the three content folders beside entries that must be refused
// for what they are on disk. The linked files hold well-formed content, so the error can come only
// from their location.
TEST_F(BadSceneFileTest, ValidateContentRefusesWhatTheGameWouldNotOpen) {
  const auto dir = writeContent({{"scenes/fine.json", R"({"objects": []})"},
                                 {"prefabs/Fine.json", R"({"name": "Fine"})"},
                                 {"levels/fine.json", R"({"objects": []})"},
                                 {"elsewhere/secret.json", R"({"objects": [{"name": "Secret"}]})"},
                                 {"elsewhere/prefab.json", R"({"name": "Secret"})"}});
  // This folder lies inside the content folder but outside scenes, prefabs and levels. The
  // expected list has no entry for its own files, only for the links that lead to them.
  const auto outside = dir / "elsewhere";
  namespace fs = std::filesystem;
  fs::create_symlink(outside / "secret.json", dir / "scenes/away.json");
  fs::create_symlink(outside / "prefab.json", dir / "prefabs/Away.json");
  fs::create_symlink(outside / "secret.json", dir / "levels/away.json");
  // Reading a pipe would never end: the check must not open it.
  ASSERT_EQ(::mkfifo((dir / "levels/pipe.json").c_str(), 0600), 0);
  // A directory whose name ends in .json looks like a scene in a listing and has to be told apart
  // by its type.
  fs::create_directories(dir / "scenes/folder.json");
  // validateContent names files by full path. generic_string keeps forward slashes, matching the
  // form used in the errors.
  const auto file = [&](const std::string& rel) { return (dir / rel).generic_string(); };
  // The match is exact apart from order, so an error about one of the three fine files, or a
  // second one about a bad entry, fails the test.
  EXPECT_THAT(validateContent(dir).errors(),
              ::testing::UnorderedElementsAre(
                  file("scenes/away.json") + ": does not resolve inside " + file("scenes"),
                  file("prefabs/Away.json") + ": does not resolve inside " + file("prefabs"),
                  file("levels/away.json") + ": does not resolve inside " + file("levels"),
                  file("levels/pipe.json") + ": not a regular file",
                  file("scenes/folder.json") + ": not a regular file"));
}

// Checks that shared files are not reported once per use. The level zone.json is included by
// b.json and prefab P is instanced there twice, and both also stand in folders that are validated,
// yet each error may appear just once and under the file that holds it. The file broken.json is
// included by nobody and must still be found, while readme.txt is passed over.
TEST_F(BadSceneFileTest, ValidateContentListsEveryErrorOfEveryFileOnce) {
  const auto dir = writeContent({
      {"scenes/a.json", keeperScene(R"({"cuont": 1})")},
      {"scenes/b.json",
       R"({"objects": [{"name": "A"}, {"include": "levels/zone.json"}, {"prefab": "P", "name": "P1"}, {"prefab": "P", "name": "P2"}]})"},
      {"scenes/bad name.json", R"({"objects": []})"},
      {"levels/zone.json",
       R"({"objects": [{"name": "Z", "components": [{"type": "Keeper", "fields": {"count": "x"}}]}]})"},
      {"levels/broken.json", "{\"objects\": [\n"},
      {"prefabs/P.json",
       R"({"name": "P", "components": [{"type": "Keeper", "fields": {"target": "Nope"}}]})"},
      {"prefabs/Fine.json", R"({"name": "Fine"})"},
      {"sprites/readme.txt", "not content"},
  });
  const auto file = [&](const std::string& rel) { return (dir / rel).generic_string(); };
  const Diagnostics result = validateContent(dir);
  EXPECT_THAT(
      result.errors(),
      ::testing::UnorderedElementsAre(
          file("scenes/a.json") + ": A: Keeper.cuont: unknown field",
          file("levels/zone.json") + ": Z: Keeper.count: expected int, found string",
          file("prefabs/P.json") +
              ": P: Keeper.target: dangling reference 'Nope' (paths in a prefab start at its root)",
          HasSubstr(file("scenes/bad name.json") + ": content cannot name this file"),
          HasSubstr(file("levels/broken.json") + ": parse error at line 2")));
}

// Keeps the fixture files honest: the tests that load them assume they have no errors. Comparing
// the joined text with an empty string prints the errors themselves on failure.
TEST_F(BadSceneFileTest, FixtureContentValidatesClean) {
  EXPECT_EQ(validateContent(fixtures()).joined(), "");
}

}  // namespace
}  // namespace hs::testing
