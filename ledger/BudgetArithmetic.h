// SPDX-License-Identifier: GPL-3.0-or-later
// Every formula on the category table: rounding, 16-bit amounts, totals,
// conversion of budgets to the totals period, and the shares of a deposit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ledger/Amount.h"
#include "ledger/CategoryTable.h"
#include "ledger/ExtendedReal.h"

namespace ledger {

// Nearest integer, an exact half to the even neighbour; nothing when the value
// is not finite or its rounding lies outside the 32-bit range.
std::optional<std::int32_t> RoundHalfEven(ExtendedReal value);

// The decimal text of a number as the grids show it: "-" for negatives, no padding.
std::string AmountText(std::int64_t value);

// Budget of entry i converted to the totals period: (budget x TotalsPeriod) / period,
// rounded half-even. 0 when the period is 0 or not finite, or the result does not fit 32 bits.
std::int32_t ConvertBudget(const CategoryTable& table, int i);
// The same conversion to a period of `to` days instead of the totals period.
std::int32_t ConvertBudget(const CategoryTable& table, int i, PeriodDays to);

// TotalBudget := the sum of ConvertBudget over the entries in use, held at the
// 32-bit limits when periods read from a file make the sum larger.
void SumBudgets(CategoryTable& table);

// TotalBalance := the sum of the balances in use.
void SumBalances(CategoryTable& table);

// When TotalBudget is 0 or less: budget of entry 1 := 1 and TotalBudget := 1. Returns
// whether it fired.
bool GuardTotalBudget(CategoryTable& table);

// Entry i's share of a deposit: deposit x (budget / period) / (TotalBudget / TotalsPeriod),
// each step in extended precision, in that order, then rounded half-even.
// 0 when a divisor is 0 or not finite, or the result does not fit 32 bits.
std::int32_t DepositShare(const CategoryTable& table, int i, Amount deposit);

enum class DistributeResult {
  Distributed,
  // TotalBudget / TotalsPeriod is 0 or less or not finite, or no entry has a budget and a
  // usable period to take a share: nothing changed
  NoBudgetPerDay,
  BalanceOutOfRange,  // some balance would leave the 16-bit range: nothing changed
};

// Shares the deposit over the entries in use in proportion to their budgets per day,
// using TotalBudget as it stands, so that the balances together gain exactly the
// deposit (rounding differences are settled one unit at a time among the entries
// with a budget and a usable period). All or nothing.
DistributeResult DistributeDeposit(CategoryTable& table, Amount deposit);

}  // namespace ledger
