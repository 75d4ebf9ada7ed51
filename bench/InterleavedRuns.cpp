// SPDX-License-Identifier: GPL-3.0-or-later
// Google Benchmark picks the iteration count of each run; one registration per figure, side
// and round gives the interleaving, and our reporter keeps each run's time per iteration.
#include "bench/InterleavedRuns.h"

#include <cstdio>
#include <map>
#include <utility>

#include "bench/Figures.h"

namespace {

// Collects the time per iteration of every run, keyed by the name it was registered under.
class SampleCollector : public benchmark::BenchmarkReporter {
 public:
  explicit SampleCollector(std::map<std::string, std::vector<double>*> sinks)
      : sinks_(std::move(sinks)) {}

  bool ReportContext(const Context&) override { return true; }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) {
        std::fprintf(stderr, "%s: %s\n", run.run_name.function_name.c_str(),
                     run.error_message.c_str());
        failed_ = true;
        continue;
      }
      const auto sink = sinks_.find(run.run_name.function_name);
      if (sink != sinks_.end() && run.iterations > 0)
        sink->second->push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
    }
  }

  bool Failed() const { return failed_; }

 private:
  std::map<std::string, std::vector<double>*> sinks_;
  bool failed_ = false;
};

}  // namespace

void InterleavedRuns::AddPair(std::string name, std::string unit, double perSecond, double goal,
                              Body ours, Body floor, double minSeconds) {
  figures_.push_back({std::move(name),
                      std::move(unit),
                      perSecond,
                      goal,
                      std::move(ours),
                      std::move(floor),
                      minSeconds,
                      {},
                      {}});
}

void InterleavedRuns::AddSingle(std::string name, std::string unit, double perSecond, Body ours,
                                double minSeconds) {
  figures_.push_back(
      {std::move(name), std::move(unit), perSecond, 0.0, std::move(ours), {}, minSeconds, {}, {}});
}

bool InterleavedRuns::Run(int rounds) {
  std::map<std::string, std::vector<double>*> sinks;
  const auto add = [&sinks](const std::string& name, const Body& body, double minSeconds,
                            std::vector<double>& samples) {
    benchmark::RegisterBenchmark(name.c_str(), body)->UseRealTime()->MinTime(minSeconds);
    sinks[name] = &samples;
  };
  for (int round = 0; round < rounds; ++round) {
    for (Figure& figure : figures_) {
      const std::string number = std::to_string(round);
      add(figure.name + "/ours/" + number, figure.ours, figure.minSeconds, figure.ourSamples);
      if (figure.floor)
        add(figure.name + "/floor/" + number, figure.floor, figure.minSeconds, figure.floorSamples);
    }
  }
  SampleCollector collector(std::move(sinks));
  benchmark::RunSpecifiedBenchmarks(&collector);

  for (Figure& figure : figures_) {
    // A --benchmark_filter may have left a figure out.
    if (figure.ourSamples.empty()) continue;
    for (auto* samples : {&figure.ourSamples, &figure.floorSamples})
      for (double& sample : *samples) sample *= figure.perSecond;
    if (figure.floor)
      PrintFigure(figure.name, figure.ourSamples, figure.floorSamples, figure.unit, figure.goal);
    else
      PrintFigure(figure.name, figure.ourSamples, figure.unit);
  }
  return !collector.Failed();
}
