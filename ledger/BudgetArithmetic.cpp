// SPDX-License-Identifier: GPL-3.0-or-later
// The formulas on the category table. Each floating-point step is its own statement in the
// extended format: the order of the steps decides the shares at exact halves.
#include "ledger/BudgetArithmetic.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace ledger {

namespace {

constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();

// A period or a budget per day that can divide: not 0, not infinite, not NaN.
bool IsUsableDivisor(ExtendedReal divisor) {
  return divisor != ExtendedReal() && divisor.IsFinite();
}

bool HasUsablePeriod(const CategoryTable& table, int i) {
  return IsUsableDivisor(ExtendedReal::FromDouble(table.CatPeriod[i]));
}

// The total budget per day of the totals period, the divisor of every share.
ExtendedReal TotalBudgetPerDay(const CategoryTable& table) {
  const auto totalBudget = ExtendedReal::FromInteger(table.TotalBudget);
  const auto totalsPeriod = ExtendedReal::FromDouble(table.TotalsPeriod);
  return totalBudget / totalsPeriod;
}

// The share of entry i before rounding; nothing when one of its divisors is unusable.
std::optional<ExtendedReal> ExactShare(const CategoryTable& table, int i, Amount deposit) {
  const ExtendedReal q2 = TotalBudgetPerDay(table);
  if (!HasUsablePeriod(table, i) || !IsUsableDivisor(q2)) return std::nullopt;
  const auto budget = ExtendedReal::FromInteger(table.CatBudget[i]);
  const auto period = ExtendedReal::FromDouble(table.CatPeriod[i]);
  const ExtendedReal q1 = budget / period;
  const ExtendedReal m = ExtendedReal::FromInteger(deposit) * q1;
  const ExtendedReal r = m / q2;
  return r;
}

struct Share {
  int position;
  bool takesPart;      // has a budget and a usable period, so it can take a unit
  ExtendedReal exact;  // r, the share before rounding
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
    const auto units = ExtendedReal::FromInteger(share.units);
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

std::optional<std::int32_t> RoundHalfEven(ExtendedReal value) {
  if (!value.IsFinite()) return std::nullopt;
  const ExtendedReal rounded = Rint(value);
  if (rounded < ExtendedReal::FromInteger(Int32Min) ||
      rounded > ExtendedReal::FromInteger(Int32Max)) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(rounded.TruncateToInteger());
}

std::string AmountText(std::int64_t value) { return std::to_string(value); }

std::int32_t ConvertBudget(const CategoryTable& table, int i) {
  return ConvertBudget(table, i, table.TotalsPeriod);
}

std::int32_t ConvertBudget(const CategoryTable& table, int i, PeriodDays to) {
  if (!HasUsablePeriod(table, i)) return 0;
  const auto budget = ExtendedReal::FromInteger(table.CatBudget[i]);
  const auto totalsPeriod = ExtendedReal::FromDouble(to);
  const auto period = ExtendedReal::FromDouble(table.CatPeriod[i]);
  const ExtendedReal product = budget * totalsPeriod;
  const ExtendedReal quotient = product / period;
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
  const ExtendedReal perDay = TotalBudgetPerDay(table);
  if (!perDay.IsFinite() || !(perDay > ExtendedReal())) return DistributeResult::NoBudgetPerDay;

  std::vector<Share> shares;
  std::int64_t sum = 0;
  for (int i = 1; i <= table.EntriesInUse(); ++i) {
    const auto exact = ExactShare(table, i, deposit);
    const std::int32_t units = exact ? RoundHalfEven(*exact).value_or(0) : 0;
    const bool takesPart = table.CatBudget[i] != 0 && HasUsablePeriod(table, i);
    shares.push_back({i, takesPart, exact.value_or(ExtendedReal()), units});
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
