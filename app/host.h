#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/engine.h"

namespace hs {

// What the game is shown on. Headless there is nothing: frames run at the fixed frame time as
// fast as they can. A window pumps events, renders and paces frames.
class Host {
 public:
  virtual ~Host() = default;
  // Once the engine exists, before the first scene loads.
  virtual void attach(Engine&) {}
  virtual void frame(Engine& engine) = 0;
  // Saves what is shown; empty where nothing is.
  virtual std::function<std::string(const std::filesystem::path&)> screenshotter() { return {}; }
  // A run without a length goes on until the user closes it.
  virtual bool interactive() const { return false; }
  // One line on how frames went (--stats); empty where there is nothing to say.
  virtual std::string stats() const { return {}; }
};

}  // namespace hs
