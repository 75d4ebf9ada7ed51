// SPDX-License-Identifier: GPL-3.0-or-later
// Rounding, checked amounts, conversions to the totals period, the totals, the guard
// and the share of a deposit, on the worked tables and on unusable divisors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ledger/BudgetArithmetic.h"
#include "ledger/ExtendedDecimal.h"
#include "ledger/ExtendedReal.h"
#include "tests/support/TableBuilder.h"

using namespace ledger;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Infinity = std::numeric_limits<float>::infinity();

struct RoundingCase {
  const char* name;
  ExtendedReal value;
  std::optional<std::int32_t> expected;
};

void PrintTo(const RoundingCase& c, std::ostream* out) { *out << c.name; }

class Rounding : public testing::TestWithParam<RoundingCase> {};

TEST_P(Rounding, GoesToTheNearestAndHalvesToEven) {
  EXPECT_EQ(RoundHalfEven(GetParam().value), GetParam().expected) << GetParam().name;
}

// The extended value of a decimal number, as the real field reads one: digits x 10^scale.
ExtendedReal Decimal(const char* digits, int scale = 0, bool negative = false) {
  const ExtendedReal value = NearestExtended(digits, scale);
  return negative ? -value : value;
}

ExtendedReal Integer(std::int64_t value) { return ExtendedReal::FromInteger(value); }

// One step of the significand away from a value, toward zero or away from it.
ExtendedReal Nudged(ExtendedReal value, int step) {
  return ExtendedReal::FromBits(value.SignAndExponent(), value.Significand() + step);
}

const ExtendedReal JustBelowHalf = Nudged(Decimal("5", -1), -1);
const ExtendedReal JustAboveTwoAndHalf = Nudged(Decimal("25", -1), 1);
const ExtendedReal LargestFinite = ExtendedReal::FromBits(0x7FFE, ~std::uint64_t{0});

INSTANTIATE_TEST_SUITE_P(
    Values, Rounding,
    testing::Values(
        RoundingCase{"2.5", Decimal("25", -1), 2}, RoundingCase{"3.5", Decimal("35", -1), 4},
        RoundingCase{"-2.5", Decimal("25", -1, true), -2},
        RoundingCase{"-3.5", Decimal("35", -1, true), -4}, RoundingCase{"0.5", Decimal("5", -1), 0},
        RoundingCase{"-0.5", Decimal("5", -1, true), 0}, RoundingCase{"1.5", Decimal("15", -1), 2},
        RoundingCase{"-0", -ExtendedReal(), 0},
        RoundingCase{"3050/7", Integer(3050) / Integer(7), 436},
        RoundingCase{"just below 0.5", JustBelowHalf, 0},
        RoundingCase{"just above -0.5", -JustBelowHalf, 0},
        RoundingCase{"just above 2.5", JustAboveTwoAndHalf, 3},
        RoundingCase{"just below -2.5", -JustAboveTwoAndHalf, -3},
        RoundingCase{"1e-4000", Decimal("1", -4000), 0},
        RoundingCase{"2147483647.4", Decimal("21474836474", -1), INT32_MAX},
        RoundingCase{"2147483646.5", Decimal("21474836465", -1), 2147483646},
        RoundingCase{"-2147483648.5", Decimal("21474836485", -1, true), INT32_MIN},
        // Rounding to 2^31 or -2^31 - 1 leaves the 32 bits.
        RoundingCase{"2147483647.5", Decimal("21474836475", -1), std::nullopt},
        RoundingCase{"-2147483648.6", Decimal("21474836486", -1, true), std::nullopt},
        RoundingCase{"1e30", Decimal("1", 30), std::nullopt},
        RoundingCase{"-1e30", Decimal("1", 30, true), std::nullopt},
        RoundingCase{"largest", LargestFinite, std::nullopt},
        RoundingCase{"infinity", ExtendedReal::Infinity(), std::nullopt},
        RoundingCase{"-infinity", ExtendedReal::Infinity(true), std::nullopt},
        RoundingCase{"NaN", ExtendedReal::NaN(), std::nullopt}));

TEST(ToAmount, AcceptsOnlyTheSixteenBitRange) {
  EXPECT_EQ(ToAmount(0), Amount{0});
  EXPECT_EQ(ToAmount(32767), Amount{32767});
  EXPECT_EQ(ToAmount(-32768), Amount{-32768});
  for (const std::int64_t outside : {32768LL, -32769LL, 40000LL, 65535LL, 521429LL,
                                     static_cast<long long>(INT32_MIN), 1LL << 40}) {
    EXPECT_EQ(ToAmount(outside), std::nullopt) << outside;
  }
}

TEST(AmountText, IsPlainDecimal) {
  EXPECT_EQ(AmountText(0), "0");
  EXPECT_EQ(AmountText(436), "436");
  EXPECT_EQ(AmountText(-2859), "-2859");
  EXPECT_EQ(AmountText(521429), "521429");
  EXPECT_EQ(AmountText(INT32_MIN), "-2147483648");
}

struct ConversionCase {
  std::vector<Entry> entries;
  PeriodDays totalsPeriod;
  std::vector<std::int32_t> conversions;
  std::int32_t totalBudget;
};

void PrintTo(const ConversionCase& c, std::ostream* out) {
  *out << testing::PrintToString(c.entries) << " in " << c.totalsPeriod;
}

class Conversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, ConvertsEachBudgetAndSumsThem) {
  const ConversionCase& c = GetParam();
  CategoryTable table = MakeTable(c.entries, c.totalsPeriod);
  for (int i = 1; i <= table.CatCount; ++i) {
    EXPECT_EQ(ConvertBudget(table, i), c.conversions[static_cast<std::size_t>(i - 1)]) << i;
  }
  SumBudgets(table);
  EXPECT_EQ(table.TotalBudget, c.totalBudget);
}

const std::vector<Entry> FirstTable{{"", 0, 100, WeeklyDays}, {"", 0, 400, Monthly}};

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Conversion,
    testing::Values(ConversionCase{FirstTable, Monthly, {436, 400}, 836},
                    ConversionCase{FirstTable, WeeklyDays, {100, 92}, 192},
                    ConversionCase{FirstTable, Annual, {5214, 4787}, 10001},
                    ConversionCase{{{"", 0, 5, BiWeekly}}, WeeklyDays, {2}, 2},
                    ConversionCase{{{"", 0, 7, BiWeekly}}, WeeklyDays, {4}, 4},
                    ConversionCase{{{"", 0, -5, BiWeekly}}, WeeklyDays, {-2}, -2},
                    ConversionCase{{{"", 0, 1, Annual}}, WeeklyDays, {0}, 0},
                    // 32 bits show the true total rather than its low 16 bits, -2859.
                    ConversionCase{{{"", 0, 10000, WeeklyDays}}, Annual, {521429}, 521429},
                    ConversionCase{{{"", 0, 10000, WeeklyDays}, {"", 0, 10000, WeeklyDays}},
                                   Annual,
                                   {521429, 521429},
                                   1042858},
                    // Multiplying first keeps these halves exact; budget x (30.5 / 7) would
                    // land above 1006.5 and give 1007, budget x (60.75 / 7) below 121.5.
                    ConversionCase{{{"", 0, 231, WeeklyDays}}, Monthly, {1006}, 1006},
                    ConversionCase{{{"", 0, 14, WeeklyDays}}, 60.75f, {122}, 122}));

INSTANTIATE_TEST_SUITE_P(
    UnusablePeriods, Conversion,
    testing::Values(
        ConversionCase{{{"", 0, 100, 0.0f}, {"", 0, 7, WeeklyDays}}, WeeklyDays, {0, 7}, 7},
        ConversionCase{{{"", 0, 100, -0.0f}}, WeeklyDays, {0}, 0},
        ConversionCase{{{"", 0, 100, NaN}, {"", 0, 7, WeeklyDays}}, WeeklyDays, {0, 7}, 7},
        ConversionCase{{{"", 0, 100, Infinity}}, WeeklyDays, {0}, 0},
        ConversionCase{{{"", 0, 100, -Infinity}}, WeeklyDays, {0}, 0},
        ConversionCase{{{"", 0, 100, WeeklyDays}}, NaN, {0}, 0},
        ConversionCase{{{"", 0, 100, WeeklyDays}}, Infinity, {0}, 0},
        // The quotient leaves the 32 bits.
        ConversionCase{{{"", 0, 32767, 1e-30f}, {"", 0, 14, BiWeekly}}, WeeklyDays, {0, 7}, 7},
        ConversionCase{{{"", 0, 32767, WeeklyDays}}, 3e38f, {0}, 0}));

TEST(SumBudgets, SaturatesASumBeyondThirtyTwoBits) {
  // Each conversion is about 2e9 and fits; a hundred of them would wrap.
  constexpr float shortPeriod = 32767.0f * 7.0f / 2.0e9f;
  CategoryTable table = MakeTable({}, WeeklyDays);
  table.CatCount = MaxCategories;
  for (int i = 1; i <= MaxCategories; ++i) {
    table.CatBudget[i] = 32767;
    table.CatPeriod[i] = shortPeriod;
  }
  ASSERT_GT(ConvertBudget(table, 1), 1'900'000'000);
  SumBudgets(table);
  EXPECT_EQ(table.TotalBudget, INT32_MAX);

  for (int i = 1; i <= MaxCategories; ++i) table.CatBudget[i] = -32768;
  SumBudgets(table);
  EXPECT_EQ(table.TotalBudget, INT32_MIN);
}

TEST(Sums, IgnoreSlotsBeyondTheCount) {
  CategoryTable table = MakeTable(
      {{"", 30000, 100, WeeklyDays}, {"", 5000, 400, Monthly}, {"", 999, 999, WeeklyDays}},
      Monthly);
  table.CatCount = 2;
  SumBalances(table);
  SumBudgets(table);
  EXPECT_EQ(table.TotalBalance, 35000);  // not the wrapped -30536
  EXPECT_EQ(table.TotalBudget, 836);

  for (const std::int16_t count : {0, -1}) {
    table.CatCount = count;
    SumBalances(table);
    SumBudgets(table);
    EXPECT_EQ(table.TotalBalance, 0) << count;
    EXPECT_EQ(table.TotalBudget, 0) << count;
  }
}

TEST(SumBalances, HoldsAHundredExtremeBalances) {
  CategoryTable table;
  table.CatCount = MaxCategories;
  table.CatBalance.fill(-32768);
  SumBalances(table);
  EXPECT_EQ(table.TotalBalance, -3'276'800);
}

TEST(GuardTotalBudget, FiresAtZeroOrBelow) {
  for (const std::int32_t total : {0, -1, -13, INT32_MIN}) {
    CategoryTable table = MakeTable({{"", 0, 20, WeeklyDays}, {"", 0, -100, Monthly}}, Monthly);
    table.TotalBudget = total;
    EXPECT_TRUE(GuardTotalBudget(table)) << total;
    EXPECT_EQ(table.CatBudget[1], 1) << total;
    EXPECT_EQ(table.CatBudget[2], -100) << total;
    EXPECT_EQ(table.TotalBudget, 1) << total;
  }
  for (const std::int32_t total : {1, 836}) {
    CategoryTable table = MakeTable({{"", 0, 20, WeeklyDays}}, Monthly, total);
    const CategoryTable before = table;
    EXPECT_FALSE(GuardTotalBudget(table)) << total;
    EXPECT_EQ(table, before) << total;
  }
}

TEST(GuardTotalBudget, WorkedExample) {
  CategoryTable table = MakeTable({{"", 0, 20, WeeklyDays}, {"", 0, -100, Monthly}}, Monthly);
  EXPECT_EQ(ConvertBudget(table, 1), 87);
  SumBudgets(table);
  EXPECT_EQ(table.TotalBudget, -13);
  ASSERT_TRUE(GuardTotalBudget(table));
  EXPECT_EQ(table.CatBudget[1], 1);
  EXPECT_EQ(table.TotalBudget, 1);
  SumBudgets(table);  // the next refresh shows the true sum, unguarded
  EXPECT_EQ(table.TotalBudget, -96);
}

struct ShareCase {
  std::vector<Entry> entries;
  PeriodDays totalsPeriod;
  std::int32_t totalBudget;
  Amount deposit;
  std::vector<std::int32_t> shares;
};

void PrintTo(const ShareCase& c, std::ostream* out) {
  *out << c.deposit << " over " << testing::PrintToString(c.entries) << " in " << c.totalsPeriod
       << ", total " << c.totalBudget;
}

class Share : public testing::TestWithParam<ShareCase> {};

TEST_P(Share, FollowsTheExtendedSteps) {
  const ShareCase& c = GetParam();
  CategoryTable table = MakeTable(c.entries, c.totalsPeriod);
  table.TotalBudget = c.totalBudget;
  for (int i = 1; i <= table.CatCount; ++i) {
    EXPECT_EQ(DepositShare(table, i, c.deposit), c.shares[static_cast<std::size_t>(i - 1)])
        << "entry " << i;
  }
}

const std::vector<Entry> ExactHalves{{"", 0, 10, WeeklyDays}, {"", 0, 30, WeeklyDays}};

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Share,
    testing::Values(
        ShareCase{FirstTable, Monthly, 836, 120, {63, 57}},
        ShareCase{FirstTable, Monthly, 836, 1000, {521, 478}},
        // 7.5 and 112.5 land just above the half in extended precision;
        // double precision would give 7 for the first.
        ShareCase{ExactHalves, WeeklyDays, 40, 10, {2, 8}},
        ShareCase{ExactHalves, WeeklyDays, 40, 150, {38, 113}},
        // The budget per day comes before the deposit: (120 x 1) / 7 first would
        // give 7.5 and a bit, so 8, and exactly 112.5, so 112.
        ShareCase{{{"", 0, 1, WeeklyDays}, {"", 0, 15, WeeklyDays}}, WeeklyDays, 16, 120, {7, 113}},
        ShareCase{
            {{"", 0, -10, WeeklyDays}, {"", 0, 50, WeeklyDays}}, WeeklyDays, 40, 100, {-25, 125}}));

INSTANTIATE_TEST_SUITE_P(
    UnusableDivisors, Share,
    testing::Values(
        ShareCase{{{"", 0, 10, 0.0f}, {"", 0, 30, WeeklyDays}}, WeeklyDays, 40, 100, {0, 75}},
        ShareCase{{{"", 0, 10, NaN}, {"", 0, 10, Infinity}}, WeeklyDays, 40, 100, {0, 0}},
        ShareCase{ExactHalves, WeeklyDays, 0, 100, {0, 0}},
        ShareCase{ExactHalves, 0.0f, 40, 100, {0, 0}}, ShareCase{ExactHalves, NaN, 40, 100, {0, 0}},
        ShareCase{ExactHalves, Infinity, 40, 100, {0, 0}},
        // A budget per day of 1e-30 makes every share leave the 32 bits.
        ShareCase{ExactHalves, 1e30f, 1, 100, {0, 0}}));

}  // namespace
