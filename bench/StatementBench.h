// SPDX-License-Identifier: GPL-3.0-or-later
// "brindlow --read-statement" on a bank's CSV file and an OFX file of 100,000 lines each,
// against a floor that reads the file, parses every field in a plain loop and writes the
// same CSV.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>

class StatementBench {
 public:
  static constexpr int Lines = 100'000;

  // Writes both files into a new folder under parent, removed again at the end.
  explicit StatementBench(const std::filesystem::path& parent);
  ~StatementBench();
  StatementBench(const StatementBench&) = delete;
  StatementBench& operator=(const StatementBench&) = delete;

  void OursCsv(benchmark::State& run);
  void FloorCsv(benchmark::State& run);
  void OursOfx(benchmark::State& run);
  void FloorOfx(benchmark::State& run);

  const std::filesystem::path& CsvFile() const { return csv_; }
  const std::filesystem::path& OfxFile() const { return ofx_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path csv_;
  std::filesystem::path ofx_;
};
