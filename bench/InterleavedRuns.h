// SPDX-License-Identifier: GPL-3.0-or-later
// Runs benchmarks in rounds, ours then its floor for every figure in each round, so that a
// change in the machine's speed during the run falls on both sides alike; prints the medians.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

class InterleavedRuns {
 public:
  using Body = std::function<void(benchmark::State&)>;

  // A figure against its floor. perSecond turns seconds per iteration into unit.
  void AddPair(std::string name, std::string unit, double perSecond, double goal, Body ours,
               Body floor, double minSeconds);

  // A figure without a floor.
  void AddSingle(std::string name, std::string unit, double perSecond, Body ours,
                 double minSeconds);

  // Runs every figure `rounds` times and prints one line per figure. False when a
  // benchmark reported an error.
  bool Run(int rounds);

 private:
  struct Figure {
    std::string name;
    std::string unit;
    double perSecond;
    double goal;  // 0 without a floor
    Body ours;
    Body floor;
    double minSeconds;
    std::vector<double> ourSamples;
    std::vector<double> floorSamples;
  };

  std::vector<Figure> figures_;
};
