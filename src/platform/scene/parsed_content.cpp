/*
 * Keeps parsed JSON files between loads, so a file whose stamp has not changed is not read again.
 * Each parsed file also caches converted values and field lookups, keyed by the address of a node
 * in its own tree; the keys hold because the tree is not changed after the constructor.
 */
#include "platform/scene/parsed_content.h"

#include "platform/core/json_text.h"
#include "platform/core/reflect.h"

namespace hs {

ParsedFile::ParsedFile(std::string_view text) {
  std::string problem;
  // The parser keeps the last of two equal keys; say so rather than lose the first.
  std::vector<std::string> duplicates;
  std::optional<nlohmann::ordered_json> parsed = parseOrderedJsonText(text, problem, &duplicates);
  for (const std::string& key : duplicates) problems_.push_back("duplicate key '" + key + "'");
  if (!parsed) {
    problems_.push_back(problem);
    return;
  }
  root_ = std::move(*parsed);
  ok_ = true;
}

const nlohmann::json& ParsedFile::asFieldValue(const nlohmann::ordered_json& value) const {
  // The value must be a node of this file's own tree, as its address is the key. References into
  // an unordered_map survive later insertions, so plans can point at the results.
  auto [it, fresh] = converted_.try_emplace(&value);
  if (fresh) it->second = nlohmann::json(value);
  return it->second;
}

const ParsedFile::FieldPlan& ParsedFile::fieldPlan(const nlohmann::ordered_json& fields,
                                                   const TypeDescriptor& type,
                                                   bool enabledToo) const {
  // One plan per fields object: asking with another type or enabledToo rebuilds it in place, under
  // any reference handed out before.
  FieldPlan& plan = plans_[&fields];
  if (plan.type == &type && plan.enabledToo == enabledToo) return plan;
  plan = FieldPlan{&type, enabledToo, true, {}};
  for (const auto& [key, value] : fields.items()) {
    const bool enabled = enabledToo && key == "enabled";
    const FieldInfo* field = enabled ? nullptr : type.field(key);
    if (!enabled && !field) plan.known = false;
    plan.values.push_back({field, &value, &asFieldValue(value)});
  }
  return plan;
}

ParsedContent::ParsedContent(std::shared_ptr<const ContentFiles> files)
    : files_(std::move(files)) {}

ParsedContent::Opened ParsedContent::open(const std::string& relative) {
  using Status = Opened::Status;
  // Taken before the text is read, so a file changed in between is kept under its old stamp and
  // read again next time.
  const std::optional<ContentStamp> stamp = files_->stamp(relative);
  if (!stamp) {
    kept_.erase(relative);
    std::string problem = files_->leavesItsFolder(relative);
    return problem.empty() ? Opened{Status::Missing, {}, nullptr}
                           : Opened{Status::LeavesItsFolder, std::move(problem), nullptr};
  }
  auto found = kept_.find(relative);
  if (found != kept_.end() && found->second.stamp == *stamp)
    return {Status::Parsed, {}, found->second.file};
  if (std::string problem = files_->leavesItsFolder(relative); !problem.empty()) {
    kept_.erase(relative);
    return {Status::LeavesItsFolder, std::move(problem), nullptr};
  }
  std::string text, problem;
  if (!files_->read(relative, text, problem)) {
    kept_.erase(relative);
    return {Status::Unreadable, std::move(problem), nullptr};
  }
  // Text that is not JSON still counts as Parsed and is kept; ok() tells.
  auto file = std::make_shared<const ParsedFile>(text);
  kept_[relative] = Kept{*stamp, file};
  return {Status::Parsed, {}, std::move(file)};
}

}  // namespace hs
