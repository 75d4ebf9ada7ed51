// SPDX-License-Identifier: GPL-3.0-or-later
// The history: appending a session's rows to History.csv against one raw append and fsync,
// and opening the history window on 100,000 and 1,000,000 rows against a plain QTableView over
// a minimal model of the same file, in time and in memory, and on 10,000,000 rows; sorting it
// with accessibility on.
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
  // Opening a window on a History.csv of rows rows, one of the sizes of OpenedRows.
  void OursOpenWindow(benchmark::State& run, int rows);
  void FloorOpenWindow(benchmark::State& run, int rows);
  // What opening such a window adds to the resident memory at its peak, in MiB.
  double OursOpenMemory(int rows);
  double FloorOpenMemory(int rows);
  // A click on the Amount column's header of the open window of 100,000 rows, with a screen
  // reader's accessibility on: each iteration sorts the other way round.
  void SortWithAccessibility(benchmark::State& run);

  static constexpr int OpenedRows[] = {100'000, 1'000'000};
  // A History.csv far over the reading limit, whose window shows its newest rows: ten copies
  // of the rows of the largest of OpenedRows. Its window opens as OursOpenWindow's do.
  static constexpr int LongRows = 10'000'000;

 private:
  // A data folder with a History.csv of so many rows.
  struct Sample {
    int rows;
    std::filesystem::path folder;
    std::unique_ptr<ui::BudgetState> state;
  };
  Sample& SampleOf(int rows);
  void OpenWindow(Sample& sample);
  void OpenFloor(const Sample& sample);

  std::filesystem::path root_;
  std::vector<Sample> samples_;
  std::vector<ledger::HistoryRow> session_;
  std::string sessionBytes_;
  std::filesystem::path ourAppends_;
  std::filesystem::path floorAppends_;
  ui::BudgetState state_;
  forms::QtDialogs dialogs_;
  std::unique_ptr<ui::TBudgetData> work_;
};
