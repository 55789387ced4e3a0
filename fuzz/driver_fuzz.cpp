// The automation driver on any request line, against a small live scene.
#include "fuzz_input.h"
#include "platform/automation/driver.h"
#include "platform/core/log.h"
#include "platform/platform_types.h"
#include "platform/ui/widgets.h"

namespace {

// The widgets and the inactive object give requests different kinds of target, nested under one
// root.
void buildScene(hs::Scene& s) {
  hs::SceneObject& root = s.createObject("Root");
  hs::SceneObject& button = s.createObject("Button", &root);
  button.addComponent<hs::Button>();
  s.createObject("Label", &root).addComponent<hs::Text>();
  s.createObject("Switch", &root).addComponent<hs::Toggle>();
  s.createObject("Hidden", &root).setActive(false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hs::registerPlatformTypes();
  hs::Log::setEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A new engine and scene for each input keep one request's changes from affecting the next, so a
  // failing input can be replayed alone.
  hs::Engine engine;
  hs::installPlatformServices(engine);
  hs::Diagnostics diag;
  engine.loadSceneNow(
      "Fuzzed",
      [](hs::Scene& s, hs::Diagnostics&) {
        buildScene(s);
        return true;
      },
      diag);
  hs::Driver driver(engine);
  driver.handleLine(hs::fuzz::asText(data, size));
  // Empties the collected log, so lines do not pile up from input to input.
  hs::Log::drain();
  return 0;
}
