// SPDX-License-Identifier: GPL-3.0-or-later
// The session and what the grids show, as one undo step keeps it: the table as it is, and of
// the display texts and the cells only those that differ from what the table gives, so that
// a step costs about the size of the table.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ledger/Amount.h"
#include "ledger/CategoryTable.h"
#include "ui/BudgetState.h"

namespace forms {
class StringGrid;
}

namespace ui {

class SessionSnapshot {
 public:
  // The session with the grid's current row and the cells of both grids, row by row: a
  // command may show what a refresh would not (the budget guard's 1).
  SessionSnapshot(const SessionState& session, const forms::StringGrid& grid,
                  const forms::StringGrid& totals);

  // Puts the session and the cells back; the row is the caller's to set (moving it is a
  // click).
  void RestoreTo(SessionState& session, forms::StringGrid& grid, forms::StringGrid& totals) const;

  const ledger::CategoryTable& Table() const { return table_; }
  ledger::Amount DepositAmount() const { return depositAmount_; }
  ledger::Amount ExpenseAmount() const { return expenseAmount_; }
  ledger::Amount BalToDist() const { return balToDist_; }
  Target PeriodTarget() const { return periodTarget_; }
  int Row() const { return row_; }

  // Whether a command changed the budget from this one to after, so that it is an undo step.
  // The selection (the current row and the period target) does not count, though undo puts
  // it back too; nor does a deposit or expense total of 0 or less, which starts nothing.
  bool BudgetDiffers(const SessionSnapshot& after) const;

  // The memory the snapshot holds, its own and on the heap.
  std::size_t Bytes() const;

  bool operator==(const SessionSnapshot&) const = default;

 private:
  // Entries that differ from what the table gives, by their index.
  using Exceptions = std::vector<std::pair<int, std::string>>;

  ledger::CategoryTable table_;
  std::vector<ledger::EntryNote> notes_;
  std::shared_ptr<const storage::ImportRecord> imports_;
  AccountBook accounts_;
  Target periodTarget_;
  ledger::Amount depositAmount_, expenseAmount_, balToDist_;
  Exceptions texts_;
  int row_, gridRows_;
  Exceptions cells_;
};

}  // namespace ui
