// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of one step of the work window with 100 categories, measured per step; no
// floor, the goal is an absolute one.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "forms/Dialogs.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"

class QAction;

class UndoBench {
 public:
  // The window shown, with one step on its undo stack: a Delete of the first category, which
  // moves every row and so changes every cell when it is undone or redone.
  UndoBench();

  // Each iteration is one step taken back or done again, in turn.
  void UndoOrRedo(benchmark::State& run);

 private:
  ui::BudgetState state_;
  forms::QtDialogs dialogs_;
  std::unique_ptr<ui::TBudgetData> window_;
  QAction* undo_;
  QAction* redo_;
};
