/*
 * Turns a comma-separated text into ad outcomes and maps ad kinds to their names and back. The
 * parser cuts the list into words and lets each word alter a working copy, which replaces the
 * caller's outcomes only when the whole list has been read. Words act in order, so a later one
 * overrides an earlier one.
 */
#include "platform/ads/ad_outcomes.h"

#include <charconv>
#include <cmath>

namespace hs {
namespace {

// Indexed by the value of AdKind, so the order here must follow the enum.
constexpr std::array<std::string_view, kAdKindCount> kKindNames = {
    "banner", "interstitial", "rewarded", "rewardedInterstitial", "appOpen", "secondary"};

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Returns an empty text on success. With "nofill,rewarded=fill" the first word clears all kinds
// and the second sets one again.
std::string applyWord(std::string_view word, AdOutcomes& o) {
  if (word == "fill" || word == "nofill") {
    o.fill.fill(word == "fill");
  } else if (word == "watched") {
    o.video = VideoEnd::Watched;
  } else if (word == "closed") {
    o.video = VideoEnd::ClosedEarly;
  } else if (word == "offline" || word == "online") {
    o.online = word == "online";
  } else if (const size_t eq = word.find('='); eq != std::string_view::npos) {
    const std::string_view key = word.substr(0, eq), value = word.substr(eq + 1);
    if (key == "delay") {
      float seconds = -1.f;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
      // The number must use up the whole value: "1.5" is taken, "1.5s" and an empty value are not.
      if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(seconds) ||
          seconds < 0.f || seconds > 60.f)
        return "delay must be 0 to 60 seconds: '" + std::string(value) + "'";
      o.loadDelay = seconds;
    } else if (const auto kind = adKindNamed(key); kind && (value == "fill" || value == "nofill")) {
      o.setFill(*kind, value == "fill");
    } else {
      return "unknown ad outcome '" + std::string(word) + "'";
    }
  } else {
    return "unknown ad outcome '" + std::string(word) + "'";
  }
  return {};
}

}  // namespace

std::string_view toString(AdKind kind) {
  return kKindNames[static_cast<int>(kind)];
}

std::optional<AdKind> adKindNamed(std::string_view name) {
  for (int i = 0; i < kAdKindCount; ++i)
    if (kKindNames[i] == name) return static_cast<AdKind>(i);
  return std::nullopt;
}

std::string AdOutcomes::parse(std::string_view spec, AdOutcomes& into) {
  // Starts from the present outcomes, so whatever the list does not mention keeps its value.
  AdOutcomes result = into;
  while (!spec.empty()) {
    const size_t comma = spec.find(',');
    const std::string_view word = trimmed(spec.substr(0, comma));
    spec = comma == std::string_view::npos ? std::string_view() : spec.substr(comma + 1);
    // Doubled or trailing commas are harmless, and an empty list succeeds without a change.
    if (word.empty()) continue;
    if (std::string error = applyWord(word, result); !error.empty()) return error;
  }
  into = result;
  return {};
}

}  // namespace hs
