// SPDX-License-Identifier: GPL-3.0-or-later
// The work window's commands with the History, Envelopes and Spending windows all open over a
// History.csv of 1,000,000 rows and 100 categories, against the same commands with no report
// window open; and a long session of deposits with them open, its last commands against its
// first.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>

class ReportWindowsBench {
 public:
  // Works in a new folder under parent, removed again at the end.
  explicit ReportWindowsBench(const std::filesystem::path& parent);
  ~ReportWindowsBench();
  ReportWindowsBench(const ReportWindowsBench&) = delete;
  ReportWindowsBench& operator=(const ReportWindowsBench&) = delete;

  // Each iteration one command, each drawn before the next: an "All Categories" deposit; a
  // balance typed into a cell, one of two amounts in turn; an undo or a redo of a deposit in
  // turn. windowsOpen: with the three report windows open.
  void Deposit(benchmark::State& run, bool windowsOpen);
  void CellEdit(benchmark::State& run, bool windowsOpen);
  void Undo(benchmark::State& run, bool windowsOpen);

  // A fresh window with the three report windows open through 1,000 deposits: the mean time
  // in ms of a deposit of the first 100 and of the last 100.
  struct SessionEnds {
    double first;
    double last;
  };
  SessionEnds LongSession();

 private:
  std::filesystem::path root_;
};
