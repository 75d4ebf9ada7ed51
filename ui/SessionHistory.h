// SPDX-License-Identifier: GPL-3.0-or-later
// The history rows of the running session: recorded by the commands that change balances,
// committed with Budget.dta when it is saved.
#pragma once

#include <optional>
#include <string>

#include "ledger/CategoryTable.h"
#include "ledger/HistoryRow.h"
#include "ui/BudgetState.h"

namespace ui {

// Records every change of a balance from before to state.Table, at the present local time.
void RecordChanges(BudgetState& state, const ledger::CategoryTable& before,
                   ledger::HistoryAction action, std::optional<ledger::Amount> total = {});

// Records that the category at p of before was removed with its balance.
void RecordRemoval(BudgetState& state, const ledger::CategoryTable& before, int p);

// Records that the category at p, named oldName before, has the name it has in state.Table.
void RecordRename(BudgetState& state, int p, const std::string& oldName);

// Saves the table over Budget.dta with the session's rows, which then leave the session;
// throws EInOutError with nothing saved. When only History.csv cannot take the rows yet, they
// are kept for the next start or save, which is reported ("History.csv could not be written:
// <reason>. Its rows are kept and will be added when it can be written.").
void SaveWithHistory(BudgetState& state);

}  // namespace ui
