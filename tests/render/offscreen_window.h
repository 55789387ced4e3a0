#pragma once

// A game window on SDL's offscreen driver (EGL and Mesa's software renderer, no display), for
// tests that draw. Empty where no OpenGL context can be had; `problem` then says why.

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/core/engine.h"
#include "render/game_window.h"

namespace hs::testing {

inline std::unique_ptr<render::GameWindow> openOffscreenWindow(
    Engine& engine, const std::function<void(render::GameWindow&)>& firstFrame,
    std::string& problem) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("LP_NUM_THREADS", "2", 0);
  render::WindowOptions options;
  options.contentDir = HEARTHSIDE_CONTENT_DIR;
  options.vsync = false;
#ifdef __SANITIZE_ADDRESS__
  // Mesa's driver keeps a few allocations from its start-up and its first frame until exit.
  __lsan_disable();
#endif
  std::unique_ptr<render::GameWindow> window = render::GameWindow::open(options, problem);
  if (window) {
    window->attach(engine);
    firstFrame(*window);
  }
#ifdef __SANITIZE_ADDRESS__
  __lsan_enable();
#endif
  return window;
}

}  // namespace hs::testing
