// SPDX-License-Identifier: GPL-3.0-or-later
// The reconcile's checks, its booking of the difference and its rows.
#include "ledger/Reconcile.h"

#include <algorithm>
#include <limits>

#include "ledger/BalanceChanges.h"
#include "ledger/BudgetArithmetic.h"

namespace ledger {

namespace {

// The Total column keeps this value for "no total" in the history's own records.
constexpr std::int64_t LeastTotal = std::int64_t{std::numeric_limits<std::int32_t>::min()} + 1;
constexpr std::int64_t MostTotal = std::numeric_limits<std::int32_t>::max();

// A statement without an account id is imported as the account of this id.
constexpr std::string_view StatementWithoutId = "statement";

}  // namespace

ReconciledAccounts CheckReconcile(const AccountList& accounts,
                                  const std::vector<TypedBalance>& typed,
                                  std::chrono::year_month_day today) {
  AccountList reconciled;
  reconciled.reserve(accounts.size());
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    const Account& account = accounts[i];
    const TypedBalance& entry = i < typed.size() ? typed[i] : TypedBalance{};
    const AccountOrRefusal checked =
        CheckAccount({account.Name, account.Kind, entry.Balance, entry.AsOf}, today);
    if (!checked.Accepted) return {std::nullopt, 0, account.Name + ", " + checked.Refusal};
    Account kept = account;
    kept.Balance = checked.Accepted->Balance;
    kept.AsOf = checked.Accepted->AsOf;
    reconciled.push_back(std::move(kept));
  }
  const std::optional<std::int64_t> total = AccountsTotal(reconciled);
  if (!total || *total < LeastTotal || *total > MostTotal)
    return {std::nullopt, 0,
            "The accounts' total is out of range (from -2147483647 to 2147483647)"};
  return {std::move(reconciled), static_cast<std::int32_t>(*total), {}};
}

Booking BookDifference(CategoryTable& table, std::int64_t difference, int envelope) {
  if (difference == 0) return Booking::NothingToBook;
  const std::optional<Amount> amount = ToAmount(difference < 0 ? -difference : difference);
  if (!amount) return Booking::TooLarge;
  if (envelope == AllEnvelopes && difference < 0) return Booking::ExpenseToAll;
  if (envelope != AllEnvelopes && !table.InUse(envelope)) return Booking::NoSuchEnvelope;
  CategoryTable booked = table;
  if (envelope == AllEnvelopes) {
    // As "All Categories" shares a deposit: against the budgets as they stand.
    SumBudgets(booked);
    switch (DistributeDeposit(booked, *amount)) {
      case DistributeResult::NoBudgetPerDay:
        return Booking::NoBudgetPerDay;
      case DistributeResult::BalanceOutOfRange:
        return Booking::BalanceOutOfRange;
      case DistributeResult::Distributed:
        break;
    }
  } else {
    const std::optional<Amount> balance = ToAmount(booked.CatBalance[envelope] + difference);
    if (!balance) return Booking::BalanceOutOfRange;
    booked.CatBalance[envelope] = *balance;
  }
  SumBalances(booked);
  table = booked;
  return Booking::Booked;
}

std::vector<HistoryRow> ReconcileRows(const CategoryTable& before, const CategoryTable& after,
                                      std::int64_t difference, std::int32_t accountsTotal,
                                      const std::string& time) {
  std::vector<HistoryRow> rows;
  if (difference != 0)
    rows = CommandChanges(before, after, HistoryAction::Adjust,
                          ToAmount(difference < 0 ? -difference : difference), time);
  HistoryRow reconciled;
  reconciled.Time = time;
  reconciled.Action = HistoryAction::Reconcile;
  reconciled.Total = accountsTotal;
  rows.push_back(std::move(reconciled));
  return rows;
}

std::optional<std::size_t> AccountOfImport(std::string_view identity, const AccountList& accounts) {
  std::optional<std::size_t> found;
  std::size_t foundLength = 0;
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    const std::string_view id =
        accounts[i].Id == StatementWithoutId ? std::string_view() : accounts[i].Id;
    if (accounts[i].Id.empty()) continue;  // added by hand: no import names it
    const bool begins =
        identity.size() > id.size() && identity.starts_with(id) && identity[id.size()] == ' ';
    // Of two ids that both begin it ("DE12" and "DE12 3"), the longer is its account's.
    if (begins && (!found || id.size() > foundLength)) {
      found = i;
      foundLength = id.size();
    }
  }
  return found;
}

}  // namespace ledger
