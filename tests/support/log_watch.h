#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace hs::testing {

// A test's log lines, kept as they come so that what was said can be counted.
struct LogWatch {
  // Takes in what the log has gathered since the last look.
  void collect() {
    for (LogLine& line : Log::drain()) seen.push_back(std::move(line));
  }
  // How many lines so far hold `text`.
  int logged(const std::string& text) {
    collect();
    int n = 0;
    for (const LogLine& line : seen)
      if (line.text.find(text) != std::string::npos) ++n;
    return n;
  }
  int completions() { return logged("level 0 completed"); }
  void expectNoErrorsSeen() const {
    for (const LogLine& line : seen) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  }

  std::vector<LogLine> seen;
};

}  // namespace hs::testing
