// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of the work window's commands: a snapshot of the session before and after
// each command, one step on the undo stack when the command changed the budget.
#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QUndoStack>

#include "forms/RadioGroup.h"
#include "forms/StringGrid.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"
#include "ui/UndoStep.h"

namespace ui {

using namespace ledger;
using namespace storage;

void TBudgetData::CreateUndo(QMenuBar* bar) {
  undoStack_ = new QUndoStack(this);
  // Alt+E is " &Exit with Save".
  QMenu* edit = bar->addMenu(QStringLiteral("E&dit"));
  edit->setObjectName(QStringLiteral("mnuEdit"));
  QAction* undo = undoStack_->createUndoAction(edit, QStringLiteral("&Undo"));
  undo->setObjectName(QStringLiteral("mnuUndo"));
  undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  QAction* redo = undoStack_->createRedoAction(edit, QStringLiteral("&Redo"));
  redo->setObjectName(QStringLiteral("mnuRedo"));
  redo->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  // The menu bar's shortcuts work wherever the focus is in the window.
  edit->addAction(undo);
  edit->addAction(redo);
  SetCommandWrapper(
      [this](const QObject* sender, const std::function<void()>& run) { RunCommand(sender, run); });
}

void TBudgetData::RunCommand(const QObject* sender, const std::function<void()>& run) {
  const QString name = StepName(sender);
  std::shared_ptr<const SessionSnapshot> before = TakeSnapshot();
  run();
  std::shared_ptr<const SessionSnapshot> after = TakeSnapshot();
  if (!ChangesBudget(*before, *after)) return;
  undoStack_->push(new UndoStep(name, std::move(before), after,
                                [this](const std::shared_ptr<const SessionSnapshot>& snapshot) {
                                  RestoreSnapshot(snapshot);
                                }));
  lastSnapshot_ = std::move(after);
}

// Named before the command runs, while the grid's cell and the amounts still say what it
// is about.
QString TBudgetData::StepName(const QObject* sender) const {
  if (sender == BudData)
    return BudData->Col() == 1 ? QStringLiteral("Edit Balance") : QStringLiteral("Edit Budget");
  if (sender == grpBudgetPeriods) return QStringLiteral("Change Period");
  if (sender == grpDistribute)
    return grpDistribute->ItemIndex() == 0 ? QStringLiteral("All Categories")
                                           : QStringLiteral("Selected Categories");
  if (sender == btnEnterDepExp)
    return State.CurrentStep() == Step::DepositByHand ? QStringLiteral("Deposit to Category")
                                                      : QStringLiteral("Expense from Category");
  if (const auto* button = qobject_cast<const QAbstractButton*>(sender))
    return button->text().trimmed();
  if (const auto* action = qobject_cast<const QAction*>(sender)) return action->text();
  return {};
}

std::shared_ptr<const SessionSnapshot> TBudgetData::TakeSnapshot() {
  SessionSnapshot now{State, BudData->Row(), BudData->RowCount(), {}};
  now.Cells.reserve(static_cast<std::size_t>((now.GridRows + 1) * BudData->ColCount()));
  for (const forms::StringGrid* grid : {BudData, Totals})
    for (int row = 0; row < grid->RowCount(); ++row)
      for (int col = 0; col < grid->ColCount(); ++col) now.Cells.push_back(grid->Cells(col, row));
  if (lastSnapshot_ && *lastSnapshot_ == now) return lastSnapshot_;
  return std::make_shared<const SessionSnapshot>(std::move(now));
}

void TBudgetData::RestoreSnapshot(const std::shared_ptr<const SessionSnapshot>& snapshot) {
  SessionState& session = State;
  session = snapshot->Session;
  BudData->SetRowCount(snapshot->GridRows);
  auto cell = snapshot->Cells.begin();
  for (forms::StringGrid* grid : {BudData, Totals})
    for (int row = 0; row < grid->RowCount(); ++row)
      for (int col = 0; col < grid->ColCount(); ++col) grid->SetCells(col, row, *cell++);
  // Moving the row is a click, which sets the period target: the target comes back after.
  BudData->SetRow(snapshot->Row);
  session.PeriodTarget = snapshot->Session.PeriodTarget;
  grpBudgetPeriods->SetItemIndex(-1);
  ShowStep();
  lastSnapshot_ = snapshot;
  Q_EMIT BudgetChanged();
}

}  // namespace ui
