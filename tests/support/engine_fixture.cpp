/*
 * Installs the platform services on each test's engine, empties the log before and after the test,
 * and loads scenes built in code.
 */
#include "support/engine_fixture.h"

#include <cmath>

#include "platform/platform_types.h"

namespace hs::testing {

EngineTest::EngineTest() {
  installPlatformServices(engine);
  Log::setEcho(false);
  Log::drain();
}

EngineTest::~EngineTest() {
  Log::drain();
}

void EngineTest::loadScene(const std::function<void(Scene&)>& build, std::string name) {
  Diagnostics diag;
  ASSERT_TRUE(engine.loadSceneNow(
      std::move(name),
      [&](Scene& s, Diagnostics&) {
        build(s);
        return true;
      },
      diag))
      << diag.joined();
}

void EngineTest::stepFrames(int frames) {
  for (int i = 0; i < frames; ++i) engine.step();
}

void EngineTest::stepSeconds(double seconds) {
  // Rounds to the nearest whole frame, so less than half a frame steps nothing.
  stepFrames(static_cast<int>(std::lround(seconds / Engine::kFrameTime)));
}

}  // namespace hs::testing
