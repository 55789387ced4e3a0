/*
 * Holds the one set of build settings and fills it from a JSON file. Loading reads into a fresh
 * object, checks the identifiers and only then replaces the shared settings, so a file that fails
 * leaves them as they were. The result is empty on success, else a text that names the file and
 * the problem.
 */
#include "platform/app/build_settings.h"

#include <fstream>
#include <sstream>

#include "platform/core/reflect.h"

namespace hs {
namespace {

// Store identifiers become part of a link: letters, digits, dots and underscores only.
bool plainIdentifier(const std::string& id) {
  // The length limit applies to the store id and to each promoted game alike.
  if (id.empty() || id.size() > 150) return false;
  for (const char c : id)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_')) return false;
  return true;
}

}  // namespace

std::string BuildSettings::adUnit(const std::string& placement) const {
  const auto it = adUnits.find(placement);
  // A placement without an entry gets a made-up unit, so "banner" becomes "local-banner".
  return it != adUnits.end() ? it->second : "local-" + placement;
}

BuildSettings& BuildSettings::current() {
  static BuildSettings settings;
  return settings;
}

std::string BuildSettings::load(const std::filesystem::path& file) {
  std::ifstream in(file);
  // A file that cannot be opened counts as success and changes nothing.
  if (!in) return {};
  std::stringstream text;
  text << in.rdbuf();
  // Starts from the defaults and not from the current settings, so a key absent from the file
  // falls back to its default.
  BuildSettings read;
  try {
    // The last two arguments let the parser throw on bad syntax and skip comments in the file. A
    // value of the wrong type throws from get and ends in the same handler.
    const json doc = json::parse(text.str(), nullptr, true, true);
    if (!doc.is_object()) return file.string() + ": not a JSON object";
    auto str = [&](const char* key, std::string& into) {
      if (doc.contains(key)) into = doc.at(key).get<std::string>();
    };
    str("storeId", read.storeId);
    str("publisherName", read.publisherName);
    str("privacyUrl", read.privacyUrl);
    str("secondaryGameId", read.secondaryGameId);
    if (doc.contains("adUnits"))
      read.adUnits = doc.at("adUnits").get<std::map<std::string, std::string>>();
    if (doc.contains("promotedGames"))
      read.promotedGames = doc.at("promotedGames").get<std::vector<std::string>>();
  } catch (const json::exception& e) {
    return file.string() + ": " + e.what();
  }
  // Checked even when the file has no storeId, in which case the default must pass.
  if (!plainIdentifier(read.storeId)) return file.string() + ": storeId is not a store identifier";
  for (const std::string& id : read.promotedGames)
    if (!plainIdentifier(id))
      return file.string() + ": promoted game '" + id + "' is not a store identifier";
  // Assigns into the shared object, so references taken earlier from current() stay valid and see
  // the new values.
  current() = std::move(read);
  return {};
}

}  // namespace hs
