// SPDX-License-Identifier: GPL-3.0-or-later
// The history rows of the running session: recorded by the commands that change balances,
// appended to History.csv right after Budget.dta has been saved.
#pragma once

#include <optional>

#include "ledger/CategoryTable.h"
#include "ledger/HistoryRow.h"
#include "ui/BudgetState.h"

namespace ui {

// Records every change of a balance from before to state.Table, at the present local time.
void RecordChanges(BudgetState& state, const ledger::CategoryTable& before,
                   ledger::HistoryAction action, std::optional<ledger::Amount> total = {});

// Records that the category at p of before was removed with its balance.
void RecordRemoval(BudgetState& state, const ledger::CategoryTable& before, int p);

// Appends the session's rows to History.csv; call it only after a successful save. A failure
// is reported ("History.csv could not be written: <reason>.") and stops nothing.
void AppendSessionHistory(BudgetState& state);

}  // namespace ui
