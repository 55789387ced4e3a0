#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hs {

class Engine;

// The application's reach outside the game: opening a store or privacy link in the system's
// handler. Only links that begin with an allowed prefix are opened, and never through a shell.
// Until a window host installs the system's opener (headless runs, tests), a link is recorded
// and logged, and nothing is started.
class Application {
 public:
  // Opens a link; empty when it was handed over, else why not.
  using LinkOpener = std::function<std::string(const std::string& url)>;

  // The engine's application service, installed on first use with the store and privacy links
  // allowed.
  static Application& of(Engine& engine);

  // True when the link was allowed and handed to the opener.
  bool OpenURL(std::string_view url);
  void setOpener(LinkOpener opener) { opener_ = std::move(opener); }
  void allowLinksStartingWith(std::string prefix);
  bool allowed(std::string_view url) const;
  // Every link handed over, in order.
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  LinkOpener opener_;
  std::vector<std::string> allowedPrefixes_;
  std::vector<std::string> opened_;
};

// Opens a link with xdg-open started directly with an argument vector (no shell).
std::string openWithXdgOpen(const std::string& url);

}  // namespace hs
