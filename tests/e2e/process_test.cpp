// The hearthside executable on the game's own content, as a player or a bot starts it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/settings/settings_store.h"

namespace hs::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Each test forks and executes the real binary with a private data directory, then judges it from
// outside by exit code, captured standard output and standard error, and the files it leaves
// behind. The fixture creates that directory before the test body and deletes it afterwards. A
// test may plant files there before calling run(), which blocks until the child has ended and
// returns its results as one value.
struct Outcome {
  int code = -1;
  std::string out, err;
};

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProcessTest : public ::testing::Test {
 protected:
  ProcessTest() {
    // Process id and test name together keep tests running in parallel out of each other's
    // directories. A reused pid could find leftovers, hence the removal before creation.
    dataDir = fs::temp_directory_path() /
              ("hearthside-e2e-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
  }
  ~ProcessTest() override { fs::remove_all(dataDir); }

  // Runs hearthside headless on the game's content with `args`, its saved settings in dataDir
  // and its outputs in files beside them.
  Outcome run(std::vector<std::string> args) {
    args.insert(args.end(), {"--headless", "--content-dir", HEARTHSIDE_CONTENT_DIR, "--scene",
                             "MainScene", "--data-dir", dataDir.string()});
    const fs::path out = dataDir / "stdout.txt", err = dataDir / "stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
      // O_TRUNC makes a second run() in one test replace the earlier output. Plain files also
      // cannot fill up and block the child, as an undrained pipe would.
      const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int nullFd = open("/dev/null", O_RDONLY);
      // The child leaves through _exit, so it neither flushes stdio buffers copied from the parent
      // nor runs the test program's exit handlers. Code 126 means redirection failed, 127 that
      // execv did.
      if (outFd < 0 || errFd < 0 || nullFd < 0) _exit(126);
      dup2(nullFd, STDIN_FILENO);
      dup2(outFd, STDOUT_FILENO);
      dup2(errFd, STDERR_FILENO);
      std::vector<char*> argv{const_cast<char*>(HEARTHSIDE_BINARY)};
      // The pointers refer to the strings in args, which must stay alive and unchanged until
      // execv; the list must end in a null pointer.
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(HEARTHSIDE_BINARY, argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit status and is reported as -1, so it fails a check for
    // 0.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(out), readAll(err)};
  }

  fs::path dataDir;
};

TEST_F(ProcessTest, HeadlessRunPrintsTheMomentsOfPlayOnly) {
  const Outcome r = run({"--level", "0", "--seconds", "10"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("] scene loaded: MainScene\n"));
  EXPECT_THAT(r.out, HasSubstr("] level 0 started\n"));
  EXPECT_THAT(r.out, HasSubstr("] level 0: instructions shown\n"));
  std::istringstream lines(r.out);
  // A line such as "[  3.25s] level 0 started" matches; one without the bracketed time, or with
  // nothing after it, fails.
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(\[ *\d+\.\d\ds\] .+)"))) << line;
  EXPECT_THAT(r.err, Not(HasSubstr("[error]")));
}

TEST_F(ProcessTest, CorruptSettingsAreMovedAsideAndPlayStartsFresh) {
  const fs::path settings = dataDir / "settings.db";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // child starts.
  std::ofstream(settings) << "Level=7 -- not a settings database";
  const Outcome r = run({"--frames", "120"});
  EXPECT_EQ(r.code, 0) << r.err;

  std::vector<fs::path> aside;
  for (const auto& entry : fs::directory_iterator(dataDir))
    if (entry.path().filename().string().starts_with("settings.db.corrupt-"))
      aside.push_back(entry.path());
  ASSERT_EQ(aside.size(), 1u) << r.err;
  EXPECT_EQ(readAll(aside[0]), "Level=7 -- not a settings database");
  EXPECT_THAT(r.err, HasSubstr(aside[0].filename().string()));
  EXPECT_THAT(r.err, Not(HasSubstr("[error]")));

  EXPECT_THAT(r.out, HasSubstr("level 0 started"));
  // Opened after the run, the store at the original path must not have picked up a level from the
  // junk text.
  EXPECT_FALSE(SettingsStore::openFile(settings)->hasKey("Level"));
}

}  // namespace
}  // namespace hs::testing
