// The scene reader on any text: a scene file as a player's modified install might hold it.
#include "fuzz_input.h"
#include "game/game_types.h"
#include "platform/core/log.h"
#include "platform/platform_types.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hs::registerPlatformTypes();
  hs::registerGameTypes();
  hs::Log::setEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = hs::fuzz::scratchDir() / "scene.json";
  hs::fuzz::writeInput(file, data, size);
  hs::Scene scene("Fuzzed");
  hs::Diagnostics diag;
  hs::readSceneFile(file, HEARTHSIDE_CONTENT_DIR, scene, diag);
  hs::Log::drain();
  return 0;
}
