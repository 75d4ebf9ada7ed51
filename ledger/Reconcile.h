// SPDX-License-Identifier: GPL-3.0-or-later
// A reconcile with the bank: the balances typed for the accounts checked, the difference
// between the accounts and the envelopes booked into the budget, and the rows it leaves.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/Accounts.h"
#include "ledger/CategoryTable.h"
#include "ledger/HistoryRow.h"

namespace ledger {

// A balance and its date as typed for one account.
struct TypedBalance {
  std::string Balance;
  std::string AsOf;
};

// The accounts with the balances typed for them, in order, and their total as a Reconcile row
// keeps it; or why not, naming the account and the field ("Giro, Balance: type an amount, such
// as 1234.56 or -80"), with the checks of the Accounts window. A total outside the 32-bit
// range is refused too: the Total column holds no more.
struct ReconciledAccounts {
  std::optional<AccountList> Accepted;
  std::int32_t Total = 0;
  std::string Refusal;
};
ReconciledAccounts CheckReconcile(const AccountList& accounts,
                                  const std::vector<TypedBalance>& typed,
                                  std::chrono::year_month_day today);

// Where a difference may go: a category's position, or shared over all of them as a deposit.
inline constexpr int AllEnvelopes = 0;

enum class Booking {
  Booked,
  NothingToBook,   // the difference is 0
  TooLarge,        // more than one deposit or expense may be (32767)
  ExpenseToAll,    // an expense goes into one envelope
  NoSuchEnvelope,  // the position holds no category
  // As the deposit's share-out: no budget per day to share by, nothing changed
  NoBudgetPerDay,
  BalanceOutOfRange,  // a balance would leave the 16-bit range: nothing changed
};

// The difference (the accounts' total less the envelopes') booked into table as the deposit
// and expense commands book an amount: above 0 a deposit into the category at envelope, or
// shared over all of them by their budgets per day (AllEnvelopes); below 0 an expense from
// the category at envelope. All or nothing; the totals are summed again.
Booking BookDifference(CategoryTable& table, std::int64_t difference, int envelope);

// The rows of a reconcile that turned before into after: an Adjust row for each balance the
// difference changed, with the difference as their total; then the Reconcile row, on no
// category, with the accounts' total in its Total column.
std::vector<HistoryRow> ReconcileRows(const CategoryTable& before, const CategoryTable& after,
                                      std::int64_t difference, std::int32_t accountsTotal,
                                      const std::string& time);

// The account an imported row came from, by the statement's account id its identity begins
// with (ledger/ImportMatching.h); a statement without an id stands for the account "statement"
// as the import names it. Nothing when no account has that id.
std::optional<std::size_t> AccountOfImport(std::string_view identity, const AccountList& accounts);

}  // namespace ledger
