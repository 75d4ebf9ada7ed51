// SPDX-License-Identifier: GPL-3.0-or-later
// The history: appending a session's rows to History.csv against one raw append and fsync,
// and opening the history window on 100,000 rows against a plain QTableView over a minimal
// model of the same file; sorting it with accessibility on.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "forms/Dialogs.h"
#include "ledger/HistoryRow.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"

class HistoryBench {
 public:
  // Works in a new folder under parent, removed again at the end.
  explicit HistoryBench(const std::filesystem::path& parent);
  ~HistoryBench();
  HistoryBench(const HistoryBench&) = delete;
  HistoryBench& operator=(const HistoryBench&) = delete;

  void OursAppend(benchmark::State& run);
  void FloorAppend(benchmark::State& run);
  void OursOpenWindow(benchmark::State& run);
  void FloorOpenWindow(benchmark::State& run);
  // A click on the Amount column's header of the open window, with a screen reader's
  // accessibility on: each iteration sorts the other way round.
  void SortWithAccessibility(benchmark::State& run);

 private:
  std::filesystem::path root_;
  std::filesystem::path windowFolder_;
  std::vector<ledger::HistoryRow> session_;
  std::string sessionBytes_;
  std::filesystem::path ourAppends_;
  std::filesystem::path floorAppends_;
  ui::BudgetState state_;
  forms::QtDialogs dialogs_;
  std::unique_ptr<ui::TBudgetData> work_;
};
