/*
 * Checks that the settings store keeps typed values, gives fallbacks for what it can't read, and
 * survives bad files, refused writes and a killed writer. The early tests use a store in memory;
 * the later ones share a fixture that opens a file in a temporary folder and collects the problems
 * reported to its handler. Those tests often compare the exact number of problems, so an extra or
 * missing report fails them. To prove that a value reached the file, a store is closed before the
 * same path is opened again. Two tests fork a child and judge it by its exit code or by what it
 * sent through a pipe.
 */
#include "platform/settings/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace hs {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A fresh directory per test, so tests may run side by side.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "hs-settings-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs the string's own buffer,
    // and path_ is taken only afterwards.
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file when
  // this returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void execSql(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  // A fatal assertion leaves only this helper; the calling test goes on.
  ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Keys chosen to trip up SQL built from text, LIKE matching and C-string truncation ("k\0ey"
// would land on "k").
const std::vector<std::string> kOddKeys = {
    "", "k", "k\0ey"s, "key with spaces", "'; DROP TABLE settings; --", "%", "_", "ключ 🔑"};

const std::vector<std::pair<std::string, int>> kInts = {
    {"int.zero", 0}, {"int.negative", -1}, {"int.min", INT_MIN}, {"int.max", INT_MAX}};

// These are compared exactly after the round trip. NaN is written apart because it never equals
// itself.
const std::vector<std::pair<std::string, float>> kFloats = {
    {"float.tenth", 0.1f},
    {"float.max", FLT_MAX},
    {"float.lowest", -FLT_MAX},
    {"float.denormal", std::numeric_limits<float>::denorm_min()},
    {"float.inf", std::numeric_limits<float>::infinity()},
    {"float.negInf", -std::numeric_limits<float>::infinity()}};

const std::vector<std::pair<std::string, std::string>> kStrings = {
    {"string.empty", ""},
    {"string.quotes", "it's \"quoted\"; DROP TABLE settings; --"},
    {"string.unicode", "h\u00e9llo \u4e16\u754c \U0001F525"},
    {"string.nul", "a\0b"s},
    {"string.long", std::string(100000, 'x')}};

void writeAll(SettingsStore& store) {
  // Each key gets its own number: "k" is 101 and "k\0ey" is 102, so a key cut at the NUL would
  // make "k" read 102.
  for (size_t i = 0; i < kOddKeys.size(); ++i) store.setInt(kOddKeys[i], int(i) + 100);
  for (const auto& [key, value] : kInts) store.setInt(key, value);
  for (const auto& [key, value] : kFloats) store.setFloat(key, value);
  for (const auto& [key, value] : kStrings) store.setString(key, value);
  store.setFloat("float.nan", std::numeric_limits<float>::quiet_NaN());
  store.setString("string.nullView", std::string_view{});
}

void expectAll(const SettingsStore& store) {
  for (size_t i = 0; i < kOddKeys.size(); ++i) {
    EXPECT_EQ(store.getInt(kOddKeys[i], -1), int(i) + 100) << "key \"" << kOddKeys[i] << '"';
  }
  // The fallback 7 equals none of the stored values, so a missing key can't pass for a stored one.
  for (const auto& [key, value] : kInts) EXPECT_EQ(store.getInt(key, 7), value) << key;
  for (const auto& [key, value] : kFloats) EXPECT_EQ(store.getFloat(key, 7.f), value) << key;
  for (const auto& [key, value] : kStrings) EXPECT_EQ(store.getString(key, "7"), value) << key;
  EXPECT_TRUE(std::isnan(store.getFloat("float.nan", 7.f)));
  // A view with a null pointer is stored as an empty string, not treated as absent, or the
  // fallback "7" would come back.
  EXPECT_EQ(store.getString("string.nullView", "7"), "");
}

TEST(SettingsStore, ValuesOfEachTypeRoundTrip) {
  auto store = SettingsStore::openInMemory();
  writeAll(*store);
  expectAll(*store);
}

TEST(SettingsStore, AbsentKeysReadAsTheirFallback) {
  auto store = SettingsStore::openInMemory();
  store->setInt("present", 1);

  EXPECT_EQ(store->getInt("absent", 42), 42);
  EXPECT_EQ(store->getFloat("absent", 2.5f), 2.5f);
  EXPECT_EQ(store->getString("absent", "fallback"), "fallback");
  EXPECT_EQ(store->getInt("absent"), 0);
  EXPECT_EQ(store->getFloat("absent"), 0.f);
  EXPECT_EQ(store->getString("absent"), "");
  EXPECT_FALSE(store->hasKey("absent"));
  EXPECT_FALSE(store->hasKey(""));
  EXPECT_TRUE(store->hasKey("present"));

  store->setString("", "empty keys are keys");
  // A default view finds the key written as "", so a null pointer and an empty string name the
  // same key.
  EXPECT_TRUE(store->hasKey(std::string_view{}));
}

enum class Type { Int, Float, String };

// Writes a value derived from `n` with the setter for `type`.
void setAs(SettingsStore& store, Type type, std::string_view key, int n) {
  switch (type) {
    case Type::Int:
      store.setInt(key, n);
      break;
    case Type::Float:
      // The half keeps floats apart from the integers, and values such as 1.5 are exact in binary.
      store.setFloat(key, float(n) + 0.5f);
      break;
    case Type::String:
      store.setString(key, std::to_string(n));
      break;
  }
}

// Only the getter for `type` sees the value written by setAs; the others give their fallback.
void expectHoldsOnly(const SettingsStore& store, Type type, std::string_view key, int n) {
  EXPECT_TRUE(store.hasKey(key));
  EXPECT_EQ(store.getInt(key, -9), type == Type::Int ? n : -9);
  EXPECT_EQ(store.getFloat(key, -9.f), type == Type::Float ? float(n) + 0.5f : -9.f);
  EXPECT_EQ(store.getString(key, "none"), type == Type::String ? std::to_string(n) : "none");
}

TEST(SettingsStore, AKeyHoldsTheLastValueWrittenAndOnlyItsType) {
  auto store = SettingsStore::openInMemory();
  // All nine pairs share one key, so each pair's first write also replaces what the previous pair
  // left.
  for (Type first : {Type::Int, Type::Float, Type::String}) {
    for (Type second : {Type::Int, Type::Float, Type::String}) {
      SCOPED_TRACE(testing::Message() << "from " << int(first) << " to " << int(second));
      setAs(*store, first, "key", 1);
      expectHoldsOnly(*store, first, "key", 1);
      setAs(*store, second, "key", 2);
      expectHoldsOnly(*store, second, "key", 2);
    }
  }
}

TEST(SettingsStore, WithoutAHandlerProblemsGoToTheGameLog) {
  TempDir dir;
  fs::path path = dir.path() / "settings.db";
  writeBytes(path, "not a database");
  Log::setEcho(false);
  // Clears earlier lines, so the match below can only come from this open.
  Log::drain();

  auto store = SettingsStore::openFile(path);

  EXPECT_TRUE(Log::contains(path.string()));
  Log::drain();
  Log::setEcho(true);
}

class SettingsFile : public testing::Test {
 protected:
  std::unique_ptr<SettingsStore> open() {
    // The handler holds a pointer to the fixture, so a store must not outlive the test.
    return SettingsStore::openFile(path, [this](const std::string& m) { problems.push_back(m); });
  }
  // Files moved aside, by name.
  std::set<fs::path> asides() const {
    std::set<fs::path> found;
    // Looks beside the current path, so it follows a test that points path elsewhere.
    for (const auto& entry : fs::directory_iterator(path.parent_path())) {
      if (entry.path().filename().string().starts_with("settings.db.corrupt-")) {
        found.insert(entry.path());
      }
    }
    return found;
  }
  // The store at `path` is a working file: what it is given survives a reopen.
  void expectFreshAndKept() {
    auto store = open();
    // One of the bad files holds a "Volume" row of its own, so this also catches a store that took
    // over old data.
    EXPECT_FALSE(store->hasKey("Volume"));
    store->setInt("Volume", 7);
    // Closes the first store, so the 7 read next must come from the file.
    store.reset();
    size_t before = problems.size();
    EXPECT_EQ(open()->getInt("Volume"), 7);
    EXPECT_EQ(problems.size(), before);
  }

  // Must stay ahead of path, whose initializer uses it.
  TempDir dir;
  fs::path path = dir.path() / "settings.db";
  std::vector<std::string> problems;
};

TEST_F(SettingsFile, ValuesPersistAcrossReopenInNewFolders) {
  path = dir.path() / "profile" / "options" / "settings.db";
  // The temporary store is destroyed at the end of this statement, so the file is closed before
  // the next open.
  writeAll(*open());
  auto store = open();
  expectAll(*store);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_TRUE(asides().empty());
}

// Files that are not a usable settings database, each built at `path`.
struct BadFile {
  const char* name;
  void (*make)(const fs::path& path);
};

const BadFile kBadFiles[] = {
    {"random bytes",
     [](const fs::path& path) {
       // A fixed seed gives the same bytes on every run.
       std::mt19937 random(1234);
       std::string bytes(8192, '\0');
       for (char& c : bytes) c = char(random());
       writeBytes(path, bytes);
     }},
    {"text file", [](const fs::path& path) { writeBytes(path, "volume=10\nmusic=on\n"); }},
    {"database of something else",
     [](const fs::path& path) { execSql(path, "CREATE TABLE scores(name TEXT, points INTEGER)"); }},
    {"settings table of another shape",
     [](const fs::path& path) {
       execSql(path,
               "CREATE TABLE settings(key TEXT PRIMARY KEY, value); INSERT INTO settings "
               "VALUES('Volume', 3)");
     }},
    {"settings file with a damaged page",
     [](const fs::path& path) {
       {
         // The inner scope closes the store before the file is read; SQLite then folds the
         // write-ahead log into the main file.
         auto store = SettingsStore::openFile(path);
         // 300 values of 100 bytes come to 30000 bytes, enough to pass the size check of 12288
         // below.
         for (int i = 0; i < 300; ++i) store->setString(std::to_string(i), std::string(100, 'v'));
       }
       std::string bytes = readBytes(path);
       ASSERT_GT(bytes.size(), 3u * 4096);
       // Only bytes 4096 to 4159 change. The start of the file stays intact, so the damage is not
       // visible from its header.
       std::fill(bytes.begin() + 4096, bytes.begin() + 4096 + 64, '\xA5');
       writeBytes(path, bytes);
     }},
};

TEST_F(SettingsFile, AnUnusableFileIsMovedAsideIntactAndAFreshStoreStarts) {
  const std::regex asideName(R"(settings\.db\.corrupt-\d{8}-\d{6})");
  for (const BadFile& bad : kBadFiles) {
    SCOPED_TRACE(bad.name);
    // A new folder for each case, so exactly one moved file is expected every time.
    TempDir caseDir;
    path = caseDir.path() / "settings.db";
    problems.clear();
    bad.make(path);
    // Taken before the store opens, to compare with the moved file byte for byte.
    const std::string original = readBytes(path);

    expectFreshAndKept();

    std::set<fs::path> moved = asides();
    ASSERT_EQ(moved.size(), 1u);
    const fs::path aside = *moved.begin();
    EXPECT_TRUE(std::regex_match(aside.filename().string(), asideName)) << aside;
    EXPECT_EQ(readBytes(aside), original);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(path.string()), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(aside.string()), std::string::npos) << problems[0];
  }
}

TEST_F(SettingsFile, AnotherBadFileNeverOverwritesAnEarlierAside) {
  // Done quickly enough, these share a timestamp and must be told apart by a counter.
  const std::regex asideName(R"(settings\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
  // The three contents differ, so an overwritten aside would leave this set larger than the one
  // read back.
  std::set<std::string> written;
  for (int i = 0; i < 3; ++i) {
    written.insert("garbage " + std::to_string(i));
    writeBytes(path, "garbage " + std::to_string(i));
    // Opens and closes at once, leaving a fresh store at path that the next round overwrites with
    // garbage.
    open();
  }
  std::set<std::string> kept;
  for (const fs::path& aside : asides()) {
    EXPECT_TRUE(std::regex_match(aside.filename().string(), asideName)) << aside;
    kept.insert(readBytes(aside));
  }
  EXPECT_EQ(kept, written);
  EXPECT_EQ(problems.size(), 3u);
}

TEST_F(SettingsFile, AFolderInThePlaceOfTheFileIsMovedAside) {
  fs::create_directory(path);
  writeBytes(path / "keep.txt", "mine");

  expectFreshAndKept();

  std::set<fs::path> moved = asides();
  ASSERT_EQ(moved.size(), 1u);
  // The folder is moved with its contents, not emptied or replaced.
  EXPECT_EQ(readBytes(*moved.begin() / "keep.txt"), "mine");
  EXPECT_EQ(problems.size(), 1u);
}

TEST_F(SettingsFile, ErrorsAfterOpeningAreReportedAndReadAsTheFallback) {
  auto store = open();
  store->setInt("Coins", 5);
  // Done through a second connection while the store is open, so the store meets the loss on its
  // next call.
  execSql(path, "DROP TABLE settings");

  EXPECT_EQ(store->getInt("Coins", 9), 9);
  EXPECT_EQ(store->getString("Coins", "none"), "none");
  EXPECT_FALSE(store->hasKey("Coins"));
  store->setInt("Coins", 6);
  // Two reads, hasKey and one write: each failing call reports once and names its key.
  ASSERT_EQ(problems.size(), 4u);
  for (const std::string& problem : problems) {
    EXPECT_NE(problem.find("Coins"), std::string::npos) << problem;
  }
}

// Files may grow no further than they are now while it lives: the disk is full.
class FullDisk {
 public:
  FullDisk(const std::vector<fs::path>& files) {
    getrlimit(RLIMIT_FSIZE, &before_);
    // Only the soft limit is lowered; the hard limit stays, so an ordinary process may raise the
    // soft one again.
    rlimit full = before_;
    full.rlim_cur = 0;
    for (const fs::path& f : files)
      full.rlim_cur = std::max<rlim_t>(full.rlim_cur, fs::file_size(f));
    // By default this signal ends the process. Ignored, it lets the write fail with an error that
    // the store can report, so this comes before the limit is set.
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &full);
  }
  ~FullDisk() {
    // The limit is lifted before the signal gets its default action back, so no write can meet
    // both.
    setrlimit(RLIMIT_FSIZE, &before_);
    signal(SIGXFSZ, SIG_DFL);
  }

 private:
  rlimit before_{};
};

TEST_F(SettingsFile, AWriteTheDiskRefusesIsReportedAndHoldsUntilTheDiskTakesWritesAgain) {
  auto store = open();
  // Besides saving a value to compare with later, this first write makes the log file exist, which
  // FullDisk needs to measure.
  ASSERT_TRUE(store->setInt("Level", 2));
  {
    FullDisk full({path, fs::path(path.string() + "-wal")});
    for (int coins = 1; coins <= 50; ++coins) EXPECT_FALSE(store->setInt("Coins", coins));
    EXPECT_FALSE(store->setString("Name", "Mum"));
    EXPECT_FALSE(store->setFloat("MusicVoulme", std::nanf("")));
    // Refused values are held in memory, and the last of the 50 wins.
    EXPECT_EQ(store->getInt("Coins"), 50);
    EXPECT_EQ(store->getString("Name"), "Mum");
    EXPECT_TRUE(std::isnan(store->getFloat("MusicVoulme", 1.f)));
    // Held values obey the same type rule as saved ones.
    EXPECT_EQ(store->getString("Coins", "not a string"), "not a string");
    EXPECT_TRUE(store->hasKey("Name"));
    EXPECT_EQ(store->getInt("Level"), 2);
    EXPECT_NE(store->lastProblem().find("\"MusicVoulme\""), std::string::npos)
        << store->lastProblem();
    EXPECT_NE(problems.back().find("this session only"), std::string::npos) << problems.back();
    EXPECT_FALSE(store->flush());
  }
  // One report for each refused call: 50 for Coins, one each for the string and the float, and one
  // for flush.
  ASSERT_EQ(problems.size(), 53u);

  // Room again: the next write carries what was held with it.
  EXPECT_TRUE(store->setInt("Level", 3));
  EXPECT_TRUE(store->flush());
  // A write that succeeds clears the last problem.
  EXPECT_EQ(store->lastProblem(), "");
  store.reset();
  auto reopened = open();
  EXPECT_EQ(reopened->getInt("Coins"), 50);
  EXPECT_EQ(reopened->getString("Name"), "Mum");
  EXPECT_TRUE(std::isnan(reopened->getFloat("MusicVoulme", 1.f)));
  EXPECT_EQ(reopened->getInt("Level"), 3);
  // Still 53, so neither the recovery nor the reopening reported anything.
  EXPECT_EQ(problems.size(), 53u);
}

// The checks of a child process that may not write the settings folder, as a user without
// rights there would be (the superuser is given none for the purpose); its exit code says
// which check failed.
int readOnlyVisit(const fs::path& path) {
  // The group goes first, because without superuser rights the process could no longer change it.
  // Code 10 tells the parent to skip the test.
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
  std::vector<std::string> seen;
  auto store = SettingsStore::openFile(path, [&](const std::string& m) { seen.push_back(m); });
  if (store->getInt("Level") != 3 || store->getString("Name") != "Mum") return 1;
  // Opening reports once that the file is read as it is; the reads before this line add nothing.
  if (seen.size() != 1 || seen[0].find("read as it is") == std::string::npos) return 2;
  if (store->setInt("Level", 4)) return 3;
  // The refused value still reads back for the rest of the session.
  if (store->getInt("Level") != 4 || store->lastProblem().empty()) return 4;
  if (seen.size() != 2) return 5;
  return 0;
}

TEST_F(SettingsFile, AReadOnlyFolderStillReadsWhatIsSavedAndSaysWritesAreNotKept) {
  {
    auto store = open();
    store->setInt("Level", 3);
    store->setString("Name", "Mum");
  }
  // The file stays in write-ahead mode, whose index file a read-only folder cannot take.
  const std::string saved = readBytes(path);
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The folder keeps its execute bits, without which the file inside couldn't be reached.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  // Rights given up with setuid can't be regained, so the visit runs in a child and the parent
  // keeps its own.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit runs no destructors, so the child doesn't delete the folder that the parent still uses.
  if (child == 0) _exit(readOnlyVisit(path));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Restored before the checks that may leave the test early, so that TempDir can remove the
  // folder.
  fs::permissions(dir.path(), fs::perms::owner_all);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 10) GTEST_SKIP() << "cannot drop rights here";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the read-only visit failed check " << WEXITSTATUS(status);
  // The same bytes at the same path: a file that merely can't be written is not treated as
  // corrupt.
  EXPECT_EQ(readBytes(path), saved);
  EXPECT_TRUE(asides().empty());
}

TEST_F(SettingsFile, WithNoFileToBeHadWritesSayTheyAreNotKept) {
  // A plain file takes the folder's name, so the folder can't be created and no database can be
  // opened.
  writeBytes(dir.path() / "profile", "a file where the folder should be");
  path = dir.path() / "profile" / "settings.db";
  auto store = open();
  EXPECT_FALSE(store->setInt("Level", 5));
  EXPECT_EQ(store->getInt("Level"), 5);
  EXPECT_NE(store->lastProblem().find("not be kept"), std::string::npos) << store->lastProblem();
  // The failed open and the refused write together add up to one report.
  EXPECT_EQ(problems.size(), 1u);
  // Here memory is what the caller asked for, so the write counts as done.
  EXPECT_TRUE(SettingsStore::openInMemory()->setInt("Level", 5)) << "a store meant to be in memory";
}

TEST_F(SettingsFile, AKilledWriterLosesNoAcknowledgedWrite) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    execl(KILL_WRITER_PATH, KILL_WRITER_PATH, path.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails; the child then exits without a signal, which the check on its
    // status catches.
    _exit(127);
  }
  // While the parent held this end open, the pipe would never reach end of file and the second
  // read loop would hang.
  close(fds[1]);
  FILE* acks = fdopen(fds[0], "r");
  ASSERT_NE(acks, nullptr);

  int last = 0;
  int seen = 0;
  auto readAck = [&] {
    int value = 0;
    if (std::fscanf(acks, "%d", &value) != 1) return false;
    // The writer counts up by one, so a gap means that a line was lost.
    EXPECT_EQ(value, last + 1);
    last = value;
    ++seen;
    return true;
  };
  while (seen < 200 && readAck()) {
  }
  kill(child, SIGKILL);
  // Numbers already in the pipe when the writer died were acknowledged too, so they are read up to
  // end of file before last is trusted.
  while (readAck()) {
  }
  std::fclose(acks);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the writer stopped by itself after " << seen << " writes";
  ASSERT_GE(seen, 200);

  int coins = open()->getInt("Coins", -1);
  EXPECT_GE(coins, last);
  // The writer stores first and prints afterwards. Killed between the two, with 250 as the last
  // number printed, it leaves 251 in the file; both are accepted, but 249 would be a lost write.
  EXPECT_LE(coins, last + 1);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
}  // namespace hs
