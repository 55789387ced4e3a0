#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace hs {

// The player's saved settings: integers, floats and strings by key. Absent keys read as the
// given default. A key holds one value of one type: setting it with another type replaces the
// value, and reading it with a getter of another type gives the default.
//
// Every write is committed before the setter returns (SQLite, WAL, synchronous=FULL), so a
// process that is killed loses nothing it wrote. Errors never throw: they are reported through
// the problem callback given at open (the game log when none is given). A setter says whether
// the value reached the disk; when it did not (a full disk, a read-only file) the value still
// holds for the rest of the session, reads give it, and it is saved with the next write that
// succeeds. A failed read returns the default. Safe to use from several threads.
//
// Floats are kept as doubles on disk: NaN reads back as NaN, and -0 reads back as 0.
class SettingsStore {
 public:
  using ProblemHandler = std::function<void(const std::string&)>;

  // A store that lives only as long as the object; nothing reaches the disk.
  static std::unique_ptr<SettingsStore> openInMemory();

  // Opens the settings database at `path`, creating it and its parent directories if needed.
  // A file that cannot be read or is not a sound settings database (not a database, another
  // schema, failed quick check) is renamed aside to "<path>.corrupt-<YYYYMMDD-HHMMSS>" (with
  // "-2", "-3", ... if that name is taken; it is never deleted), the move is reported through
  // `onProblem` naming both paths, and a fresh store is created at `path`. If no file store can
  // be had at all that is reported too and the store returned lives in memory, so the game
  // still runs but settings are not kept (its setters return false). A sound file that cannot
  // be written (a read-only file or folder) is read as it is, never moved aside.
  static std::unique_ptr<SettingsStore> openFile(const std::filesystem::path& path,
                                                 ProblemHandler onProblem = {});

  int getInt(std::string_view key, int fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0.f) const;
  std::string getString(std::string_view key, std::string_view fallback = "") const;
  // True if the value is on disk (or the store lives only in memory by design).
  bool setInt(std::string_view key, int value);
  bool setFloat(std::string_view key, float value);
  bool setString(std::string_view key, std::string_view value);
  bool hasKey(std::string_view key) const;
  // Why the last write that failed did; empty once everything held is saved.
  std::string lastProblem() const;
  // Saves the values the disk refused before, then moves every committed write from the
  // write-ahead log into the database file itself, so the one file holds everything (before
  // the system may end the process). False on an error, which is reported.
  bool flush();

  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  ~SettingsStore();

 private:
  struct Impl;
  explicit SettingsStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace hs
