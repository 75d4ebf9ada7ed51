// SPDX-License-Identifier: GPL-3.0-or-later
// The restore runs under the form layer's handler guard, so that nothing of it crosses the
// event loop and the grid clicks it causes count as part of it, not as commands.
#include "ui/UndoStep.h"

#include <algorithm>

#include "forms/Application.h"

namespace ui {

namespace {

// The session with the selection set aside and a total that starts nothing taken as none.
SessionState BudgetPart(const SessionState& session) {
  SessionState budget = session;
  budget.PeriodTarget = Target::SelectedCategory;
  budget.DepositAmount = std::max<ledger::Amount>(budget.DepositAmount, 0);
  budget.ExpenseAmount = std::max<ledger::Amount>(budget.ExpenseAmount, 0);
  return budget;
}

}  // namespace

bool ChangesBudget(const SessionSnapshot& before, const SessionSnapshot& after) {
  return !(BudgetPart(before.Session) == BudgetPart(after.Session));
}

UndoStep::UndoStep(const QString& name, std::shared_ptr<const SessionSnapshot> before,
                   std::shared_ptr<const SessionSnapshot> after, Restore restore)
    : QUndoCommand(name),
      before_(std::move(before)),
      after_(std::move(after)),
      restore_(std::move(restore)) {}

void UndoStep::undo() {
  forms::RunHandler([this] { restore_(before_); });
}

void UndoStep::redo() {
  if (!pushed_) {
    pushed_ = true;
    return;
  }
  forms::RunHandler([this] { restore_(after_); });
}

}  // namespace ui
