#pragma once

// What every bench program shares: the frame counts, the three runs, and a reporter that keeps
// each run's time per frame and counters so the summary lines can be printed once at the end.

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hs {
class Engine;
class Scene;
}  // namespace hs

namespace hs::bench {

constexpr int kRuns = 3;

struct FrameCounts {
  int warmup = 60;
  int measured = 600;
};

// Takes our own flags out of argv before Google Benchmark reads the rest:
// --long measures 6000 frames after 600 warm-up frames.
FrameCounts takeFrameFlags(int& argc, char** argv);

// Registers `fn` to run `kRuns` times, each timing `iterations` iterations of its loop.
benchmark::internal::Benchmark* addWorkload(const std::string& name, int iterations,
                                            std::function<void(benchmark::State&)> fn);

// Makes the scene `build` fills in the engine's current scene; false if it did not load.
bool loadScene(Engine& engine, const std::function<void(Scene&)>& build);

// Headless frames at the fixed frame time: one fixed step each.
void stepFrames(Engine& engine, int frames);
// Frames timed by the benchmark loop: one iteration is one frame.
void timedFrames(benchmark::State& state, Engine& engine);

struct RunFigures {
  double microsPerIteration = 0;
  std::map<std::string, double> counters;
};

class SummaryReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;

  // The runs of one workload, in the order they ran; empty if it was filtered out or failed.
  const std::vector<RunFigures>& runs(const std::string& name) const;
  // Runs that failed, with the reason.
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  std::map<std::string, std::vector<RunFigures>> runs_;
  std::vector<std::string> failures_;
};

// Runs every registered workload into `reporter` and prints any failure. False if a workload
// failed or the arguments were not understood.
bool runWorkloads(int& argc, char** argv, SummaryReporter& reporter);

struct Spread {
  double min = 0, median = 0, max = 0;
};
Spread spreadOf(std::vector<double> values);
Spread timeSpread(const std::vector<RunFigures>& runs, double scale = 1.0);

// "0.412" below 1, "41.2" above 10: enough digits to compare runs by eye.
std::string figure(double value);
// "41.2 / 42.0 / 43.9"
std::string figures(const Spread& s);
// "min/median/max of 3 runs, 600 frames after 60 warm-up"
std::string runNote(const FrameCounts& frames);
// "; budget < 100 us: met" (judged on the median run)
std::string verdict(double median, double budget, std::string_view unit);

// A row of the table scripts/bench gathers from every program: a line "summary<TAB>what<TAB>
// figure<TAB>budget<TAB>verdict". Without a budget the row is there to compare runs by.
void summaryRow(std::string_view what, const std::string& figure, const std::string& budget,
                std::string_view verdict);
// The median `value` in `unit` judged on "under `budget`" (no budget: not judged).
void summaryRow(std::string_view what, double value, std::string_view unit,
                std::optional<double> budget = std::nullopt);

// True if `counter` has `expected` in every run (to `tolerance`); names the first run that differs.
bool sameInEveryRun(const std::vector<RunFigures>& runs, const std::string& counter,
                    double expected, double tolerance, std::string* mismatch);

}  // namespace hs::bench
