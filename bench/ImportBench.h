// SPDX-License-Identifier: GPL-3.0-or-later
// The import window on a bank's CSV file and an OFX file of 100,000 lines each, against the
// floor of reading the file and parsing every field in a plain loop; and 10,000 accepted lines
// applied, against as many expenses applied one by one in a plain loop.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>

class ImportBench {
 public:
  static constexpr int AppliedLines = 10'000;

  void OursWindow(benchmark::State& run, const std::filesystem::path& statement);
  void OursApply(benchmark::State& run);
  void FloorApply(benchmark::State& run);
};
