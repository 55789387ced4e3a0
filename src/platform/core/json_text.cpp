/*
 * Both entry points run one template, which parses with a callback that watches the nesting and,
 * on request, repeated keys. Failures inside the parser arrive as exceptions and leave as nullopt
 * with a message.
 */
#include "platform/core/json_text.h"

#include <fmt/format.h>

#include <set>

namespace hs {
namespace {

// Thrown from the callback to abandon the parse at once; it is unrelated to the library's own
// exceptions, so it gets its own catch.
struct TooDeep {};

// "[json.exception.parse_error.101] parse error at line 1..." reads as "parse error at line 1...".
std::string withoutPrefix(const std::string& message) {
  const size_t cut = message.find("] ");
  return cut == std::string::npos ? message : message.substr(cut + 2);
}

template <class Json>
std::optional<Json> parseWithLimits(std::string_view text, std::string& error,
                                    std::vector<std::string>* duplicateKeys) {
  std::vector<std::set<std::string>> keys;
  // The outermost container has depth 0, so 64 levels pass and the 65th throws.
  auto watch = [&](int depth, typename Json::parse_event_t event, Json& parsed) {
    using Event = typename Json::parse_event_t;
    // `depth` counts the containers around this one.
    if ((event == Event::object_start || event == Event::array_start) && depth >= kJsonMaxDepth)
      throw TooDeep{};
    if (!duplicateKeys) return true;
    // One set per open object: {"a":{"a":1}} has no duplicate, while {"a":1,"a":2,"a":3} lists "a"
    // twice.
    if (event == Event::object_start)
      keys.emplace_back();
    else if (event == Event::object_end && !keys.empty())
      keys.pop_back();
    else if (event == Event::key && !keys.empty() &&
             !keys.back().insert(parsed.template get<std::string>()).second)
      duplicateKeys->push_back(parsed.template get<std::string>());
    // Returning false would drop the value from the result.
    return true;
  };
  try {
    // The two flags turn on exceptions and the skipping of comments.
    return Json::parse(text, watch, true, true);
  } catch (const TooDeep&) {
    error = fmt::format("arrays and objects nest deeper than {}", kJsonMaxDepth);
  } catch (const nlohmann::json::out_of_range& e) {
    error = "a number is out of range: " + withoutPrefix(e.what());
  } catch (const nlohmann::json::exception& e) {
    error = withoutPrefix(e.what());
  }
  return std::nullopt;
}

}  // namespace

std::optional<nlohmann::json> parseJsonText(std::string_view text, std::string& error) {
  return parseWithLimits<nlohmann::json>(text, error, nullptr);
}

std::optional<nlohmann::ordered_json> parseOrderedJsonText(
    std::string_view text, std::string& error, std::vector<std::string>* duplicateKeys) {
  return parseWithLimits<nlohmann::ordered_json>(text, error, duplicateKeys);
}

}  // namespace hs
