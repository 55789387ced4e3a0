// Writes "Coins" = 1, 2, 3, ... to the settings store at argv[1] until it is killed, printing
// each value on its own line once the store has acknowledged it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/settings/settings_store.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kill_writer <settings.db>\n");
    return 2;
  }
  auto store = hs::SettingsStore::openFile(argv[1], [](const std::string& message) {
    std::fprintf(stderr, "kill_writer: %s\n", message.c_str());
    std::exit(3);
  });
  for (int i = 1;; ++i) {
    store->setInt("Coins", i);
    std::printf("%d\n", i);
    std::fflush(stdout);
  }
}
