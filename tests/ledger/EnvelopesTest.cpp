// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of the envelope picture: days covered, period labels and one envelope per row.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ledger/Envelopes.h"
#include "tests/support/TableBuilder.h"

using namespace ledger;

namespace {

// Checks budget arithmetic from single figures up to whole rows. Triples of balance, budget and
// period go through DaysCovered, where an empty optional means there is no answer. The two
// wordings of a period are compared as text, and a small table from MakeTable is turned into
// envelopes that must match field by field. The tests share no state, so their order does not
// matter.
struct DaysCase {
  Amount balance;
  Amount budget;
  PeriodDays period;
  std::optional<std::int32_t> days;
};

// googletest prints a failing parameter through this operator; without it the struct would appear
// as raw bytes.
std::ostream& operator<<(std::ostream& out, const DaysCase& c) {
  return out << c.balance << " at " << c.budget << " per " << c.period;
}

class DaysCoveredTest : public testing::TestWithParam<DaysCase> {};

TEST_P(DaysCoveredTest, AreWholeDaysRoundedDown) {
  const DaysCase& c = GetParam();
  // Comparing optionals keeps "no answer" apart from 0 days: an expected std::nullopt fails
  // against a 0.
  EXPECT_EQ(DaysCovered(c.balance, c.budget, c.period), c.days);
}

constexpr PeriodDays Infinite = std::numeric_limits<PeriodDays>::infinity();
// NaN compares false with everything, so a check such as period <= 0 does not catch it and it
// needs its own case.
constexpr PeriodDays NotANumber = std::numeric_limits<PeriodDays>::quiet_NaN();

// The count is balance x period / budget: -53 x 7 / 70 = -5.3 gives -6. With budget -5 and period
// -7 the two signs would cancel to a positive rate, yet there is still no answer. The 1e30 period
// gives a count far beyond 32 bits, which also yields none.
INSTANTIATE_TEST_SUITE_P(
    Cases, DaysCoveredTest,
    testing::Values(DaysCase{100, 100, WeeklyDays, 7}, DaysCase{100, 70, WeeklyDays, 10},
                    DaysCase{99, 70, WeeklyDays, 9},  // 9.9 days
                    DaysCase{100, 100, Monthly, 30},  // 30.5 days
                    // 15 / (15 / 7) is 6.99... in extended steps; the count is exactly 7.
                    DaysCase{15, 15, WeeklyDays, 7}, DaysCase{9, 219, Annual, 15},
                    DaysCase{0, 10, WeeklyDays, 0},
                    // Overdrawn: the whole days of budget it lacks, rounded away from zero.
                    DaysCase{-50, 70, WeeklyDays, -5}, DaysCase{-53, 70, WeeklyDays, -6},
                    DaysCase{-32768, 1, Annual, -11960320}, DaysCase{32767, 1, Annual, 11959955},
                    // No budget per day to divide by.
                    DaysCase{10, 0, WeeklyDays, std::nullopt},
                    DaysCase{10, -5, WeeklyDays, std::nullopt},
                    DaysCase{-10, -5, -7.0f, std::nullopt},
                    // Periods only a file can hold.
                    DaysCase{10, 10, 0.0f, std::nullopt}, DaysCase{10, 10, -7.0f, std::nullopt},
                    DaysCase{10, 10, Infinite, std::nullopt},
                    DaysCase{10, 10, NotANumber, std::nullopt}, DaysCase{10, 10, 30.0f, 30},
                    DaysCase{32767, 1, 1e30f, std::nullopt}));

TEST(PeriodInWords, NamesTheSevenAsRunningTextDoesAndGivesOtherLengthsInDays) {
  // The fractional lengths are exact in binary, so they can be matched with ==. 30 days is not
  // taken for a month of 30.5.
  const std::vector<std::pair<PeriodDays, std::string>> cases = {
      {7.0f, "week"},      {14.0f, "two weeks"},  {30.5f, "month"}, {60.75f, "two months"},
      {91.25f, "quarter"}, {182.5f, "half year"}, {365.0f, "year"}, {30.0f, "30 days"}};
  for (const auto& [days, words] : cases) EXPECT_EQ(PeriodInWords(days), words) << days;
}

TEST(PeriodLabel, NamesTheSevenAndGivesOtherLengthsInDays) {
  EXPECT_EQ(PeriodLabel(Monthly), "Monthly");
  EXPECT_EQ(PeriodLabel(182.5f), "SemiAnnual");
  EXPECT_EQ(PeriodLabel(30.0f), "30 days");
  // The fraction is kept in the text, not rounded away.
  EXPECT_EQ(PeriodLabel(12.25f), "12.25 days");
  EXPECT_EQ(PeriodLabel(0.0f), "0 days");
}

TEST(Envelopes, OnePerCategoryWithItsBudgetInTheTotalsPeriod) {
  const CategoryTable table = MakeTable({{"Food", 120, 50, WeeklyDays},
                                         {"Rent", -15, 400, Monthly},
                                         {"Gift", 30, 0, Annual},
                                         {"Odd", 5, 10, 0.0f}},
                                        Monthly);
  // The last two fields are the budget converted to the totals period, rounded to nearest, and the
  // days covered, rounded down. A zero budget or period gives 0 and no days.
  const std::vector<Envelope> expected = {
      // 50 x 30.5 / 7 = 217.86; 120 x 7 / 50 = 16.8 days.
      {"Food", 120, 50, WeeklyDays, 218, 16},
      // -15 x 30.5 / 400 = -1.14 days.
      {"Rent", -15, 400, Monthly, 400, -2},
      {"Gift", 30, 0, Annual, 0, std::nullopt},
      {"Odd", 5, 10, 0.0f, 0, std::nullopt},
  };
  EXPECT_EQ(Envelopes(table), expected);
  EXPECT_TRUE(Envelopes(MakeTable({})).empty());
}

}  // namespace
