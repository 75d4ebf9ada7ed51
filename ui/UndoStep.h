// SPDX-License-Identifier: GPL-3.0-or-later
// One undo step of the work window: the session as it was before a command and as the
// command left it, put back by the window on undo and on redo.
#pragma once

#include <QUndoCommand>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/BudgetState.h"

namespace ui {

// The session, the category grid's current row, and the texts of both grids as the window
// showed them, row by row: a command may show what a refresh would not (the budget guard's 1).
struct SessionSnapshot {
  SessionState Session;
  int Row = 1;
  int GridRows = 1;
  std::vector<std::string> Cells;

  bool operator==(const SessionSnapshot&) const = default;
};

// Whether a command changed the budget, so that it is an undo step. The selection (the
// current row and the period target) does not count, though undo puts it back too; nor does
// a deposit or expense total of 0 or less, which starts nothing.
bool ChangesBudget(const SessionSnapshot& before, const SessionSnapshot& after);

class UndoStep : public QUndoCommand {
 public:
  using Restore = std::function<void(const std::shared_ptr<const SessionSnapshot>&)>;

  // Pushed once the command has run: the first redo, which the stack calls on the push,
  // leaves the window as it is. Snapshots are shared with the neighbouring steps.
  UndoStep(const QString& name, std::shared_ptr<const SessionSnapshot> before,
           std::shared_ptr<const SessionSnapshot> after, Restore restore);

  void undo() override;
  void redo() override;

 private:
  std::shared_ptr<const SessionSnapshot> before_;
  std::shared_ptr<const SessionSnapshot> after_;
  Restore restore_;
  bool pushed_ = false;
};

}  // namespace ui
