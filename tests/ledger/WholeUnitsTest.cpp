// SPDX-License-Identifier: GPL-3.0-or-later
// Exact amounts and their whole units: statements whose running total rounds otherwise than
// their lines one by one, the remainder carried between imports, and a thousand random
// imports that never leave the bank's exact sum by more than half a unit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "ledger/WholeUnits.h"

using namespace ledger;

namespace {

ExactMoney Money(const char* text) {
  const std::optional<ExactMoney> money = ParseExactMoney(text);
  EXPECT_TRUE(money) << text;
  return money.value_or(ExactMoney{});
}

TEST(ExactMoney, TextReadsBackAndNegativeAmountsKeepAPositiveFraction) {
  EXPECT_EQ(ExactMoneyOf(-1250, 2), (ExactMoney{-13, 500'000'000'000'000'000}));
  EXPECT_EQ(ExactMoneyOf(7, 0), (ExactMoney{7, 0}));
  EXPECT_EQ(ExactMoneyOf(1, 19), std::nullopt);
  for (const char* text : {"0", "-12.5", "12.345", "-0.000000000000000001", "9223372036854775807",
                           "-9223372036854775808", "0.999999999999999999"})
    EXPECT_EQ(ExactMoneyText(Money(text)), text);
  EXPECT_EQ(ExactMoneyText(Money("-4.50")), "-4.5");
  EXPECT_EQ(Money("-4.50"), *ExactMoneyOf(-45, 1));
  for (const char* bad : {"", "-", ".5", "1.", "1,5", "+1", "1e3", "0.1234567890123456789", "1.-2",
                          "99999999999999999999"})
    EXPECT_EQ(ParseExactMoney(bad), std::nullopt) << bad;
  EXPECT_EQ(Negated(Money("-9223372036854775808")), std::nullopt);
  EXPECT_EQ(Plus(Money("9223372036854775807"), Money("0.5")),
            (ExactMoney{9223372036854775807, 500'000'000'000'000'000}));
  EXPECT_EQ(Plus(Money("9223372036854775807.5"), Money("0.5")), std::nullopt);
}

TEST(ExactMoney, RoundsHalfToEven) {
  const std::vector<std::pair<const char*, std::int64_t>> cases = {
      {"0.5", 0},  {"1.5", 2},    {"2.5", 2},
      {"-0.5", 0}, {"-1.5", -2},  {"-2.5", -2},
      {"2.51", 3}, {"-2.49", -2}, {"0.499999999999999999", 0}};
  for (const auto& [text, whole] : cases) EXPECT_EQ(RoundHalfEven(Money(text)), whole) << text;
}

struct Statement {
  const char* name;
  std::vector<const char*> lines;
  const char* carried;
  std::vector<std::int64_t> whole;
  const char* carry;
};

void PrintTo(const Statement& statement, std::ostream* out) { *out << statement.name; }

class WholeUnitsOfAStatement : public testing::TestWithParam<Statement> {};

TEST_P(WholeUnitsOfAStatement, RoundsTheRunningTotalAndCarriesTheRest) {
  const Statement& statement = GetParam();
  std::vector<ExactMoney> lines;
  for (const char* line : statement.lines) lines.push_back(Money(line));
  const std::optional<WholeUnitLines> result = ToWholeUnits(lines, Money(statement.carried));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->Lines, statement.whole);
  EXPECT_EQ(ExactMoneyText(result->Carry), statement.carry);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WholeUnitsOfAStatement,
    testing::Values(
        // Each 0.5 alone rounds to 0, the three together to 2.
        Statement{"ThreeHalves", {"0.5", "0.5", "0.5"}, "0", {0, 1, 1}, "-0.5"},
        // Each -4.50 alone rounds to -4; the two are -9.
        Statement{"TwoCoffees", {"-4.50", "-4.50"}, "0", {-4, -5}, "0"},
        Statement{"FourThirds", {"0.3", "0.3", "0.3", "0.3"}, "0", {0, 1, 0, 0}, "0.2"},
        Statement{"CarriedRemainderTipsALine", {"0.2"}, "0.4", {1}, "-0.4"},
        Statement{"CarriedMinusHalf", {"2.5"}, "-0.5", {2}, "0"},
        Statement{"ThreeDecimals", {"12.345", "-0.005"}, "0", {12, 0}, "0.34"},
        Statement{"Empty", {}, "0.25", {}, "0.25"},
        Statement{"WholeLinesStayWhole", {"-40", "1200", "-7"}, "0", {-40, 1200, -7}, "0"}),
    [](const testing::TestParamInfo<Statement>& param) { return std::string(param.param.name); });

TEST(WholeUnits, ATotalThatOverflowsIsRefused) {
  EXPECT_EQ(ToWholeUnits({Money("9223372036854775807"), Money("1")}, Money("0")), std::nullopt);
}

std::uint64_t SeedOfRun() {
  if (const char* replay = std::getenv("BRINDLOW_SEED")) return std::strtoull(replay, nullptr, 10);
  return std::random_device{}();
}

TEST(WholeUnits, AThousandImportsStayWithinHalfAUnitOfTheBanksSum) {
  const std::uint64_t seed = SeedOfRun();
  std::cout << "imports seed " << seed << " (BRINDLOW_SEED=" << seed << " replays them)\n";
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<int> lineCount(0, 25), decimals(0, 4), account(0, 2);
  std::uniform_int_distribution<std::int64_t> scaled(-2'000'000, 2'000'000);
  const ExactMoney half = Money("0.5"), minusHalf = Money("-0.5");
  struct Account {
    ExactMoney exact, carry;
    std::int64_t budget = 0;
  };
  std::vector<Account> accounts(3);
  for (int import = 1; import <= 1000; ++import) {
    Account& into = accounts[static_cast<std::size_t>(account(random))];
    std::vector<ExactMoney> lines(static_cast<std::size_t>(lineCount(random)));
    ExactMoney total = into.carry;
    for (ExactMoney& line : lines) {
      line = *ExactMoneyOf(scaled(random), decimals(random));
      into.exact = *Plus(into.exact, line);
      total = *Plus(total, line);
    }
    const std::optional<WholeUnitLines> result = ToWholeUnits(lines, into.carry);
    ASSERT_TRUE(result);
    std::int64_t sum = 0;
    for (const std::int64_t whole : result->Lines) sum += whole;
    ASSERT_EQ(sum, RoundHalfEven(total)) << "import " << import;
    into.budget += sum;
    into.carry = result->Carry;
    ASSERT_TRUE(into.carry >= minusHalf && into.carry <= half) << "import " << import;
    const ExactMoney off = *Plus(into.exact, ExactMoney{-into.budget, 0});
    ASSERT_TRUE(off >= minusHalf && off <= half)
        << "import " << import << ": the budget is " << into.budget << ", the bank "
        << ExactMoneyText(into.exact);
  }
}

}  // namespace
