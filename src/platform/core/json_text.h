#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one way text from outside becomes JSON: scene, level and prefab files, mesh files and
// driver requests. Comments are allowed; nesting deeper than kJsonMaxDepth and numbers beyond
// the range of a double are refused with a message, never thrown, so a hostile or careless line
// can neither end the game nor exhaust the stack of the code that walks the result.

namespace hs {

// Arrays and objects inside one another; the deepest content is about 20.
inline constexpr int kJsonMaxDepth = 64;

// The parsed value, or nullopt with `error` saying why (position included).
std::optional<nlohmann::json> parseJsonText(std::string_view text, std::string& error);

// As parseJsonText, keeping the order of keys. Keys given twice in one object are listed in
// `duplicateKeys` when it is not null (the parser keeps the last).
std::optional<nlohmann::ordered_json> parseOrderedJsonText(
    std::string_view text, std::string& error, std::vector<std::string>* duplicateKeys = nullptr);

}  // namespace hs
