/*
 * Registers workloads with Google Benchmark, collects their results and formats them for the bench
 * programs. A program calls takeFrameFlags first, then addWorkload, then runWorkloads, which
 * passes finished runs to a SummaryReporter. The reporter files the figures under the workload's
 * name, and the program reads them back for timeSpread, verdict, summaryRow and sameInEveryRun.
 * Times are kept in microseconds per iteration until a scale converts them.
 */
#include "harness.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/engine.h"

namespace hs::bench {

FrameCounts takeFrameFlags(int& argc, char** argv) {
  FrameCounts frames;
  // Starts at 1 to keep the program name. Kept arguments move down over removed ones: "bench
  // --long --x" becomes "bench --x" with argc 2.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--long") == 0) {
      frames.warmup = 600;
      frames.measured = 6000;
      continue;
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
  // The argument array must end in a null pointer, so the shortened one gets its own. kept is at
  // most the old argc, so the write stays inside the array.
  argv[argc] = nullptr;
  return frames;
}

benchmark::internal::Benchmark* addWorkload(const std::string& name, int iterations,
                                            std::function<void(benchmark::State&)> fn) {
  // A fixed iteration count turns off the library's own search for one, so a run has a known
  // number of frames to check counters against.
  return benchmark::RegisterBenchmark(name.c_str(), std::move(fn))
      ->Iterations(iterations)
      ->Repetitions(kRuns)
      ->ReportAggregatesOnly(false)
      ->Unit(benchmark::kMicrosecond);
}

bool loadScene(Engine& engine, const std::function<void(Scene&)>& build) {
  Diagnostics diag;
  return engine.loadSceneNow(
      "Bench",
      [&](Scene& s, Diagnostics&) {
        build(s);
        // build returns nothing, so a false result of loadScene comes from the engine and not from
        // the callback.
        return true;
      },
      diag);
}

bool runWorkloads(int& argc, char** argv, SummaryReporter& reporter) {
  // Initialize takes the flags it knows out of argv, so whatever is left afterwards counts as
  // unrecognized.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const std::string& f : reporter.failures()) fmt::print("FAILED {}\n", f);
  return reporter.failures().empty();
}

void stepFrames(Engine& engine, int frames) {
  for (int i = 0; i < frames; ++i) engine.step(Engine::kFrameTime);
}

void timedFrames(benchmark::State& state, Engine& engine) {
  for (auto _ : state) engine.step(Engine::kFrameTime);
}

bool SummaryReporter::ReportContext(const Context& context) {
  const auto& cpu = context.cpu_info;
  fmt::print(
      "on {} CPUs at {:.0f} MHz{}\n", cpu.num_cpus, cpu.cycles_per_second / 1e6,
      cpu.scaling == benchmark::CPUInfo::ENABLED ? " (frequency scaling on: figures vary)" : "");
#ifndef NDEBUG
  fmt::print("not a release build: these figures do not count against the budgets\n");
#endif
  return true;
}

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // With repetitions the library also reports aggregates such as the mean and median. Kept, they
    // would count as further runs and distort the spread.
    if (run.run_type != Run::RT_Iteration) continue;
    if (run.error_occurred) {
      failures_.push_back(run.benchmark_name() + ": " + run.error_message);
      continue;
    }
    RunFigures figures;
    // The accumulated time is in seconds for all iterations together: 0.03 s over 600 iterations
    // gives 50 us. The lower bound of 1 avoids a division by zero.
    figures.microsPerIteration =
        run.real_accumulated_time * 1e6 / static_cast<double>(std::max<int64_t>(run.iterations, 1));
    for (const auto& [name, counter] : run.counters) figures.counters[name] = counter.value;
    // function_name leaves out the suffixes for iterations and repetitions, so the repetitions
    // gather under the name given to addWorkload.
    runs_[run.run_name.function_name].push_back(std::move(figures));
  }
}

const std::vector<RunFigures>& SummaryReporter::runs(const std::string& name) const {
  // Static, so the reference returned for an unknown name stays valid after the call.
  static const std::vector<RunFigures> none;
  auto found = runs_.find(name);
  return found == runs_.end() ? none : found->second;
}

Spread spreadOf(std::vector<double> values) {
  Spread s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  s.min = values.front();
  s.max = values.back();
  const size_t mid = values.size() / 2;
  // An even count takes the mean of the middle two: 1, 2, 3, 10 gives 2.5.
  s.median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
  return s;
}

// scale multiplies the microseconds, so 1e-3 gives milliseconds.
Spread timeSpread(const std::vector<RunFigures>& runs, double scale) {
  std::vector<double> values;
  for (const RunFigures& r : runs) values.push_back(r.microsPerIteration * scale);
  return spreadOf(std::move(values));
}

std::string figure(double value) {
  if (value < 1.0) return fmt::format("{:.3f}", value);
  if (value < 10.0) return fmt::format("{:.2f}", value);
  return fmt::format("{:.1f}", value);
}

std::string figures(const Spread& s) {
  return figure(s.min) + " / " + figure(s.median) + " / " + figure(s.max);
}

std::string runNote(const FrameCounts& frames) {
  return fmt::format("min/median/max of {} runs, {} frames after {} warm-up", kRuns,
                     frames.measured, frames.warmup);
}

std::string verdict(double median, double budget, std::string_view unit) {
  return fmt::format("; budget < {} {}: {}", budget, unit, median < budget ? "met" : "MISSED");
}

void summaryRow(std::string_view what, const std::string& figure, const std::string& budget,
                std::string_view verdict) {
  fmt::print("summary\t{}\t{}\t{}\t{}\n", what, figure, budget, verdict);
}

void summaryRow(std::string_view what, double value, std::string_view unit,
                std::optional<double> budget) {
  const std::string shown = fmt::format("{} {}", hs::bench::figure(value), unit);
  if (!budget) return summaryRow(what, shown, "-", "-");
  summaryRow(what, shown, fmt::format("< {} {}", *budget, unit),
             value < *budget ? "met" : "MISSED");
}

bool sameInEveryRun(const std::vector<RunFigures>& runs, const std::string& counter,
                    double expected, double tolerance, std::string* mismatch) {
  // An empty list passes, so callers test for runs first.
  for (size_t i = 0; i < runs.size(); ++i) {
    auto found = runs[i].counters.find(counter);
    // A missing counter becomes NAN, which makes the comparison below false and its negation true.
    // Written as "difference > tolerance", the test would let a missing counter pass.
    const double value = found == runs[i].counters.end() ? NAN : found->second;
    if (!(std::fabs(value - expected) <= tolerance)) {
      if (mismatch)
        *mismatch = fmt::format("SANITY FAILED: {} = {} in run {} (expected {})", counter, value,
                                i + 1, expected);
      return false;
    }
  }
  return true;
}

}  // namespace hs::bench
