/*
 * Runs the dependency check of the analytics service and records game events. The check's answer
 * passes from its callback to the frame loop through one atomic, where -1 stands for no answer
 * yet. Events take another path, from LogEvent to the log and AnalyticsLog, and do not wait for
 * the check.
 */
#include "ads/analytics.h"

#include <chrono>
#include <fstream>
#include <optional>

#include "platform/analytics/analytics_sdk.h"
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

void Analytics::OnStarted() {
  // Cleared before the check starts, since a later reset could wipe out an answer that has already
  // come.
  checkedStatus_ = -1;
  // The completion may come on a worker thread: it writes two atomics and nothing else.
  AnalyticsSdk::shared().CheckAndFixDependenciesAsync([](DependencyStatus status) {
    checkedStatus_.store(static_cast<int>(status));
    if (status == DependencyStatus::Available) isAnalyticsReady.store(true);
  });
}

void Analytics::Update() {
  // Taking and resetting the answer in one step leaves no gap in which a store by the worker could
  // be lost.
  const int status = checkedStatus_.exchange(-1);
  if (status < 0 || status == static_cast<int>(DependencyStatus::Available)) return;
  Log::error(std::string("Could not resolve all analytics dependencies: ") +
             std::string(toString(static_cast<DependencyStatus>(status))));
}

void Analytics::OnDestroyed() {
  AnalyticsSdk::shared().join();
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
  // Without an engine there is no clock to ask, so the line goes out with no time field.
  if (Engine::exists()) {
    const auto now = Engine::current().time().now();
    line["time"] = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  }
  std::ofstream out(*file.path, std::ios::app);
  if (out) out << line.dump() << '\n';
  // A bad path warns on the first failed event only; setDataDir and clear rearm the warning.
  if (!out && !file.warned) {
    file.warned = true;
    Log::warning("analytics events cannot be written to '" + file.path->string() + "'");
  }
}

}  // namespace hs
