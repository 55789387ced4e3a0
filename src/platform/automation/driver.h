#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace hs {

// Reads a scene file from anywhere on disk into a scene that is not live yet.
using SceneFileLoader =
    std::function<bool(const std::filesystem::path& file, Scene& into, Diagnostics& diag)>;

struct DriverOptions {
  // Serves {"cmd":"load","file":...}; without one that command is refused.
  SceneFileLoader loadSceneFile;
  // One frame as the host runs it (window mode renders too). Defaults to a fixed-time step.
  std::function<void()> stepFrame;
  // Saves what the window shows; empty headless. Returns an error text or empty.
  std::function<std::string(const std::filesystem::path& file)> screenshot;
};

// Object paths in requests and replies, read across the loaded scenes: a path that names
// nothing or several objects is an error.
class LoadedSceneRefs final : public RefContext {
 public:
  explicit LoadedSceneRefs(Engine& engine) : engine_(engine) {}
  json write(const SceneObject* target) const override;
  bool read(const json& value, SceneObject*& out, Diagnostics& diag) const override;

 private:
  Engine& engine_;
};

// The automation driver: one JSON request in, one JSON reply out, between frames. See
// docs/automation.md for the protocol.
class Driver {
 public:
  explicit Driver(Engine& engine, DriverOptions options = {});

  // The most one step or wait may run: an hour of game time. Requests are read between them,
  // so a longer one would keep a quit waiting.
  static constexpr double kMaxSeconds = 3600.0;
  static constexpr int64_t kMaxFrames = 216000;

  // Handles one request line and returns the reply line (without the newline). Never throws.
  std::string handleLine(std::string_view line);
  json handle(const json& request);

  // True once a quit request has been answered, or the game itself asked to quit.
  bool finished() const { return finished_; }

  // Serves requests from `in` until a quit or the end of input; replies go to `write`, one
  // line each. Stops early if `write` returns false (the reader has gone).
  void serve(std::istream& in, const std::function<bool(const std::string&)>& write);

 private:
  struct Target;
  json dispatch(const std::string& cmd, const json& request);
  json cmdStep(const json& r);
  json cmdScene(const json& r);
  json cmdDate(const json& r);
  json cmdLoad(const json& r);
  json cmdGet(const json& r);
  json cmdSet(const json& r);
  json cmdCall(const json& r);
  json cmdClick(const json& r);
  json cmdTree(const json& r);
  json cmdWait(const json& r);
  json cmdAxis(const json& r);
  json cmdButton(const json& r);
  json cmdKey(const json& r);
  json cmdPrefs(const json& r);
  json cmdLog(const json& r);
  json cmdScreenshot(const json& r);
  json cmdQuit(const json& r);

  int stepFrames(int frames);
  SceneObject& object(const json& r);
  Component& component(const json& r);
  // Lines logged since the last look: kept for the "log" command, and returned.
  std::vector<LogLine> takeNewLog();
  static json errorLines(const std::vector<LogLine>& lines);

  Engine& engine_;
  DriverOptions options_;
  LoadedSceneRefs refs_;
  std::vector<LogLine> pendingLog_;
  bool finished_ = false;
};

}  // namespace hs
