/*
 * Decides which links may leave the game and hands them to an installed opener, and passes
 * foreground changes to listeners. A link must be plain text and begin with a listed prefix before
 * it is recorded and handed over; with no opener it is recorded only. The xdg-open function at the
 * end has the form of such an opener and reports failure as text.
 */
#include "platform/app/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/app/build_settings.h"
#include "platform/core/engine.h"

extern char** environ;

namespace hs {
namespace {

// A link is one line of printable characters: nothing that a handler could read as a second
// argument, an option or a control sequence.
bool plainLink(std::string_view url) {
  if (url.empty() || url.front() == '-') return false;
  // The cast keeps bytes above 0x7f from counting as negative, so UTF-8 letters pass while spaces,
  // line breaks and other control characters do not.
  return std::all_of(url.begin(), url.end(),
                     [](char c) { return static_cast<unsigned char>(c) > ' ' && c != 0x7f; });
}

}  // namespace

Application& Application::of(Engine& engine) {
  if (Application* existing = engine.service<Application>()) return *existing;
  Application& app = engine.provide(std::make_unique<Application>());
  app.allowLinksStartingWith("market://details?id=");
  app.allowLinksStartingWith("market://search?q=pub:");
  // Copied once, when the service is created, so build settings must be loaded before the first
  // call of `of`; a later load does not reach this list.
  app.allowLinksStartingWith(BuildSettings::current().privacyUrl);
  return app;
}

void Application::allowLinksStartingWith(std::string prefix) {
  // An empty prefix would match every link, so a privacy address that is not set adds nothing.
  if (!prefix.empty()) allowedPrefixes_.push_back(std::move(prefix));
}

bool Application::allowed(std::string_view url) const {
  if (!plainLink(url)) return false;
  return std::any_of(allowedPrefixes_.begin(), allowedPrefixes_.end(), [&](const std::string& p) {
    return url.size() > p.size() && url.substr(0, p.size()) == p;
  });
}

bool Application::OpenURL(std::string_view url) {
  const std::string link(url);
  if (!allowed(url)) {
    Log::error("link refused (only store and privacy links are opened): " + link);
    return false;
  }
  opened_.push_back(link);
  if (!opener_) {
    Log::info("link recorded, not opened here: " + link);
    return true;
  }
  if (const std::string problem = opener_(link); !problem.empty()) {
    Log::warning("link " + link + " could not be opened: " + problem);
    // True says that the link passed the check and was recorded, not that a handler took it; the
    // failure shows only in the log.
    return true;
  }
  Log::info("link opened: " + link);
  return true;
}

int Application::addForegroundListener(ForegroundListener listener) {
  foregroundListeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void Application::removeForegroundListener(int id) {
  std::erase_if(foregroundListeners_, [id](const auto& entry) { return entry.first == id; });
}

void Application::notifyForeground(bool foreground) {
  // Only a real change is passed on. The state starts as foreground, so a first report of true
  // tells nobody.
  if (foreground == foreground_) return;
  foreground_ = foreground;
  // A listener may remove itself while it is told.
  const auto listeners = foregroundListeners_;
  for (const auto& [id, listener] : listeners) listener(foreground);
}

std::string openWithXdgOpen(const std::string& url) {
  // The argument vector needs writable character pointers, hence the local copies, which live
  // until the call is over.
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  const int failed = posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (failed != 0) return std::string("xdg-open: ") + std::strerror(failed);
  // xdg-open hands the link on and exits; reap it so that no zombie is left.
  int status = 0;
  // Blocks the caller until xdg-open has exited.
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "xdg-open found no handler";
  return {};
}

}  // namespace hs
