#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hs {

enum class LogLevel : uint8_t { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
  bool notable = false;  // a milestone of play worth showing to someone watching a headless run
};

std::string_view toString(LogLevel level);

// The game's log. Lines go to standard error and to a buffer that tests and the automation
// driver drain; a listener may also watch them (the headless run prints notable lines).
class Log {
 public:
  static void info(std::string text) { write(LogLevel::Info, std::move(text)); }
  static void warning(std::string text) { write(LogLevel::Warning, std::move(text)); }
  static void error(std::string text) { write(LogLevel::Error, std::move(text)); }
  // An information line that marks progress of play: scene loaded, level started, task done.
  static void notable(std::string text);
  static void write(LogLevel level, std::string text, bool notable = false);

  // Lines written since the last drain.
  static std::vector<LogLine> drain();
  // True if a line since the last drain contains `fragment`.
  static bool contains(std::string_view fragment);
  static void setEcho(bool toStderr);
  static void setListener(std::function<void(const LogLine&)> listener);
};

}  // namespace hs
