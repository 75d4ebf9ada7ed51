// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the spending window over a History.csv of 100,000 and of 1,000,000 rows, against a
// floor that reads the file and sums it by month and category in a plain loop.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "forms/Dialogs.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"

class SpendingBench {
 public:
  // Works in a new folder under parent holding a History.csv of rows rows, removed again at
  // the end.
  SpendingBench(const std::filesystem::path& parent, int rows);
  ~SpendingBench();
  SpendingBench(const SpendingBench&) = delete;
  SpendingBench& operator=(const SpendingBench&) = delete;

  void Ours(benchmark::State& run);
  void Floor(benchmark::State& run);

 private:
  std::filesystem::path root_;
  int rows_;
  ui::BudgetState state_;
  forms::QtDialogs dialogs_;
  std::unique_ptr<ui::TBudgetData> work_;
};
