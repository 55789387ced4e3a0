#pragma once

#include <string>
#include <vector>

namespace hs {

// Errors found while reading content, each naming where it was found: file, object path, field.
class Diagnostics {
 public:
  void error(const std::string& message);
  bool ok() const { return errors_.empty(); }
  const std::vector<std::string>& errors() const { return errors_; }
  std::string joined() const;

  // Places pushed while reading, joined into the prefix of every error.
  class Scope {
   public:
    Scope(Diagnostics& d, std::string place) : d_(d) { d_.places_.push_back(std::move(place)); }
    ~Scope() { d_.places_.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Diagnostics& d_;
  };
  Scope at(std::string place) { return Scope(*this, std::move(place)); }

 private:
  std::vector<std::string> errors_;
  std::vector<std::string> places_;
};

}  // namespace hs
