// SPDX-License-Identifier: GPL-3.0-or-later
// The "Bank" menu of the work window: the accounts that hold the budget's money.
#include "storage/Clock.h"
#include "ui/AccountsDialog.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"

namespace ui {

using namespace ledger;

void TBudgetData::mnuAccountsClick() {
  // A date after the person's today is refused: the day as their clock has it.
  const std::optional<std::chrono::year_month_day> today =
      ParseIsoDate(storage::FormatLocalTime(State.Folder.clock->Now(), "%Y-%m-%d"));
  if (!today) throw std::runtime_error("The clock gives no date");
  AccountsDialog dialog(this, State.Accounts.List, *today, [this] {
    State.Accounts.Changed = true;
    ShowAccountsDifference();
  });
  dialog.exec();
}

}  // namespace ui
