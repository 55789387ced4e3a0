#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace hs::testing {

// A fresh engine with an in-memory store and a scene built in code.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  // Loads a scene made by `build` as the current scene.
  void loadScene(const std::function<void(Scene&)>& build, std::string name = "Test");
  Scene& scene() { return *engine.activeScene(); }
  void stepFrames(int frames);
  // Steps whole frames until `seconds` of unscaled time have passed.
  void stepSeconds(double seconds);

  Engine engine;
};

}  // namespace hs::testing
