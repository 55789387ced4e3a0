#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/content_files.h"

namespace hs {

struct FieldInfo;
struct TypeDescriptor;

// One content file parsed. Kept between loads and shared by them, so it never changes once
// made.
class ParsedFile {
 public:
  // Parses `text`, keeping the order of keys.
  explicit ParsedFile(std::string_view text);

  // False if the text is not JSON; problems() says why.
  bool ok() const { return ok_; }
  const nlohmann::ordered_json& root() const { return root_; }
  // What is wrong with the text: a key given twice, why it did not parse. Reported at every
  // use, as a fresh read would.
  const std::vector<std::string>& problems() const { return problems_; }

  // A value of this file as fields are read from, converted once however often it is applied.
  const nlohmann::json& asFieldValue(const nlohmann::ordered_json& value) const;

  // The fields object `fields` of this file as `type` reads it: each key's field and value,
  // looked up once however often it is applied. `known` is false if a key names no field
  // (nor, with `enabledToo`, is "enabled"); such fields are read the slow way, which says why.
  struct FieldValue {
    const FieldInfo* field;  // nullptr for "enabled"
    const nlohmann::ordered_json* written;
    const nlohmann::json* value;
  };
  struct FieldPlan {
    const TypeDescriptor* type = nullptr;
    bool enabledToo = false;
    bool known = true;
    std::vector<FieldValue> values;
  };
  const FieldPlan& fieldPlan(const nlohmann::ordered_json& fields, const TypeDescriptor& type,
                             bool enabledToo) const;

 private:
  bool ok_ = false;
  nlohmann::ordered_json root_;
  std::vector<std::string> problems_;
  mutable std::unordered_map<const nlohmann::ordered_json*, nlohmann::json> converted_;
  mutable std::unordered_map<const nlohmann::ordered_json*, FieldPlan> plans_;
};

// Content files parsed and kept while their stamps stay the same: a file changed on disk is read
// again at its next use, and a file is checked to lie inside its folder when it is new or changed.
class ParsedContent {
 public:
  explicit ParsedContent(std::shared_ptr<const ContentFiles> files);

  const ContentFiles& files() const { return *files_; }

  struct Opened {
    enum class Status { Parsed, LeavesItsFolder, Missing, Unreadable } status;
    std::string problem;                     // for LeavesItsFolder and Unreadable
    std::shared_ptr<const ParsedFile> file;  // for Parsed
  };
  // The content-relative file, parsed; its name must already be checked as plain.
  Opened open(const std::string& relative);

 private:
  struct Kept {
    ContentStamp stamp;
    std::shared_ptr<const ParsedFile> file;
  };
  std::shared_ptr<const ContentFiles> files_;
  std::map<std::string, Kept, std::less<>> kept_;
};

}  // namespace hs
