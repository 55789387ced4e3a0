#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace hs {

// The values that differ per build of the game: store identifiers, the publisher's store
// name, the privacy address, advertising unit identifiers and the promoted games. Kept in one
// file, content/build_settings.json, read at start; a missing file or key keeps the default.
struct BuildSettings {
  std::string storeId = HEARTHSIDE_STORE_ID;
  std::string publisherName = "Hearthside Games";
  std::string privacyUrl = HEARTHSIDE_PRIVACY_URL;
  // By placement name ("smallBanner", "rewarded", ...; see docs/ads.md).
  std::map<std::string, std::string> adUnits;
  std::string secondaryGameId = "hearthside-local";
  std::vector<std::string> promotedGames;

  std::string adUnit(const std::string& placement) const;

  static BuildSettings& current();
  // Reads the file into current(); empty when it read (or there is no file), else the problem.
  static std::string load(const std::filesystem::path& file);
};

}  // namespace hs
