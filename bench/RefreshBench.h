// SPDX-License-Identifier: GPL-3.0-or-later
// The refresh of the work window with 100 categories, and its floor: the same 400 cell
// texts and two totals written straight into two QTableWidgets.
#pragma once

#include <benchmark/benchmark.h>
#include <QTableWidget>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "forms/Dialogs.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"

class RefreshBench {
 public:
  // Both windows shown, as when the user works in them. Throws when the floor's texts are
  // not the ones our refresh writes.
  RefreshBench();

  void Ours(benchmark::State& run);
  void Floor(benchmark::State& run);

 private:
  void CheckSameTexts();

  // Each call draws the other of two budgets that differ in every cell, so that no write
  // is skipped as unchanged.
  ui::BudgetState state_;
  ledger::CategoryTable otherTable_;
  forms::QtDialogs dialogs_;
  std::unique_ptr<ui::TBudgetData> window_;

  QWidget floorWindow_;
  QTableWidget* floorGrid_;
  QTableWidget* floorTotals_;
  std::array<std::vector<QString>, 2> floorCells_;
  std::array<std::array<QString, 2>, 2> floorTotalTexts_;
  int floorVariant_ = 0;
};
