#include "ads/analytics.h"

#include <chrono>
#include <fstream>
#include <optional>

#include "platform/core/engine.h"

namespace hs {
namespace {

struct AnalyticsFile {
  std::optional<std::filesystem::path> path;
  bool warned = false;
};

AnalyticsFile& analyticsFile() {
  static AnalyticsFile file;
  return file;
}

}  // namespace

void Analytics::Reflect(Reflector<Analytics>&) {}
HS_DEFINE_COMPONENT(Analytics)

namespace {

const char* nameOf(Analytics::DependencyStatus status) {
  switch (status) {
    case Analytics::DependencyStatus::Available:
      return "Available";
    case Analytics::DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case Analytics::DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
  }
  return "Unknown";
}

}  // namespace

void Analytics::OnStarted() {
  // As the real service does, the stand-in answers its dependency check off the frame loop.
  dependencyCheck_ = std::jthread([] { DependenciesChecked(standInStatus.load()); });
}

Analytics::~Analytics() = default;

void Analytics::DependenciesChecked(DependencyStatus status) {
  if (status != DependencyStatus::Available) {
    Log::error(std::string("analytics: could not resolve all dependencies: ") + nameOf(status));
    return;
  }
  isAnalyticsReady = true;
  Log::info("analytics: dependencies available, ready");
}

void Analytics::LogEvent(const std::string& name) {
  Log::notable("analytics: " + name);
  AnalyticsLog::append(name);
}

void AnalyticsLog::setDataDir(const std::filesystem::path& dir) {
  analyticsFile() = {dir / "analytics.jsonl", false};
}

void AnalyticsLog::clear() {
  analyticsFile() = {};
}

void AnalyticsLog::append(const std::string& event) {
  AnalyticsFile& file = analyticsFile();
  if (!file.path) return;
  json line = {{"event", event}};
  if (Engine::exists()) {
    const auto now = Engine::current().time().now();
    line["time"] = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  }
  std::ofstream out(*file.path, std::ios::app);
  if (out) out << line.dump() << '\n';
  if (!out && !file.warned) {
    file.warned = true;
    Log::warning("analytics events cannot be written to '" + file.path->string() + "'");
  }
}

}  // namespace hs
