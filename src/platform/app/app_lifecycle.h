#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace hs {

class Engine;

// The application's life on a phone: the system sends it to the background (the home button, a
// call, another app) and brings it back, and may warn that memory runs short. The window host
// reports these; a desktop window reports minimising and restoring the same way.
//
// In the background the game stands still: the host steps no frames and the sound is paused.
// The saved settings are flushed on the way there, because a phone may end a background
// application without another word.
class AppLifecycle {
 public:
  // The engine's lifecycle service, installed on first use.
  static AppLifecycle& of(Engine& engine);

  // Each is told once per return, not at start.
  using ForegroundListener = std::function<void()>;
  int addForegroundListener(ForegroundListener listener);
  void removeForegroundListener(int id);

  // Repeated reports of the same state change nothing.
  void enterBackground(Engine& engine);
  void enterForeground(Engine& engine);
  void lowMemory();

  bool inBackground() const { return background_; }
  int lowMemoryWarnings() const { return lowMemoryWarnings_; }

 private:
  bool background_ = false;
  int lowMemoryWarnings_ = 0;
  int nextListener_ = 1;
  std::vector<std::pair<int, ForegroundListener>> foregroundListeners_;
};

}  // namespace hs
