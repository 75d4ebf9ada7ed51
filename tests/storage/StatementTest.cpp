// SPDX-License-Identifier: GPL-3.0-or-later
// Exact amounts of a statement: their text both ways, comparison by value, exact sums; dates
// of the calendar; the message of a statement that cannot be read.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "storage/Statement.h"

using namespace storage;

namespace {

struct TextCase {
  const char* name;
  const char* text;
  std::int64_t scaled;
  int decimals;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class ExactAmountTextRoundTrip : public testing::TestWithParam<TextCase> {};

TEST_P(ExactAmountTextRoundTrip, KeepsEveryDecimalAndTheSign) {
  const std::optional<ExactAmount> amount = ParseExactAmount(GetParam().text);
  ASSERT_TRUE(amount.has_value());
  EXPECT_EQ(amount->scaled, GetParam().scaled);
  EXPECT_EQ(amount->decimals, GetParam().decimals);
  EXPECT_EQ(ExactAmountText(*amount), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, ExactAmountTextRoundTrip,
    testing::Values(TextCase{"Cents", "-12.50", -1250, 2}, TextCase{"Whole", "7", 7, 0},
                    TextCase{"Zero", "0", 0, 0}, TextCase{"SmallFraction", "0.05", 5, 2},
                    TextCase{"NegativeFraction", "-0.005", -5, 3},
                    TextCase{"EighteenDecimals", "1.000000000000000001", 1000000000000000001, 18},
                    TextCase{"Largest", "9223372036854775807", INT64_MAX, 0},
                    TextCase{"Smallest", "-9223372036854775808", INT64_MIN, 0}));

TEST(ExactAmountText, WritesZeroBeforeALeadingPoint) {
  ASSERT_TRUE(ParseExactAmount(".5").has_value());
  EXPECT_EQ(ExactAmountText(*ParseExactAmount(".5")), "0.5");
  EXPECT_EQ(ExactAmountText(*ParseExactAmount("-.25")), "-0.25");
  EXPECT_EQ(ExactAmountText(*ParseExactAmount("12.")), "12");
}

TEST(ExactAmountText, RefusesWhatIsNotACanonicalAmount) {
  for (const char* text : {"", "-", ".", "+1", "1,5", "1.2.3", " 1", "1 ", "--1", "1e3",
                           "9223372036854775808", "-9223372036854775809", "0.0000000000000000001"})
    EXPECT_FALSE(ParseExactAmount(text).has_value()) << text;
}

TEST(CompareAmounts, ComparesByValueWhateverTheDecimals) {
  const auto amount = [](const char* text) { return *ParseExactAmount(text); };
  EXPECT_EQ(CompareAmounts(amount("1.5"), amount("1.50")), std::strong_ordering::equal);
  EXPECT_EQ(CompareAmounts(amount("-1.5"), amount("-1.2")), std::strong_ordering::less);
  EXPECT_EQ(CompareAmounts(amount("-0.5"), amount("0.3")), std::strong_ordering::less);
  EXPECT_EQ(CompareAmounts(amount("-0.5"), amount("-1")), std::strong_ordering::greater);
  EXPECT_EQ(CompareAmounts(amount("2"), amount("1.999999999999999999")),
            std::strong_ordering::greater);
  EXPECT_EQ(CompareAmounts(amount("9223372036854775807"), amount("9.223372036854775807")),
            std::strong_ordering::greater);
  EXPECT_EQ(CompareAmounts(amount("-9223372036854775808"), amount("-9223372036854775807")),
            std::strong_ordering::less);
}

TEST(AddAmounts, AddsExactlyAtTheLargerNumberOfDecimals) {
  const auto amount = [](const char* text) { return *ParseExactAmount(text); };
  EXPECT_EQ(ExactAmountText(*AddAmounts(amount("0.1"), amount("0.2"))), "0.3");
  EXPECT_EQ(ExactAmountText(*AddAmounts(amount("10"), amount("-0.005"))), "9.995");
  EXPECT_EQ(ExactAmountText(*AddAmounts(amount("-12.50"), amount("12.5"))), "0.00");
  EXPECT_FALSE(AddAmounts(amount("9223372036854775807"), amount("1")).has_value());
  // Bringing 10 to eighteen decimals does not fit, though the sum's value would.
  EXPECT_FALSE(AddAmounts(amount("10"), amount("0.000000000000000001")).has_value());
}

TEST(IsCalendarDate, KnowsTheMonthsAndLeapYears) {
  EXPECT_TRUE(IsCalendarDate(2024, 2, 29));
  EXPECT_FALSE(IsCalendarDate(2023, 2, 29));
  EXPECT_FALSE(IsCalendarDate(1900, 2, 29));
  EXPECT_TRUE(IsCalendarDate(2000, 2, 29));
  EXPECT_TRUE(IsCalendarDate(2024, 12, 31));
  EXPECT_FALSE(IsCalendarDate(2024, 4, 31));
  EXPECT_FALSE(IsCalendarDate(2024, 13, 1));
  EXPECT_FALSE(IsCalendarDate(2024, 0, 1));
  EXPECT_FALSE(IsCalendarDate(2024, 1, 0));
  EXPECT_FALSE(IsCalendarDate(0, 1, 1));
  EXPECT_EQ(IsoDateText(StatementDate{2024, 1, 5}), "2024-01-05");
}

TEST(StatementError, NamesTheFileAndTheLineWhenKnown) {
  const StatementError bare("", 12, "a transaction without an amount.");
  EXPECT_STREQ(bare.what(), "line 12: a transaction without an amount.");
  const StatementError named = bare.NamingFile("Statement.ofx");
  EXPECT_STREQ(named.what(), "Statement.ofx, line 12: a transaction without an amount.");
  EXPECT_EQ(named.Line(), 12);
  EXPECT_EQ(named.FileName(), "Statement.ofx");
  EXPECT_EQ(named.Message(), "a transaction without an amount.");
  EXPECT_STREQ(StatementError("Bank.csv", 0, "not a statement.").what(),
               "Bank.csv: not a statement.");
}

}  // namespace
