#ifndef TARVIK_BENCH_RATIO_REPORTER_H_
#define TARVIK_BENCH_RATIO_REPORTER_H_

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace tarvik::bench {

// The console report, keeping the mean real and processor time of each benchmark so that a
// program can print the ratio of two of them after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) {
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
        processorTimes_[run.run_name.function_name] = run.GetAdjustedCPUTime();
      }
  }
  const std::map<std::string, double>& times() const { return times_; }
  // The processor time of the benchmark's own thread, which a busy machine moves far less.
  const std::map<std::string, double>& processorTimes() const { return processorTimes_; }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> processorTimes_;
};

}  // namespace tarvik::bench

#endif  // TARVIK_BENCH_RATIO_REPORTER_H_
