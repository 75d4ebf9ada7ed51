// SPDX-License-Identifier: GPL-3.0-or-later
// The reconcile: its window opened over 100,000 history rows, none reconciled yet, against the
// history window opened on the same file; and the refresh of the work window at 100
// categories with the line of the accounts against the same refresh without accounts.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "forms/Dialogs.h"
#include "ledger/CategoryTable.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"

class ReconcileBench {
 public:
  static constexpr int HistoryRows = 100'000;

  // Works in a new folder under parent, removed again at the end.
  explicit ReconcileBench(const std::filesystem::path& parent);
  ~ReconcileBench();
  ReconcileBench(const ReconcileBench&) = delete;
  ReconcileBench& operator=(const ReconcileBench&) = delete;

  void OursOpenWindow(benchmark::State& run);
  void FloorOpenWindow(benchmark::State& run);
  void OursRefresh(benchmark::State& run);
  void FloorRefresh(benchmark::State& run);

 private:
  std::filesystem::path root_;
  forms::QtDialogs dialogs_;
  // Over the folder with the history: its work window is the windows' parent.
  std::unique_ptr<ui::BudgetState> state_;
  std::unique_ptr<ui::TBudgetData> work_;
  // The refresh: one window, with accounts for ours and without for the floor, drawing the
  // other of two budgets that differ in every cell at each call.
  std::unique_ptr<ui::BudgetState> refreshed_;
  std::unique_ptr<ui::TBudgetData> refreshWindow_;
  ledger::CategoryTable other_;
};
