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

  // Whether the device reaches a network. Nothing here ever connects: the window host, a test
  // or the driver says so.
  bool InternetReachable() const { return reachable_; }
  void setInternetReachable(bool reachable) { reachable_ = reachable; }

  // The application went to the background (false) or came back to the foreground (true):
  // window focus or minimising on a desktop, the system's application events on a phone.
  using ForegroundListener = std::function<void(bool foreground)>;
  int addForegroundListener(ForegroundListener listener);
  void removeForegroundListener(int id);
  void notifyForeground(bool foreground);
  bool inForeground() const { return foreground_; }

  // The development keys (time scale, level skips) answer only in development builds or when
  // the game was started with --dev; a player's keyboard must not unpause the game.
  bool developmentKeys() const { return devKeys_; }
  void setDevelopmentKeys(bool on) { devKeys_ = on; }

  // The screen stays on while the game runs (the window host honours it).
  void setKeepScreenAwake(bool awake) { keepAwake_ = awake; }
  bool keepScreenAwake() const { return keepAwake_; }

 private:
  LinkOpener opener_;
  bool reachable_ = true;
  bool foreground_ = true;
  bool keepAwake_ = false;
#ifdef NDEBUG
  bool devKeys_ = false;
#else
  bool devKeys_ = true;
#endif
  int nextListener_ = 1;
  std::vector<std::pair<int, ForegroundListener>> foregroundListeners_;
  std::vector<std::string> allowedPrefixes_;
  std::vector<std::string> opened_;
};

// Opens a link with xdg-open started directly with an argument vector (no shell).
std::string openWithXdgOpen(const std::string& url);

}  // namespace hs
