// The settings store opening any file as its database, then reading and writing it.
#include <string>

#include "fuzz_input.h"
#include "platform/settings/settings_store.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const fs::path dir = hs::fuzz::scratchDir() / "settings";
  std::error_code ec;
  // Starting from an empty folder keeps anything an earlier input's store left beside the database
  // from influencing this one.
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const fs::path file = dir / "settings.db";
  hs::fuzz::writeInput(file, data, size);
  auto store = hs::SettingsStore::openFile(file, [](const std::string&) {});
  // The typed reads and the key lookup come before the write, so they meet the contents as the
  // input left them.
  store->getInt("Level");
  store->getFloat("MusicVoulme");
  store->getString("Name");
  store->hasKey("Coins");
  store->setInt("Level", store->getInt("SavedLevel") + 1);
  return 0;
}
