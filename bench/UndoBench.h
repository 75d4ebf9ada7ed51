// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of one step of the work window with 100 categories, measured per step, and a
// session of deposits: what its undo steps and history rows hold, and what a command costs at
// its end. No floors: the goals are absolute ones.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/NoRecovery.h"
#include "forms/Dialogs.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"

class QAction;

// What a session of deposits left: the memory it holds in MiB, allocated and resident, and
// the time of one command near its end in ms.
struct SessionFigures {
  double heldMiB;
  double residentMiB;
  double msPerCommand;
};

// A fresh window over 100 categories, then deposits "All Categories" deposits, each Deposit
// and its share-out, as a user makes them.
SessionFigures DepositSession(int deposits);

class UndoBench {
 public:
  // The window shown, with one step on its undo stack: a Delete of the first category, which
  // moves every row and so changes every cell when it is undone or redone.
  UndoBench();

  // Each iteration is one step taken back or done again, in turn.
  void UndoOrRedo(benchmark::State& run);

 private:
  ui::BudgetState state_{WithoutRecovery()};
  forms::QtDialogs dialogs_;
  std::unique_ptr<ui::TBudgetData> window_;
  QAction* undo_;
  QAction* redo_;
};
