// SPDX-License-Identifier: GPL-3.0-or-later
// Sharing a deposit over the categories: exact settlement of rounding differences,
// refusals that change nothing, and the sum of balances over random tables.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "ledger/BudgetArithmetic.h"
#include "tests/support/TableBuilder.h"

using namespace ledger;

namespace {

std::vector<Amount> BalancesInUse(const CategoryTable& table) {
  return {table.CatBalance.begin() + 1, table.CatBalance.begin() + 1 + table.CatCount};
}

CategoryTable FirstTable(Amount balance1 = 0, Amount balance2 = 0) {
  return MakeTable({{"", balance1, 100, WeeklyDays}, {"", balance2, 400, Monthly}}, Monthly, 836);
}

CategoryTable ExactHalves() {
  return MakeTable({{"", 0, 10, WeeklyDays}, {"", 0, 30, WeeklyDays}}, WeeklyDays, 40);
}

struct DistributionCase {
  const char* label;
  CategoryTable table;
  Amount deposit;
  std::vector<Amount> balances;
};

void PrintTo(const DistributionCase& c, std::ostream* out) { *out << c.label; }

class Distribution : public testing::TestWithParam<DistributionCase> {};

TEST_P(Distribution, AddsTheSettledShares) {
  CategoryTable table = GetParam().table;
  EXPECT_EQ(DistributeDeposit(table, GetParam().deposit), DistributeResult::Distributed);
  EXPECT_EQ(BalancesInUse(table), GetParam().balances);
  CategoryTable unchangedElsewhere = table;
  unchangedElsewhere.CatBalance = GetParam().table.CatBalance;
  EXPECT_EQ(unchangedElsewhere, GetParam().table) << "only balances change";
}

CategoryTable ThreeEqual() {
  return MakeTable({{"", 0, 1, WeeklyDays}, {"", 0, 1, WeeklyDays}, {"", 0, 1, WeeklyDays}},
                   WeeklyDays, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Distribution,
    testing::Values(
        // Shares that already add up stay as computed.
        DistributionCase{"120 over the first table", FirstTable(), 120, {63, 57}},
        DistributionCase{"10 over exact halves", ExactHalves(), 10, {2, 8}},
        // A shortfall goes to the share rounded down most: 478.468 before 521.189.
        DistributionCase{"1000 over the first table", FirstTable(5, -3), 1000, {526, 476}},
        // An excess comes from the share rounded up most: 37.5 before 112.5 and a bit.
        DistributionCase{"150 over exact halves", ExactHalves(), 150, {37, 113}},
        // The same halves the other way round: only the extended steps tell 112.5 and a bit
        // from 37.5; in double precision the gaps tie and entry 1 would give the unit back.
        DistributionCase{
            "150 over exact halves reversed",
            MakeTable({{"", 0, 30, WeeklyDays}, {"", 0, 10, WeeklyDays}}, WeeklyDays, 40),
            150,
            {113, 37}},
        // Equal gaps settle at the lower position first: a third each rounds to 0 and
        // the unit short goes to entry 1; two thirds each round to 1 and the unit too
        // many comes back from entry 1.
        DistributionCase{"1 over three thirds", ThreeEqual(), 1, {1, 0, 0}},
        DistributionCase{"2 over three thirds", ThreeEqual(), 2, {0, 1, 1}},
        // A stale TotalBudget leaves a difference longer than the list: it cycles.
        DistributionCase{
            "101 over two with a stale total",
            MakeTable({{"", 0, 10, WeeklyDays}, {"", 0, 10, WeeklyDays}}, WeeklyDays, 100),
            101,
            {51, 50}},
        DistributionCase{
            "excess over two with a stale total",
            MakeTable({{"", 0, 10, WeeklyDays}, {"", 0, 10, WeeklyDays}}, WeeklyDays, 10),
            5,
            {2, 3}},
        // Entries without a budget or with an unusable period take no unit.
        DistributionCase{"only the entry with a budget and a period settles",
                         MakeTable({{"", 1, 0, WeeklyDays},
                                    {"", 2, 10, WeeklyDays},
                                    {"", 3, 10, 0.0f},
                                    {"", 4, 10, std::numeric_limits<float>::infinity()}},
                                   WeeklyDays, 20),
                         7,
                         {1, 9, 3, 4}},
        DistributionCase{
            "negative budgets give negative shares",
            MakeTable({{"", 0, -10, WeeklyDays}, {"", 0, 50, WeeklyDays}}, WeeklyDays, 40),
            100,
            {-25, 125}}));

TEST(DistributeDeposit, LeavesSlotsBeyondTheCountAlone) {
  CategoryTable table = FirstTable();
  table.CatBudget[3] = 500;
  table.CatPeriod[3] = WeeklyDays;
  table.CatBalance[3] = 77;
  ASSERT_EQ(DistributeDeposit(table, 120), DistributeResult::Distributed);
  EXPECT_EQ(table.CatBalance[3], 77);
}

struct RefusalCase {
  const char* label;
  CategoryTable table;
  Amount deposit;
  DistributeResult result;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.label; }

// Equality that also holds for a NaN totals period, which == never matches.
bool SameTable(CategoryTable a, CategoryTable b) {
  if (std::bit_cast<std::uint32_t>(a.TotalsPeriod) !=
      std::bit_cast<std::uint32_t>(b.TotalsPeriod)) {
    return false;
  }
  a.TotalsPeriod = b.TotalsPeriod = 0;
  return a == b;
}

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, ChangesNothing) {
  CategoryTable table = GetParam().table;
  EXPECT_EQ(DistributeDeposit(table, GetParam().deposit), GetParam().result);
  EXPECT_TRUE(SameTable(table, GetParam().table));
}

CategoryTable WithTotals(CategoryTable table, PeriodDays totalsPeriod, std::int32_t totalBudget) {
  table.TotalsPeriod = totalsPeriod;
  table.TotalBudget = totalBudget;
  return table;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    testing::Values(
        RefusalCase{"no total budget", WithTotals(ExactHalves(), WeeklyDays, 0), 10,
                    DistributeResult::NoBudgetPerDay},
        RefusalCase{"no totals period", WithTotals(ExactHalves(), 0.0f, 40), 10,
                    DistributeResult::NoBudgetPerDay},
        RefusalCase{"NaN totals period",
                    WithTotals(ExactHalves(), std::numeric_limits<float>::quiet_NaN(), 40), 10,
                    DistributeResult::NoBudgetPerDay},
        RefusalCase{"infinite totals period",
                    WithTotals(ExactHalves(), std::numeric_limits<float>::infinity(), 40), 10,
                    DistributeResult::NoBudgetPerDay},
        // A negative total would turn every share's sign.
        RefusalCase{"negative total budget", WithTotals(ExactHalves(), WeeklyDays, -40), 10,
                    DistributeResult::NoBudgetPerDay},
        // No entry with a budget and a usable period: the deposit would go nowhere.
        RefusalCase{"nobody can take part",
                    MakeTable({{"", 1, 0, WeeklyDays}, {"", 2, 10, 0.0f}}, WeeklyDays, 5), 7,
                    DistributeResult::NoBudgetPerDay},
        // The first balance would fit; the second would not, so neither changes.
        RefusalCase{"a balance would pass the top", FirstTable(0, 32760), 120,
                    DistributeResult::BalanceOutOfRange},
        RefusalCase{
            "a balance would pass the bottom",
            MakeTable({{"", -32760, -10, WeeklyDays}, {"", 0, 50, WeeklyDays}}, WeeklyDays, 40),
            100, DistributeResult::BalanceOutOfRange},
        // 478 would fit exactly; the settled 479 does not.
        RefusalCase{"the settled share would pass the top", FirstTable(0, 32767 - 478), 1000,
                    DistributeResult::BalanceOutOfRange}));

std::int64_t BalanceSum(const CategoryTable& table) {
  const auto balances = BalancesInUse(table);
  return std::accumulate(balances.begin(), balances.end(), std::int64_t{0});
}

TEST(DistributeDeposit, RandomTablesGainExactlyTheDeposit) {
  std::mt19937 random(20240611);
  const auto uniform = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  int distributed = 0;
  for (int round = 0; round < 3000; ++round) {
    CategoryTable table;
    table.CatCount = static_cast<std::int16_t>(uniform(1, MaxCategories));
    for (int i = 1; i <= table.CatCount; ++i) {
      table.CatBalance[i] = static_cast<Amount>(uniform(-2000, 2000));
      // Mostly positive budgets, some zero or negative, as tables come.
      const int kind = uniform(0, 9);
      table.CatBudget[i] = static_cast<Amount>(kind == 0   ? 0
                                               : kind == 1 ? uniform(-500, -1)
                                                           : uniform(1, 3000));
      table.CatPeriod[i] = PeriodTable[static_cast<std::size_t>(uniform(0, 6))].days;
    }
    table.TotalsPeriod = PeriodTable[static_cast<std::size_t>(uniform(0, 6))].days;
    SumBudgets(table);
    if (uniform(0, 3) == 0) table.TotalBudget = uniform(1, 20000);  // left stale by an edit
    const Amount deposit = static_cast<Amount>(uniform(1, 32767));

    const CategoryTable before = table;
    const DistributeResult result = DistributeDeposit(table, deposit);
    if (result == DistributeResult::Distributed) {
      ++distributed;
      EXPECT_EQ(BalanceSum(table), BalanceSum(before) + deposit) << "round " << round;
      for (int i = 1; i <= table.CatCount; ++i) {
        if (table.CatBudget[i] == 0) {
          EXPECT_EQ(table.CatBalance[i], before.CatBalance[i]);
        }
      }
    } else {
      EXPECT_EQ(table, before) << "round " << round;
    }
  }
  EXPECT_GT(distributed, 1000) << "too few tables reached the settlement";
}

}  // namespace
