#pragma once
// A benchmark main that prints, after the usual table, the ratio of the real
// times of named pairs beside each pair's goal. Each ratio comes from one run
// (the median of its repetitions when there are several), so that a shared,
// noisy machine slows both sides alike.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace zel::bench {

// `measured` should take at most `goal` times as long as `baseline`. Each is
// a benchmark's name (its real time per iteration) or "name:counter" (one of
// its counters, for a benchmark that times both sides in one run).
struct Ratio {
  std::string measured;
  std::string baseline;
  double goal;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
  // Colours only on a terminal, so that the lines read cleanly from a pipe.
  RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      const auto& name = run.run_name.function_name;
      auto& slot = seconds_[name];
      // A median, once there, stands for the repetitions.
      if (!median && slot.median) continue;
      slot = {run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit), median};
      for (const auto& [counter, value] : run.counters)
        seconds_[name + ":" + counter] = {value.value, median};
    }
  }

  // One line per pair whose both sides ran; returns how many pairs missed their goal.
  int print(std::span<const Ratio> ratios) const {
    int short_of_goal = 0;
    for (const auto& ratio : ratios) {
      const auto m = seconds_.find(ratio.measured);
      const auto b = seconds_.find(ratio.baseline);
      if (m == seconds_.end() || b == seconds_.end() || b->second.seconds <= 0) continue;
      const double value = m->second.seconds / b->second.seconds;
      const bool met = value <= ratio.goal;
      short_of_goal += met ? 0 : 1;
      std::printf("ratio %s / %s: %.2fx (goal <= %.2fx) %s\n", ratio.measured.c_str(), ratio.baseline.c_str(),
                  value, ratio.goal, met ? "met" : "SHORT");
    }
    std::fflush(stdout);
    return short_of_goal;
  }

private:
  struct Seconds {
    double seconds = 0;
    bool median = false;
  };
  std::map<std::string, Seconds> seconds_;
};

// The body of a benchmark's main. Missing a goal is reported, not an error:
// these figures depend on the machine.
inline int run_with_ratios(int argc, char** argv, std::span<const Ratio> ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.print(ratios);
  return 0;
}

} // namespace zel::bench
