// SPDX-License-Identifier: GPL-3.0-or-later
// The "Bank" menu of the work window: the accounts that hold the budget's money, and the
// deposit of what they hold beyond the envelopes.
#include <stdexcept>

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

void TBudgetData::mnuDepositDifferenceClick() {
  if (State.CurrentStep() != Step::Idle)
    throw std::runtime_error("Finish the deposit or expense under way first");
  const std::optional<std::int64_t> accounts = AccountsTotal(State.Accounts.List);
  if (!accounts)
    throw std::runtime_error("There are no accounts yet: add them with Bank > Accounts");
  const std::int64_t difference = *accounts - State.Table.TotalBalance;
  if (difference <= 0)
    throw std::runtime_error(
        "The envelopes hold all the money of the accounts: there is no "
        "difference to deposit");
  const std::optional<Amount> amount = ToAmount(difference);
  if (!amount) throw std::runtime_error("The difference is too large for one deposit");
  // The deposit then goes on as one typed into its box: "Distribute to:" comes next.
  State.DepositAmount = *amount;
  ShowStep();
}

}  // namespace ui
