// SPDX-License-Identifier: GPL-3.0-or-later
// The "Bank" menu of the work window: the accounts that hold the budget's money, their
// reconcile with the bank, and the deposit of what they hold beyond the envelopes.
#include <stdexcept>

#include "forms/StringGrid.h"
#include "ledger/Reconcile.h"
#include "storage/Clock.h"
#include "ui/AccountsDialog.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"
#include "ui/ReconcileWindow.h"
#include "ui/Refusals.h"

namespace ui {

using namespace ledger;

namespace {

const char* const NoAccounts = "There are no accounts yet: add them with Bank > Accounts";
const char* const StepUnderWay = "Finish the deposit or expense under way first";

// A date after the person's today is refused: the day as their clock has it.
std::chrono::year_month_day Today(const BudgetState& state) {
  const std::optional<std::chrono::year_month_day> today =
      ParseIsoDate(storage::FormatLocalTime(state.Folder.clock->Now(), "%Y-%m-%d"));
  if (!today) throw std::runtime_error("The clock gives no date");
  return *today;
}

// Why the difference could not be booked, as the deposit and expense say it.
std::string BookingRefusal(Booking booking, std::int64_t difference) {
  switch (booking) {
    case Booking::TooLarge:
      return difference > 0 ? "The difference is too large for one deposit"
                            : "The difference is too large for one expense";
    case Booking::NoBudgetPerDay:
      return NoTotalBudget;
    case Booking::BalanceOutOfRange:
      return BalanceOutOfRange;
    case Booking::ExpenseToAll:
    case Booking::NoSuchEnvelope:
      return "Pick the envelope the difference goes into";
    case Booking::Booked:
    case Booking::NothingToBook:
      break;
  }
  return {};
}

}  // namespace

void TBudgetData::mnuAccountsClick() {
  AccountsDialog dialog(this, State.Accounts.List, Today(State), [this] {
    State.Accounts.Changed = true;
    ShowAccountsDifference();
  });
  dialog.exec();
}

void TBudgetData::mnuReconcileClick() {
  if (State.CurrentStep() != Step::Idle) throw std::runtime_error(StepUnderWay);
  if (State.Accounts.List.empty()) throw std::runtime_error(NoAccounts);
  // The difference's rows, the Reconcile row and the accounts' balances change together, in
  // the one step of this command.
  const auto apply = [this](const Reconciled& reconciled) -> std::optional<std::string> {
    CategoryTable table = State.Table;
    const Booking booking = BookDifference(table, reconciled.Difference, reconciled.Envelope);
    if (booking != Booking::Booked && booking != Booking::NothingToBook)
      return BookingRefusal(booking, reconciled.Difference);
    const std::vector<HistoryRow> rows =
        ReconcileRows(State.Table, table, reconciled.Difference, reconciled.Total,
                      storage::LocalIsoTime(State.Folder.clock->Now()));
    State.PendingHistory.insert(State.PendingHistory.end(), rows.begin(), rows.end());
    State.Table = table;
    State.Accounts.List = reconciled.Accounts;
    State.Accounts.Changed = true;
    UpDateScreen(*BudData, *Totals);
    return std::nullopt;
  };
  ReconcileWindow window(this, State, Today(State), BudData->Row(), apply);
  window.exec();
}

void TBudgetData::mnuDepositDifferenceClick() {
  if (State.CurrentStep() != Step::Idle) throw std::runtime_error(StepUnderWay);
  const std::optional<std::int64_t> accounts = AccountsTotal(State.Accounts.List);
  if (!accounts) throw std::runtime_error(NoAccounts);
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
