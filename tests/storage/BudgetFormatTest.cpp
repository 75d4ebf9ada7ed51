// SPDX-License-Identifier: GPL-3.0-or-later
// The Budget.dta format: the writer's bytes, and what the field reads make of written,
// hand-edited and damaged files.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "storage/BudgetFile.h"
#include "storage/BudgetFormat.h"
#include "storage/EInOutError.h"
#include "tests/support/Files.h"
#include "tests/support/TableBuilder.h"

using namespace ledger;
using namespace storage;

namespace {

const std::string FoodAndRentFile =
    CrLfLines({"2", " 3.05000000000000E+0001", "Food", "120", "50", " 7.00000000000000E+0000",
               "Rent", "-15", "400", " 3.05000000000000E+0001"});

TEST(FormatBudget, WritesCountPeriodAndFourLinesPerCategory) {
  const CategoryTable table =
      TableOf(2, 30.5f, {{"Food", 120, 50, 7.0f}, {"Rent", -15, 400, 30.5f}});
  const std::string bytes = FormatBudget(table);
  EXPECT_EQ(bytes, FoodAndRentFile);
  EXPECT_EQ(bytes.size(), 109u);
  EXPECT_EQ(ParseBudget(bytes), table);
}

TEST(FormatBudget, WritesThePlaceholderRowsIn197Bytes) {
  CategoryTable table;
  InstallPlaceholderRows(table);
  const std::string bytes = FormatBudget(table);
  EXPECT_EQ(bytes, CrLfLines({"3", " 7.00000000000000E+0000", "Budget.dta file missing", "0", "1",
                              " 7.00000000000000E+0000", "Reload default and Exit", "0", "0",
                              " 7.00000000000000E+0000", "With Save. Then restart.", "0", "0",
                              " 7.00000000000000E+0000"}));
  EXPECT_EQ(bytes.size(), 197u);
}

TEST(FormatBudget, WritesOnlyTheFirstTwoLinesForACountBelowOne) {
  EXPECT_EQ(FormatBudget(TableOf(0, 7.0f, {{"Unused", 1, 2, 7.0f}})),
            CrLfLines({"0", " 7.00000000000000E+0000"}));
  EXPECT_EQ(FormatBudget(TableOf(-3, 7.0f, {{"Unused", 1, 2, 7.0f}})),
            CrLfLines({"-3", " 7.00000000000000E+0000"}));
}

// A CR or Ctrl-Z in a name would end its line early and shift every later field.
TEST(FormatBudget, WritesNamesWithoutCrOrCtrlZ) {
  const CategoryTable table =
      TableOf(2, 7.0f, {{"Fo\rod\x1a", 1, 2, 7.0f}, {"\r\rRent", 3, 4, 14.0f}});
  const std::string bytes = FormatBudget(table);
  EXPECT_EQ(bytes,
            CrLfLines({"2", " 7.00000000000000E+0000", "Food", "1", "2", " 7.00000000000000E+0000",
                       "Rent", "3", "4", " 1.40000000000000E+0001"}));
  EXPECT_EQ(ParseBudget(bytes), TableOf(2, 7.0f, {{"Food", 1, 2, 7.0f}, {"Rent", 3, 4, 14.0f}}));
}

TEST(BudgetRoundTrip, EveryAmountComesBack) {
  for (int first = -32768; first <= 32767; first += 2 * MaxCategories) {
    CategoryTable table;
    table.TotalsPeriod = 7.0f;
    for (std::size_t i = 1; i <= MaxCategories; ++i) {
      const int value = first + 2 * static_cast<int>(i - 1);
      if (value > 32767) break;
      table.CatCount = static_cast<std::int16_t>(i);
      table.CatBalance[i] = static_cast<Amount>(value);
      table.CatBudget[i] = static_cast<Amount>(value + 1);
      table.CatPeriod[i] = 7.0f;
    }
    ASSERT_EQ(ParseBudget(FormatBudget(table)), table);
  }
}

// Blanks, tabs and LFs are part of a name; 25 bytes of any value but CR and Ctrl-Z come back.
TEST(BudgetRoundTrip, FullTableOfAwkwardNamesComesBack) {
  CategoryTable table;
  table.CatCount = MaxCategories;
  table.TotalsPeriod = 365.0f;
  for (std::size_t i = 1; i <= MaxCategories; ++i) {
    std::string name = i % 2 ? "  lead and trail  " : "\ttab\nlf\x7f\xff";
    for (std::size_t k = 0; name.size() < MaxNameLength && i > 50; ++k)
      name += static_cast<char>(' ' + (i + k) % 90);
    table.CatName[i] = name;
    table.CatBalance[i] = static_cast<Amount>(i);
    table.CatPeriod[i] = 30.5f;
  }
  table.CatName[1] = "";
  table.CatName[2] = std::string("\x01\x02\x1b\x1f", 4) + std::string(21, ' ');
  EXPECT_EQ(ParseBudget(FormatBudget(table)), table);
}

struct ReadCase {
  const char* what;
  std::string bytes;
  CategoryTable table;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.what; }

class ParseBudgetReads : public testing::TestWithParam<ReadCase> {};

TEST_P(ParseBudgetReads, TheTableTheFieldsHold) {
  const CategoryTable& expected = GetParam().table;
  const CategoryTable read = ParseBudget(GetParam().bytes);
  EXPECT_EQ(read, expected);
  // Periods bit for bit as well, so that a negative zero is not taken for zero.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(read.TotalsPeriod),
            std::bit_cast<std::uint32_t>(expected.TotalsPeriod));
  for (std::size_t i = 1; i <= MaxCategories; ++i) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.CatPeriod[i]),
              std::bit_cast<std::uint32_t>(expected.CatPeriod[i]));
  }
}

const std::string TwentyEightCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ12";
const std::string ThirtyTwoZeros(32, '0');
const std::string SixtyFourZeros(64, '0');

INSTANTIATE_TEST_SUITE_P(
    Files, ParseBudgetReads,
    testing::Values(
        ReadCase{"plain numbers",
                 CrLfLines({"2", "7", "Food", "10", "5", "14", "Rent", "-3", "400", "30.5"}),
                 TableOf(2, 7.0f, {{"Food", 10, 5, 14.0f}, {"Rent", -3, 400, 30.5f}})},
        ReadCase{"words after numbers",
                 CrLfLines({"1 category", "7 days", "Food", "120 dollars", "5\tper", "7 "}),
                 TableOf(1, 7.0f, {{"Food", 120, 5, 7.0f}})},
        ReadCase{
            "blanks and control characters before numbers",
            CrLfLines({" \t2", "\x01 7", "Food", "   10", "\x07 5", "\t14", "Rent", "1", "2", "3"}),
            TableOf(2, 7.0f, {{"Food", 10, 5, 14.0f}, {"Rent", 1, 2, 3.0f}})},
        ReadCase{
            "name of 28 characters",
            CrLfLines({"2", "7", TwentyEightCharacters, "1", "2", "7", "Rent", "3", "4", "14"}),
            TableOf(2, 7.0f,
                    {{TwentyEightCharacters.substr(0, 25), 1, 2, 7.0f}, {"Rent", 3, 4, 14.0f}})},
        ReadCase{"empty file", "", TableOf(0, 0.0f, {})},
        ReadCase{"early end", CrLfLines({"2", "7", "Food", "10"}),
                 TableOf(2, 7.0f, {{"Food", 10, 0, 0.0f}, {"", 0, 0, 0.0f}})},
        ReadCase{"early end without a line end", "1\r\n7\r\nFo",
                 TableOf(1, 7.0f, {{"Fo", 0, 0, 0.0f}})},
        ReadCase{"LF-only lines", "2\n7\nFood\n10\n5\n14\nRent\n-3\n400\n30.5\n",
                 TableOf(2, 0.0f, {{"", 0, 0, 0.0f}, {"", 0, 0, 0.0f}})},
        ReadCase{"CR-only lines", "2\r7\rFood\r10\r5\r14\rRent\r-3\r400\r30.5\r",
                 TableOf(2, 7.0f, {{"Food", 10, 5, 14.0f}, {"Rent", -3, 400, 30.5f}})},
        ReadCase{"one LF after a CR is dropped, a second one starts the name",
                 "1\r\n7\r\n\nFood\r\n10\r\n5\r\n14\r\n",
                 TableOf(1, 7.0f, {{"\nFood", 10, 5, 14.0f}})},
        ReadCase{"empty balance line", CrLfLines({"1", "7", "Food", "", "5", "14"}),
                 TableOf(1, 7.0f, {{"Food", 5, 14, 0.0f}})},
        ReadCase{"Ctrl-Z after a number",
                 CrLfLines({"2", "7", "Food", "10\x1a", "5", "14", "Rent", "-3", "400", "30.5"}),
                 TableOf(2, 7.0f, {{"Food", 10, 0, 0.0f}, {"", 0, 0, 0.0f}})},
        ReadCase{"Ctrl-Z in a name", CrLfLines({"1", "7", "Fo\x1aod", "10", "5", "14"}),
                 TableOf(1, 7.0f, {{"Fo", 0, 0, 0.0f}})},
        ReadCase{"Ctrl-Z first", "\x1a" + CrLfLines({"2", "7"}), TableOf(0, 0.0f, {})},
        ReadCase{"integer token of 32 characters",
                 CrLfLines({"1", "7", "Food", ThirtyTwoZeros.substr(1) + "1", "5", "14"}),
                 TableOf(1, 7.0f, {{"Food", 1, 5, 14.0f}})},
        ReadCase{"integer token of 33 characters",
                 CrLfLines({"1", "7", "Food", ThirtyTwoZeros + "1", "5", "14"}),
                 TableOf(1, 7.0f, {{"Food", 0, 5, 14.0f}})},
        ReadCase{"real token of 64 characters",
                 CrLfLines({"1", SixtyFourZeros.substr(1) + "7", "Food", "1", "5", "14"}),
                 TableOf(1, 7.0f, {{"Food", 1, 5, 14.0f}})},
        ReadCase{"real token of 65 characters",
                 CrLfLines({"1", SixtyFourZeros + "7", "Food", "1", "5", "14"}),
                 TableOf(1, 0.0f, {{"Food", 1, 5, 14.0f}})},
        ReadCase{"count 0", CrLfLines({"0", " 7.00000000000000E+0000", "Food", "1", "2", "7"}),
                 TableOf(0, 7.0f, {})},
        ReadCase{"negative count", CrLfLines({"-3", "7", "Food", "1", "2", "7"}),
                 TableOf(-3, 7.0f, {})},
        ReadCase{"hexadecimal and signed integers",
                 CrLfLines({"3", "7", "A", "$FF", "-$10", "7", "B", "+7", "$7FFF", "7", "C",
                            "-32768", "$FFFFFFFF", "7"}),
                 TableOf(3, 7.0f,
                         {{"A", 255, -16, 7.0f}, {"B", 7, 32767, 7.0f}, {"C", -32768, -1, 7.0f}})},
        ReadCase{"exponents in the integer syntax",
                 CrLfLines({"2", "3.05E+1", "A", "1", "2", "1E$1", "B", "3", "4", "-0"}),
                 TableOf(2, 30.5f, {{"A", 1, 2, 10.0f}, {"B", 3, 4, -0.0f}})},
        ReadCase{"names keep blanks and tabs",
                 CrLfLines({"1", "7", "  Fo\tod \nx ", "1", "2", "7"}),
                 TableOf(1, 7.0f, {{"  Fo\tod \nx ", 1, 2, 7.0f}})},
        ReadCase{"negative zero totals period", CrLfLines({"0", "-0"}), TableOf(0, -0.0f, {})}));

struct FailCase {
  const char* what;
  std::string bytes;
};

void PrintTo(const FailCase& c, std::ostream* out) { *out << c.what; }

class ParseBudgetFails : public testing::TestWithParam<FailCase> {};

TEST_P(ParseBudgetFails, WithInvalidNumericInput) {
  try {
    ParseBudget(GetParam().bytes);
    FAIL() << "read without failure";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Code(), 106);
    EXPECT_STREQ(error.what(), "Invalid numeric input");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ParseBudgetFails,
    testing::Values(
        FailCase{"120$ as a balance", CrLfLines({"1", "7", "Food", "120$", "5", "7"})},
        FailCase{"12.5 as a balance", CrLfLines({"1", "7", "Food", "12.5", "5", "7"})},
        FailCase{"empty balance line moves the real period into the budget",
                 CrLfLines({"1", " 7.00000000000000E+0000", "Food", "", "5",
                            " 7.00000000000000E+0000"})},
        FailCase{"lone sign", CrLfLines({"1", "7", "Food", "-", "5", "7"})},
        FailCase{"lone $", CrLfLines({"1", "7", "Food", "$", "5", "7"})},
        FailCase{"beyond 32 bits", CrLfLines({"1", "7", "Food", "2147483648", "5", "7"})},
        // No 16-bit field keeps only the low bits of a larger number.
        FailCase{"balance 40000", CrLfLines({"1", "7", "Food", "40000", "5", "7"})},
        FailCase{"budget -32769", CrLfLines({"1", "7", "Food", "1", "-32769", "7"})},
        FailCase{"budget $10000", CrLfLines({"1", "7", "Food", "1", "$10000", "7"})},
        FailCase{"count 65539", CrLfLines({"65539", "7"})},
        // A count the table has no room for.
        FailCase{"count 101", CrLfLines({"101", "7"})},
        FailCase{"bad totals period", CrLfLines({"0", "1..2"})},
        FailCase{"word as a period", CrLfLines({"1", "7", "Food", "1", "2", "weekly"})},
        FailCase{"exponent beyond 4998", CrLfLines({"0", "1E4999"})},
        FailCase{"period beyond single precision", CrLfLines({"1", "7", "Food", "1", "2", "1e39"})},
        FailCase{"failure in the last field",
                 CrLfLines({"2", "7", "A", "1", "2", "7", "B", "3", "4", "7x"})}));

// 101 categories behind a count of 101 are refused, not stored past the table's end.
TEST(ParseBudget, RefusesACountOf101EvenWithEveryCategoryPresent) {
  CategoryTable full;
  full.CatCount = MaxCategories;
  full.TotalsPeriod = 7.0f;
  for (std::size_t i = 1; i <= MaxCategories; ++i) full.CatPeriod[i] = 7.0f;
  std::string bytes = FormatBudget(full);
  EXPECT_EQ(ParseBudget(bytes), full);
  bytes.replace(0, 3, "101");
  bytes += CrLfLines({"Extra", "1", "2", " 7.00000000000000E+0000"});
  EXPECT_THROW(ParseBudget(bytes), EInOutError);
}

TEST(ParseBudget, AFileCutAtAnyByteFailsOrReadsAsNotWhatBrindlowWrites) {
  // Either way the next save keeps it, as Budget.bad or as found, before replacing it.
  const std::string bytes =
      FormatBudget(TableOf(2, 30.5f, {{"Food", 120, 50, 7.0f}, {"Rent, flat", -15, 400, 30.5f}}));
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    const std::string part = bytes.substr(0, cut);
    try {
      EXPECT_NE(FormatBudget(ParseBudget(part)), part) << "cut at byte " << cut;
    } catch (const EInOutError&) {
    }
  }
}

}  // namespace
