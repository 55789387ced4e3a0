#include "window_host.h"

#include <fmt/format.h>

#include <algorithm>
#include <thread>

#include "platform/app/app_lifecycle.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/settings/settings_store.h"
#include "render/game_window.h"
#include "render/render_scale.h"

namespace hs {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

std::unique_ptr<WindowHost> WindowHost::open(const WindowHostOptions& options,
                                             std::string& problem) {
  render::WindowOptions w;
  w.contentDir = options.contentDir;
  w.fullscreen = options.fullscreen;
  w.vsync = !options.fixedStep;
  w.followFrameTime = !options.fixedStep;
  w.finishFrames = options.measure;
  w.gles = options.gles;
  std::unique_ptr<render::GameWindow> window = render::GameWindow::open(w, problem);
  if (!window) return nullptr;
  return std::unique_ptr<WindowHost>(new WindowHost(std::move(window), options.fixedStep));
}

WindowHost::WindowHost(std::unique_ptr<render::GameWindow> window, bool fixedStep)
    : window_(std::move(window)), fixedStep_(fixedStep) {}

WindowHost::~WindowHost() = default;

void WindowHost::attach(Engine& engine) {
  engine_ = &engine;
  window_->attach(engine);
  // A saved choice of the scene's size wins over the device's default.
  const SettingsStore& settings = engine.settings();
  if (settings.hasKey(render::kRenderScaleSetting))
    window_->setRenderScale(settings.getFloat(render::kRenderScaleSetting, 1.f));
  // A person at the window may follow a store link; driven and timed runs only record it.
  if (!fixedStep_) Application::of(engine).setOpener(openWithXdgOpen);
  Log::info("window: " + window_->rendererName());
}

void WindowHost::frame(Engine& engine) {
  const Clock::time_point begin = Clock::now();
  float dt = Engine::kFrameTime;
  if (!fixedStep_) {
    // The clock's time, but a stall (a dragged window, a breakpoint) is not a leap in the game.
    if (started_) dt = std::clamp(std::chrono::duration<float>(begin - last_).count(), 0.f, 0.1f);
    last_ = begin;
    started_ = true;
  }
  window_->pumpEvents(engine);
  if (AppLifecycle::of(engine).inBackground()) {
    // Nothing moves and nothing is drawn until the application comes back; the clock's time
    // meanwhile is not a leap in the game either.
    last_ = begin;
    std::this_thread::sleep_for(std::chrono::duration<double>(Engine::kFrameTime));
    return;
  }
  engine.step(dt);  // draws in its render phase
  const Clock::time_point end = Clock::now();
  busySeconds_ += std::chrono::duration<double>(end - begin).count();
  if (!fixedStep_ && !window_->vsync()) {
    // No display to wait for: keep to 60 frames a second rather than spin.
    const auto budget = std::chrono::duration<double>(Engine::kFrameTime);
    if (end - begin < budget) std::this_thread::sleep_for(budget - (end - begin));
  }
}

std::function<std::string(const std::filesystem::path&)> WindowHost::screenshotter() {
  return [this](const std::filesystem::path& file) -> std::string {
    if (!engine_) return "the window is not showing the game yet";
    return window_->saveScreenshot(*engine_, file);
  };
}

std::string WindowHost::stats() const {
  const render::FrameStats& s = window_->stats();
  if (s.frames == 0) return "no frames drawn";
  const double frames = double(s.frames);
  const glm::ivec2 size = window_->drawableSize();
  return fmt::format(
      "{} frames at {}x{} (scene at {:.2f}): {:.1f} frames a second ({:.2f} ms a frame, game and "
      "drawing); draw "
      "calls a frame: {:.1f} scene + {:.1f} shadow + {:.1f} minimap + {:.1f} interface; {:.0f} "
      "shapes a frame; {}",
      s.frames, size.x, size.y, window_->renderScale(),
      busySeconds_ > 0 ? frames / busySeconds_ : 0.0, 1000.0 * busySeconds_ / frames,
      double(s.sceneCalls) / frames, double(s.shadowCalls) / frames,
      double(s.minimapCalls) / frames, double(s.interfaceCalls) / frames,
      double(s.instances) / frames, window_->rendererName());
}

}  // namespace hs
