// The hearthside executable as a user or a bot starts it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/settings/settings_store.h"

namespace hs::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using json = nlohmann::json;

// The code stays -1 when the pipes cannot be made or the child dies from a signal, so neither can
// pass for an exit status of 0 or 1.
struct Outcome {
  int code = -1;
  std::string out, err;
};

// Starts hearthside with `args`, writes `input` to its standard input through a pipe, closes
// it, and collects both outputs until it exits.
Outcome runApp(const std::vector<std::string>& args, const std::string& input = "",
               const std::vector<std::pair<std::string, std::string>>& env = {}) {
  // In each pair, index 0 is the read end and index 1 the write end.
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    // The originals must go once they are duplicated: a child still holding in[1] would keep its
    // own standard input open and never see it end.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    // Set after the fork, so the variables reach the child and leave the test process as it was.
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(HEARTHSIDE_BINARY)};
    // The pointers borrow from args, which stays alive in the child until execv replaces it.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(HEARTHSIDE_BINARY, argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output copied from
    // the test process.
    _exit(127);
  }
  // The parent drops the ends it does not use; with a write end of out or err still open here,
  // read would never report the end of the child's output.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Requests are small: the pipe holds them all before the game reads any.
  if (!input.empty() && write(in[1], input.data(), input.size()) != ssize_t(input.size()))
    ADD_FAILURE();
  // Closing the write end is what gives the child end of input, which matters for requests that
  // hold no quit.
  close(in[1]);
  Outcome run;
  // Both outputs are watched together. Reading one to its end first could deadlock, with the child
  // blocked on a full pipe nobody is emptying.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = 2;
  // The 60 s limit is for one silent stretch, not for the whole run, because each poll starts it
  // again.
  while (open > 0 && poll(fds, 2, 60000) > 0) {
    for (int i = 0; i < 2; ++i) {
      // A hang-up counts as readable too: once the data is used up, read returns 0 and the branch
      // below retires the pipe.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, size_t(n));
      } else {
        close(fds[i].fd);
        // poll skips negative descriptors, so the finished pipe stays in the array without waking
        // the loop again.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A closing newline adds no empty entry, and a last line without one still counts: "a\nb\n" and
// "a\nb" both give two lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

class AppTest : public ::testing::Test {
 protected:
  // Process id and test name keep concurrent runs apart. The folder is only cleared, not created,
  // so a test can tell whether the program made it.
  AppTest() {
    dataDir = fs::temp_directory_path() /
              ("hearthside-app-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dataDir);
  }
  ~AppTest() override { fs::remove_all(dataDir); }

  const std::string good = APP_FIXTURES "/content";
  const std::string bad = APP_FIXTURES "/bad_content";
  fs::path dataDir;
};

TEST_F(AppTest, DriverSpeaksJsonLinesOnlyAndKeepsWhatItSaved) {
  // Nine requests go in. The third is malformed and still gets a reply, while the ninth follows
  // quit and gets none, which leaves eight.
  const std::string requests =
      "{\"cmd\":\"scene\"}\n"
      "{\"cmd\":\"prefs\",\"op\":\"get\",\"key\":\"Level\",\"type\":\"int\"}\n"
      "not json\n"
      "{\"cmd\":\"step\",\"frames\":5}\n"
      "{\"cmd\":\"click\",\"path\":\"Menu/Play\"}\n"
      "{\"cmd\":\"get\",\"path\":\"Menu/Options\"}\n"
      "{\"cmd\":\"prefs\",\"op\":\"set\",\"key\":\"Coins\",\"type\":\"int\",\"value\":250}\n"
      "{\"cmd\":\"quit\"}\n"
      "{\"cmd\":\"step\",\"frames\":1}\n";
  // The content folder comes from the environment here instead of --content-dir, and --level 2 is
  // what the second request reads back as the Level setting.
  const Outcome run =
      runApp({"--headless", "--drive", "--level", "2", "--data-dir", dataDir.string()}, requests,
             {{"HEARTHSIDE_CONTENT", good}});
  EXPECT_EQ(run.code, 0) << run.err;
  const auto replies = lines(run.out);
  ASSERT_EQ(replies.size(), 8u) << run.out << run.err;  // nothing after quit, nothing but replies
  std::vector<json> r;
  for (const std::string& line : replies) r.push_back(json::parse(line));
  EXPECT_EQ(r[0], (json{{"ok", true}, {"scene", "Splash"}}));
  EXPECT_EQ(r[1]["value"], 2);
  EXPECT_EQ(r[2]["ok"], false);
  EXPECT_EQ(r[3]["frame"], 5);
  EXPECT_EQ(r[4]["ok"], true);
  EXPECT_EQ(r[5]["activeInHierarchy"], false);
  EXPECT_EQ(r[6]["value"], 250);
  EXPECT_EQ(r[7], (json{{"ok", true}}));
  EXPECT_THAT(run.err, HasSubstr("scene loaded: Splash"));  // the log went to standard error

  // The store is opened after the process has ended, so these values were really written to disk.
  auto store = SettingsStore::openFile(dataDir / "settings.db");
  EXPECT_EQ(store->getInt("Coins"), 250);
  EXPECT_EQ(store->getInt("Level"), 2);
}

TEST_F(AppTest, EndOfInputEndsTheDriverAndSettingsLiveInTheDataHome) {
  // The single request has neither a final newline nor a quit after it: it must still be answered,
  // and the end of input must count as a clean exit.
  const Outcome run = runApp({"--headless", "--drive", "--content-dir", good},
                             "{\"cmd\":\"prefs\",\"op\":\"set\",\"key\":\"Name\",\"type\":"
                             "\"string\",\"value\":\"Ann\"}",
                             {{"XDG_DATA_HOME", dataDir.string()}});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(lines(run.out).size(), 1u) << run.out;
  EXPECT_EQ(SettingsStore::openFile(dataDir / "hearthside" / "settings.db")->getString("Name"),
            "Ann");
}

TEST_F(AppTest, HeadlessRunsPrintNotableMomentsAndFailOnBrokenScenes) {
  // Standard output is compared whole but standard error only by substring, so an empty err
  // accepts whatever was logged.
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out, err;
  };
  // The second case leaves out --headless: the run still exits with 0 and mentions the absent
  // window backend on standard error.
  const std::vector<Case> cases = {
      {{"--headless", "--frames", "3", "--content-dir", good},
       0,
       "[   0.00s] scene loaded: Splash\n",
       ""},
      {{"--seconds", "0.1", "--content-dir", good},
       0,
       "[   0.00s] scene loaded: Splash\n",
       "no window backend"},
      {{"--headless", "--content-dir", good, "--scene", "Nowhere"},
       1,
       "",
       "scene 'Nowhere' cannot be loaded"},
      {{"--headless", "--content-dir", bad, "--scene", "Broken"}, 1, "", "fontSize"},
      {{"--headless", "--content-dir", dataDir.string() + "/none"}, 1, "", "no content folder"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // Every case gets the test's own data folder, so none of them opens the settings of whoever
    // runs the tests.
    args.insert(args.end(), {"--data-dir", dataDir.string()});
    const Outcome run = runApp(args);
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(run.code, c.code) << what << run.err;
    EXPECT_EQ(run.out, c.out) << what;
    EXPECT_THAT(run.err, HasSubstr(c.err)) << what;
  }
}

TEST_F(AppTest, RunLengthsAndLevelsOutOfRangeAreRefusedBeforeAnyFrame) {
  // 4294967296 is 2^32, which cut down to 32 bits would turn into level 0 and be accepted; the
  // check has to come before any narrowing.
  const std::vector<std::vector<std::string>> cases = {
      {"--seconds", "nan"},      {"--seconds", "1e300"},      {"--seconds", "inf"},
      {"--seconds", "-1"},       {"--frames", "99999999999"}, {"--level", "-1"},
      {"--level", "4294967296"},
  };
  for (const auto& args : cases) {
    std::vector<std::string> full = {"--headless", "--content-dir", good, "--data-dir",
                                     dataDir.string()};
    full.insert(full.end(), args.begin(), args.end());
    const Outcome run = runApp(full);
    const std::string what = ::testing::PrintToString(args);
    EXPECT_NE(run.code, 0) << what;
    EXPECT_EQ(run.out, "") << what;
    // The front of each case is the option's name, so the message must say which option was
    // refused.
    EXPECT_THAT(run.err, HasSubstr(args.front())) << what;
  }
}

TEST_F(AppTest, ValidateExitCodeSaysWhetherContentIsSound) {
  const Outcome ok = runApp({"--validate", "--content-dir", good});
  EXPECT_EQ(ok.code, 0) << ok.err;
  EXPECT_EQ(ok.err, "");
  EXPECT_THAT(ok.out, HasSubstr("content is valid"));

  const Outcome broken = runApp({"--validate", "--content-dir", bad});
  EXPECT_EQ(broken.code, 1);
  const auto errors = lines(broken.err);
  // At least three, because the fixture holds the three kinds of mistake checked below; more lines
  // are allowed.
  EXPECT_GE(errors.size(), 3u) << broken.err;
  EXPECT_THAT(broken.err, HasSubstr("colour"));                  // unknown field
  EXPECT_THAT(broken.err, HasSubstr("fontSize: expected int"));  // wrong type
  EXPECT_THAT(broken.err, HasSubstr("dangling reference 'Menu/Nowhere'"));
  EXPECT_THAT(broken.out, HasSubstr("errors in content"));
  // Details go to standard error, one summary line to standard output.
  EXPECT_EQ(lines(broken.out).size(), 1u);
}

TEST_F(AppTest, BotPrintsALinePerLevelAndLeavesTheSavedGameAlone) {
  // Both variables point at a folder that does not exist yet, so a save through either of them
  // would create it and fail the check below.
  const std::vector<std::pair<std::string, std::string>> home = {
      {"HOME", dataDir.string()}, {"XDG_DATA_HOME", dataDir.string()}};
  // The garden evening can be played to its end today.
  const Outcome played = runApp({"--bot", "--level", "5"}, "", home);
  EXPECT_EQ(played.code, 0) << played.out << played.err;
  const auto report = lines(played.out);
  ASSERT_EQ(report.size(), 2u) << played.out;
  EXPECT_THAT(report[0], ::testing::MatchesRegex("level 5: finished in [0-9]+ s of play "
                                                 "\\([0-9]+ ms\\)"));
  EXPECT_THAT(report[1],
              ::testing::MatchesRegex("played 1 level, [0-9]+ s of play in "
                                      "[0-9.]+ s: [0-9]+x real time \\([0-9]+x without loading "
                                      "the scenes\\)"));
  EXPECT_FALSE(fs::exists(dataDir)) << "the bot played from a saved state of its own";

  // Content without a game scene: stuck, on one line, and the exit code says so.
  const Outcome stuck = runApp({"--bot", "--content-dir", good}, "", home);
  EXPECT_EQ(stuck.code, 1);
  const auto stuckReport = lines(stuck.out);
  ASSERT_EQ(stuckReport.size(), 2u) << stuck.out;
  EXPECT_THAT(stuckReport[0], HasSubstr("level 0: stuck at loading MainScene: "));

  // A level the game does not have is not played as its last level instead.
  const Outcome missing = runApp({"--bot", "--level", "99"}, "", home);
  EXPECT_EQ(missing.code, 1);
  // The expected text stops before the last zone number, so adding levels does not break the test.
  EXPECT_THAT(missing.out, HasSubstr("level 99: stuck at the start of the level: the game has "
                                     "level zones 0 to "));
}

}  // namespace
}  // namespace hs::testing
