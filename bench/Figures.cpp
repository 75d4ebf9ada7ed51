// SPDX-License-Identifier: GPL-3.0-or-later
// Medians rather than means: a run that the machine disturbed moves a median very little.
#include "bench/Figures.h"

#include <algorithm>
#include <cstdio>

double Median(std::vector<double> samples) {
  if (samples.empty()) return 0.0;
  const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
  std::nth_element(samples.begin(), middle, samples.end());
  if (samples.size() % 2 == 1) return *middle;
  return (*middle + *std::max_element(samples.begin(), middle)) / 2.0;
}

void PrintFigure(const std::string& name, const std::vector<double>& ours,
                 const std::vector<double>& floor, const std::string& unit, double goal) {
  const double ourMedian = Median(ours);
  const double floorMedian = Median(floor);
  const double ratio = ourMedian / floorMedian;
  std::printf("%-22s ours %10.3f %s, floor %10.3f %s, ratio %5.2f (goal <= %.2f: %s), n = %zu\n",
              (name + ":").c_str(), ourMedian, unit.c_str(), floorMedian, unit.c_str(), ratio, goal,
              ratio <= goal ? "met" : "MISSED", std::min(ours.size(), floor.size()));
  std::fflush(stdout);
}

void PrintFigure(const std::string& name, const std::vector<double>& ours,
                 const std::string& unit) {
  std::printf("%-22s ours %10.3f %s (no floor), n = %zu\n", (name + ":").c_str(), Median(ours),
              unit.c_str(), ours.size());
  std::fflush(stdout);
}

void PrintFigure(const std::string& name, const std::vector<double>& ours, const std::string& unit,
                 double goal) {
  const double median = Median(ours);
  std::printf("%-22s ours %10.3f %s (goal <= %.2f %s: %s), n = %zu\n", (name + ":").c_str(), median,
              unit.c_str(), goal, unit.c_str(), median <= goal ? "met" : "MISSED", ours.size());
  std::fflush(stdout);
}
