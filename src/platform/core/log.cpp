/*
 * Each line is echoed to standard error if echo is on, shown to the listener if one is set, then
 * stored in a buffer until drained. All of it works on one shared state built at first use,
 * without locks, so callers must stay on one thread.
 */
#include "platform/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace hs {
namespace {

struct LogState {
  std::vector<LogLine> buffer;
  bool echo = true;
  std::function<void(const LogLine&)> listener;
  // spdlog registers loggers by name and throws on a repeated name, so this must run only once per
  // process.
  std::shared_ptr<spdlog::logger> sink = [] {
    auto logger = spdlog::stderr_color_st("hearthside");
    logger->set_pattern("%^[%l]%$ %v");
    return logger;
  }();
};

LogState& state() {
  static LogState s;
  return s;
}

constexpr size_t kBufferLimit = 10000;

}  // namespace

std::string_view toString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::notable(std::string text) {
  write(LogLevel::Info, std::move(text), true);
}

void Log::write(LogLevel level, std::string text, bool notable) {
  LogState& s = state();
  if (s.echo) {
    switch (level) {
      case LogLevel::Info:
        // Passed alone, the text is printed as it is, so braces in it are not read as format
        // fields.
        s.sink->info(text);
        break;
      case LogLevel::Warning:
        s.sink->warn(text);
        break;
      case LogLevel::Error:
        s.sink->error(text);
        break;
    }
  }
  LogLine line{level, std::move(text), notable};
  // The listener runs before the line is stored, so a drain or contains call made inside it does
  // not see this line.
  if (s.listener) s.listener(line);
  // A run nobody drains must not grow without bound: keep the newest lines.
  if (s.buffer.size() >= kBufferLimit)
    s.buffer.erase(s.buffer.begin(), s.buffer.begin() + kBufferLimit / 2);
  s.buffer.push_back(std::move(line));
}

std::vector<LogLine> Log::drain() {
  // Leaves an empty buffer behind, so the count toward the limit starts again.
  return std::exchange(state().buffer, {});
}

bool Log::contains(std::string_view fragment) {
  for (const LogLine& line : state().buffer)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

void Log::setEcho(bool toStderr) {
  state().echo = toStderr;
}

void Log::setListener(std::function<void(const LogLine&)> listener) {
  state().listener = std::move(listener);
}

}  // namespace hs
