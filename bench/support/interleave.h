// A baseline and the measured path timed in turn inside one benchmark
// iteration, so that the load of a shared machine falls on both alike; the
// goal of each benchmark is stated as the ratio of the two, reported as a
// counter with its median and spread over five repetitions.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// The calling thread's processor time, system time included (reads and
// page faults are part of the work; waiting for a processor is not).
inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <typename F>
double CpuSecondsOf(F&& work) {
  const double start = ThreadCpuSeconds();
  work();
  return ThreadCpuSeconds() - start;
}

// Sums of the two processor times over the iterations of one run.
struct Interleaved {
  double baseline = 0;
  double measured = 0;

  template <typename F>
  void Baseline(F&& work) { baseline += CpuSecondsOf(work); }
  template <typename F>
  void Measured(F&& work) { measured += CpuSecondsOf(work); }

  // Counters <prefix>baseline_us and <prefix>measured_us per iteration and
  // `ratio` = measured / baseline (or baseline / measured when `speedup`).
  void Report(benchmark::State& state, const std::string& ratio, bool speedup = false) const {
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["baseline_us"] = baseline / n * 1e6;
    state.counters["measured_us"] = measured / n * 1e6;
    if (baseline <= 0 || measured <= 0) {
      state.SkipWithError("nothing was timed");
      return;
    }
    state.counters[ratio] = speedup ? baseline / measured : measured / baseline;
  }
};

inline double Smallest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
inline double Largest(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// Five repetitions reported as mean, median, spread (min and max) and
// standard deviation of every counter.
inline void FiveRepetitions(benchmark::internal::Benchmark* b) {
  b->Repetitions(5)
      ->ComputeStatistics("min", Smallest)
      ->ComputeStatistics("max", Largest)
      ->DisplayAggregatesOnly(true);
}

// The console report, counting the runs that could not measure.
class FailureCountingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) failed += run.error_occurred ? 1 : 0;
    ConsoleReporter::ReportRuns(runs);
  }
  int failed = 0;
};

// Runs the selected benchmarks; non-zero when an argument is not
// understood, nothing ran, or a benchmark stopped with an error, so that a
// benchmark that cannot measure is never taken for a measurement.
inline int RunAll(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FailureCountingReporter reporter;
  const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (ran == 0) {
    std::fprintf(stderr, "no benchmark ran\n");
    return 1;
  }
  if (reporter.failed > 0) {
    std::fprintf(stderr, "%d benchmark run(s) could not measure\n", reporter.failed);
    return 1;
  }
  return 0;
}

}  // namespace bench
