// SPDX-License-Identifier: GPL-3.0-or-later
// The formulas on the category table. Each floating-point step is its own statement
// in long double (x87 extended): the order of the steps decides the shares at exact halves.
#include "ledger/BudgetArithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ledger {

namespace {

constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();

// A period or a budget per day that can divide: not 0, not infinite, not NaN.
bool IsUsableDivisor(long double divisor) { return divisor != 0 && std::isfinite(divisor); }

bool HasUsablePeriod(const CategoryTable& table, int i) {
  return IsUsableDivisor(table.CatPeriod[i]);
}

// The total budget per day of the totals period, the divisor of every share.
long double TotalBudgetPerDay(const CategoryTable& table) {
  const long double totalBudget = table.TotalBudget;
  const long double totalsPeriod = table.TotalsPeriod;
  return totalBudget / totalsPeriod;
}

// The share of entry i before rounding; nothing when one of its divisors is unusable.
std::optional<long double> ExactShare(const CategoryTable& table, int i, Amount deposit) {
  const long double q2 = TotalBudgetPerDay(table);
  if (!HasUsablePeriod(table, i) || !IsUsableDivisor(q2)) return std::nullopt;
  const long double budget = table.CatBudget[i];
  const long double period = table.CatPeriod[i];
  const long double q1 = budget / period;
  const long double m = static_cast<long double>(deposit) * q1;
  const long double r = m / q2;
  return r;
}

struct Share {
  int position;
  bool takesPart;      // has a budget and a usable period, so it can take a unit
  long double exact;   // r, the share before rounding
  std::int64_t units;  // s, the rounded share, then the settled one
};

// Gives or takes one unit at a time, in order of how far rounding moved each share
// against the difference, cycling through that order, until the shares sum to the
// deposit. Whole rounds are handed out at once: the same result as one unit at a
// time, without a loop as long as the difference.
void SettleDifference(std::vector<Share>& shares, std::int64_t difference) {
  std::vector<Share*> order;
  for (Share& share : shares) {
    if (share.takesPart) order.push_back(&share);
  }
  if (difference == 0 || order.empty()) return;

  const bool shortfall = difference > 0;
  const auto gap = [shortfall](const Share& share) {
    const long double units = static_cast<long double>(share.units);
    return shortfall ? share.exact - units : units - share.exact;
  };
  // The shares arrive in position order, so a stable sort sends ties to the lower position.
  std::stable_sort(order.begin(), order.end(),
                   [&gap](const Share* a, const Share* b) { return gap(*a) > gap(*b); });

  const std::int64_t step = shortfall ? 1 : -1;
  const std::int64_t count = static_cast<std::int64_t>(order.size());
  const std::int64_t magnitude = shortfall ? difference : -difference;
  const std::int64_t rounds = magnitude / count;
  const std::int64_t rest = magnitude % count;
  for (std::int64_t k = 0; k < count; ++k) {
    order[static_cast<std::size_t>(k)]->units += step * (rounds + (k < rest ? 1 : 0));
  }
}

}  // namespace

std::optional<std::int32_t> RoundHalfEven(long double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // The default rounding mode, which nothing in the program changes: to nearest, ties to
  // even. rint is nearbyint without saving the floating-point state, many times faster.
  const long double rounded = std::rint(value);
  if (rounded < static_cast<long double>(Int32Min) ||
      rounded > static_cast<long double>(Int32Max)) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(rounded);
}

std::string AmountText(std::int64_t value) { return std::to_string(value); }

std::int32_t ConvertBudget(const CategoryTable& table, int i) {
  return ConvertBudget(table, i, table.TotalsPeriod);
}

std::int32_t ConvertBudget(const CategoryTable& table, int i, PeriodDays to) {
  if (!HasUsablePeriod(table, i)) return 0;
  const long double budget = table.CatBudget[i];
  const long double totalsPeriod = to;
  const long double period = table.CatPeriod[i];
  const long double product = budget * totalsPeriod;
  const long double quotient = product / period;
  return RoundHalfEven(quotient).value_or(0);
}

void SumBudgets(CategoryTable& table) {
  // Conversions fit 32 bits one by one, but a file may hold periods so short that
  // their sum does not; it is then pinned at the nearer 32-bit limit rather than
  // wrapped into a figure of the wrong size or sign.
  std::int64_t sum = 0;
  for (int i = 1; i <= table.EntriesInUse(); ++i) sum += ConvertBudget(table, i);
  table.TotalBudget = static_cast<std::int32_t>(std::clamp(sum, Int32Min, Int32Max));
}

void SumBalances(CategoryTable& table) {
  // 100 balances of 16 bits cannot leave the 32-bit range.
  std::int32_t sum = 0;
  for (int i = 1; i <= table.EntriesInUse(); ++i) sum += table.CatBalance[i];
  table.TotalBalance = sum;
}

bool GuardTotalBudget(CategoryTable& table) {
  if (table.TotalBudget > 0) return false;
  table.CatBudget[1] = 1;
  table.TotalBudget = 1;
  return true;
}

std::int32_t DepositShare(const CategoryTable& table, int i, Amount deposit) {
  const auto exact = ExactShare(table, i, deposit);
  if (!exact) return 0;
  return RoundHalfEven(*exact).value_or(0);
}

DistributeResult DistributeDeposit(CategoryTable& table, Amount deposit) {
  // A total per day below 0 would turn every share's sign; one of 0 divides nothing.
  const long double perDay = TotalBudgetPerDay(table);
  if (!std::isfinite(perDay) || !(perDay > 0)) return DistributeResult::NoBudgetPerDay;

  std::vector<Share> shares;
  std::int64_t sum = 0;
  for (int i = 1; i <= table.EntriesInUse(); ++i) {
    const auto exact = ExactShare(table, i, deposit);
    const std::int32_t units = exact ? RoundHalfEven(*exact).value_or(0) : 0;
    const bool takesPart = table.CatBudget[i] != 0 && HasUsablePeriod(table, i);
    shares.push_back({i, takesPart, exact.value_or(0), units});
    sum += units;
  }
  // Nobody to take the deposit: it would vanish while reported as shared out.
  if (std::none_of(shares.begin(), shares.end(),
                   [](const Share& share) { return share.takesPart; }))
    return DistributeResult::NoBudgetPerDay;
  SettleDifference(shares, deposit - sum);

  // All or nothing: every new balance is checked before any is stored.
  std::array<Amount, MaxCategories + 1> newBalances = table.CatBalance;
  for (const Share& share : shares) {
    const auto balance = ToAmount(table.CatBalance[share.position] + share.units);
    if (!balance) return DistributeResult::BalanceOutOfRange;
    newBalances[share.position] = *balance;
  }
  table.CatBalance = newBalances;
  return DistributeResult::Distributed;
}

}  // namespace ledger
