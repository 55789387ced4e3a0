#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "host.h"

namespace hs {

namespace render {
class GameWindow;
}

struct WindowHostOptions {
  std::filesystem::path contentDir;
  bool fullscreen = false;
  // Every frame steps the fixed frame time and none waits for the display (the driver, runs
  // of a given length): a run repeats exactly and is measured as fast as it goes. Otherwise
  // frames follow the clock.
  bool fixedStep = false;
  // Frame times are measured (--stats): each frame waits until it is completely drawn.
  bool measure = false;
  // An OpenGL ES 3.0 context, as a phone has (--gles).
  bool gles = false;
};

// Window mode: the game in an SDL2 window, drawn by src/render.
class WindowHost final : public Host {
 public:
  // Null, with the reason, where no window can be opened (no display, no OpenGL 3.3).
  static std::unique_ptr<WindowHost> open(const WindowHostOptions& options, std::string& problem);
  ~WindowHost() override;

  void attach(Engine& engine) override;
  void frame(Engine& engine) override;
  std::function<std::string(const std::filesystem::path&)> screenshotter() override;
  bool interactive() const override { return true; }
  std::string stats() const override;

 private:
  WindowHost(std::unique_ptr<render::GameWindow> window, bool fixedStep);

  std::unique_ptr<render::GameWindow> window_;
  Engine* engine_ = nullptr;
  bool fixedStep_;
  std::chrono::steady_clock::time_point last_;
  bool started_ = false;
  double busySeconds_ = 0.0;  // in frames, not counting the pacing waits
};

}  // namespace hs
