// SPDX-License-Identifier: GPL-3.0-or-later
// The history rows of the running session (ui/UndoRecorder.h derives them from each command),
// committed with Budget.dta when it is saved.
#pragma once

#include "ui/BudgetState.h"

namespace ui {

// Saves the table over Budget.dta with the session's rows and the accounts when they changed,
// in one commit. The rows then leave the session, as does its recovery file; throws EInOutError
// with nothing saved, in the words of a failed save of Budget.dta ("Disk full"), never naming a
// working file of Brindlow's own (History.journal), and keeps the full account (which file, and
// why) in state.SaveProblem for the History window. When only History.csv cannot take the rows yet,
// they are kept for the next start or save, which is reported ("History.csv could not be written:
// <reason>. Its rows are kept and will be added when it can be written.").
void SaveWithHistory(BudgetState& state);

// The accounts as the last save left them, read into state at the start; a file that cannot
// be read is reported and the session starts without accounts.
void LoadAccounts(BudgetState& state);

}  // namespace ui
