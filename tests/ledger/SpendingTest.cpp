// SPDX-License-Identifier: GPL-3.0-or-later
// The spending figures: three months of rows with renames and deleted categories, worked out
// by hand, and one month of a million rows against a plain sum.
#include <gtest/gtest.h>

#include <map>

#include "ledger/Spending.h"
#include "tests/support/HistoryRows.h"
#include "tests/support/TableBuilder.h"

using namespace ledger;

namespace {

using enum HistoryAction;

HistoryRow Row(std::string time, HistoryAction action, std::string name, std::int32_t change,
               Amount balance, std::string newName = {}) {
  return {std::move(time), action,       std::move(name),   change,
          balance,         std::nullopt, std::move(newName)};
}

// Budgets per month: 100 a week is 435.71 (436), 900 a month 900, 50 a year 4.18 (4).
CategoryTable Now() {
  return MakeTable({{"Groceries", 120, 100, WeeklyDays},
                    {"Rent", 0, 900, Monthly},
                    {"Fun", -15, 0, WeeklyDays},
                    {"Gifts", 0, 50, Annual}});
}

std::vector<HistoryRow> ThreeMonths() {
  return {
      Row("2026-10-03T09:00:00", Deposit, "Food", 200, 200),
      Row("2026-10-03T09:00:00", Deposit, "Rent", 900, 900),
      Row("2026-10-04T10:00:00", Deposit, "Old", 50, 50),
      Row("2026-10-10T18:30:00", Expense, "Food", -30, 170),
      Row("2026-10-15T12:00:00", Expense, "Rent", -900, 0),
      Row("2026-10-20T08:00:00", Edit, "Old", 10, 60),
      Row("2026-11-01T08:00:00", Rename, "Food", 0, 170, "Groceries"),
      Row("2026-11-02T08:00:00", Deposit, "Groceries", 100, 270),
      Row("2026-11-05T17:00:00", Expense, "Groceries", -80, 190),
      Row("2026-11-06T17:00:00", Expense, "Old", -20, 40),
      Row("2026-11-07T17:00:00", Delete, "Old", -40, 0),
      Row("2026-11-08T17:00:00", Deposit, "Fun", 25, 25),
      Row("2026-12-01T11:00:00", Expense, "Groceries", -70, 120),
      Row("2026-12-02T11:00:00", Expense, "Fun", -40, -15),
      Row("2026-12-03T11:00:00", Deposit, "Rent", 900, 900),
      Row("2026-12-04T11:00:00", Expense, "Rent", -950, -50),
      Row("2026-12-04T11:05:00", Edit, "Rent", 50, 0),
      // A new envelope under the name Groceries had before: not Groceries' rows.
      Row("2026-12-05T11:00:00", Deposit, "Food", 7, 7),
      Row("2026-12-06T11:00:00", Delete, "Food", -7, 0),
  };
}

constexpr std::nullopt_t None = std::nullopt;

struct MonthCase {
  const char* month;
  std::vector<SpendingLine> lines;
};

void PrintTo(const MonthCase& c, std::ostream* out) { *out << c.month; }

class SpendingMonthTest : public testing::TestWithParam<MonthCase> {};

TEST_P(SpendingMonthTest, FollowsRenamesAndGathersDeletedCategories) {
  SpendingHistory history;
  history.Add(ThreeMonths());
  const std::vector<SpendingLine> lines = history.Figures(GetParam().month, Now());
  ASSERT_EQ(lines.size(), GetParam().lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const SpendingLine &seen = lines[i], &want = GetParam().lines[i];
    EXPECT_EQ(seen, want) << "line " << i << " (" << want.Category << "): budget "
                          << seen.BudgetPerMonth.value_or(-1) << ", deposited " << seen.Deposited
                          << ", spent " << seen.Spent << ", other " << seen.OtherChanges
                          << ", percent " << seen.SpentOfBudget.value_or(-1) << ", balance "
                          << seen.Balance.value_or(-1);
  }
}

INSTANTIATE_TEST_SUITE_P(ThreeMonths, SpendingMonthTest,
                         testing::Values(
                             // 30 / 436 is 6.9%; 930 / 1340 is 69.4%.
                             MonthCase{"2026-10",
                                       {{"Groceries", 436, 200, 30, 0, 7, 120},
                                        {"Rent", 900, 900, 900, 0, 100, 0},
                                        {"Fun", 0, 0, 0, 0, None, -15},
                                        {"Gifts", 4, 0, 0, 0, 0, 0},
                                        {"Deleted categories", None, 50, 0, 10, None, None},
                                        {"Total", 1340, 1150, 930, 10, 69, 105}}},
                             // 80 / 436 is 18.3%; 100 / 1340 is 7.5%.
                             MonthCase{"2026-11",
                                       {{"Groceries", 436, 100, 80, 0, 18, 120},
                                        {"Rent", 900, 0, 0, 0, 0, 0},
                                        {"Fun", 0, 25, 0, 0, None, -15},
                                        {"Gifts", 4, 0, 0, 0, 0, 0},
                                        {"Deleted categories", None, 0, 20, -40, None, None},
                                        {"Total", 1340, 125, 100, -40, 7, 105}}},
                             // 70 / 436 is 16.1%; 950 / 900 is 105.6%; 1060 / 1340 is 79.1%.
                             MonthCase{"2026-12",
                                       {{"Groceries", 436, 0, 70, 0, 16, 120},
                                        {"Rent", 900, 900, 950, 50, 106, 0},
                                        {"Fun", 0, 0, 40, 0, None, -15},
                                        {"Gifts", 4, 0, 0, 0, 0, 0},
                                        {"Deleted categories", None, 7, 0, -7, None, None},
                                        {"Total", 1340, 907, 1060, 43, 79, 105}}},
                             MonthCase{"2027-01",
                                       {{"Groceries", 436, 0, 0, 0, 0, 120},
                                        {"Rent", 900, 0, 0, 0, 0, 0},
                                        {"Fun", 0, 0, 0, 0, None, -15},
                                        {"Gifts", 4, 0, 0, 0, 0, 0},
                                        {"Deleted categories", None, 0, 0, 0, None, None},
                                        {"Total", 1340, 0, 0, 0, 0, 105}}}),
                         [](const testing::TestParamInfo<MonthCase>& param) {
                           std::string name = param.param.month;
                           name.erase(4, 1);
                           return "Month" + name;
                         });

TEST(SpendingMonths, AreTheMonthsWithRowsAndTheCurrentOneNewestFirst) {
  SpendingHistory history;
  history.Add(ThreeMonths());
  using Months = std::vector<std::string>;
  EXPECT_EQ(history.Months("2027-01"), (Months{"2027-01", "2026-12", "2026-11", "2026-10"}));
  EXPECT_EQ(history.Months("2026-11"), (Months{"2026-12", "2026-11", "2026-10"}));
  // A clock set back: the current month where it falls.
  EXPECT_EQ(history.Months("2026-09"), (Months{"2026-12", "2026-11", "2026-10", "2026-09"}));
  EXPECT_EQ(SpendingHistory().Months("2026-12"), (Months{"2026-12"}));
  // A month with only a rename in it has no figures and is no month of rows.
  SpendingHistory renamed;
  renamed.Add(Row("2026-05-01T08:00:00", Rename, "A", 0, 0, "B"));
  EXPECT_EQ(renamed.Months("2026-12"), (Months{"2026-12"}));
}

TEST(SpendingFigures, ARowWithABookingDateCountsInItsMonth) {
  // Imported on 2 March, booked by the bank on 27 February.
  HistoryRow booked = Row("2026-03-02T08:00:00", Expense, "Groceries", -40, 80);
  booked.Date = "2026-02-27";
  SpendingHistory history;
  history.Add({booked, Row("2026-03-02T08:00:01", Expense, "Groceries", -5, 75)});
  EXPECT_EQ(history.Months("2026-03"), (std::vector<std::string>{"2026-03", "2026-02"}));
  EXPECT_EQ(history.Figures("2026-02", Now())[0].Spent, 40);
  EXPECT_EQ(history.Figures("2026-03", Now())[0].Spent, 5);
}

TEST(SpendingFigures, RoundHalvesOfAPercentToEvenAndGiveANameTwiceItsRowsOnce) {
  SpendingHistory history;
  history.Add({Row("2026-12-01T08:00:00", Expense, "Food", -1, -1),
               Row("2026-12-01T08:00:00", Expense, "Bus", -3, -3)});
  // 8 a month: 1 / 8 is 12.5% (12), 3 / 8 is 37.5% (38).
  const auto lines = history.Figures(
      "2026-12",
      MakeTable({{"Food", -1, 8, Monthly}, {"Bus", -3, 8, Monthly}, {"Food", 0, 8, Monthly}}));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].SpentOfBudget, 12);
  EXPECT_EQ(lines[1].SpentOfBudget, 38);
  EXPECT_EQ(lines[2].Spent, 0);
  EXPECT_EQ(lines[3].Spent, 0);
  EXPECT_EQ(lines[4].Spent, 4);
  EXPECT_EQ(lines[4].BudgetPerMonth, 24);
  EXPECT_EQ(lines[4].SpentOfBudget, 17);  // 4 / 24 is 16.7%
}

TEST(SpendingFigures, ANewCategoryUnderANameDeletedOrRenamedAwayStartsWithNoRows) {
  SpendingHistory history;
  history.Add({Row("2026-12-01T08:00:00", Deposit, "Old", 50, 50),
               Row("2026-12-02T08:00:00", Delete, "Old", -50, 0),
               Row("2026-12-03T08:00:00", Deposit, "Food", 30, 30),
               Row("2026-12-04T08:00:00", Rename, "Food", 0, 30, "Groceries")});
  const auto lines = history.Figures("2026-12", MakeTable({{"Old"}, {"Food"}, {"Groceries", 30}}));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].Deposited, 0);
  EXPECT_EQ(lines[1].Deposited, 0);
  EXPECT_EQ(lines[2].Deposited, 30);
  EXPECT_EQ(lines[3].Deposited, 50);  // the deleted Old's
  EXPECT_EQ(lines[3].OtherChanges, -50);
}

TEST(SpendingFigures, OfOneMonthInAMillionRowsAreThePlainSums) {
  constexpr int Rows = 1'000'000;
  constexpr int Categories = 20;
  std::vector<HistoryRow> rows;
  rows.reserve(Rows);
  std::map<int, std::array<std::int64_t, 3>> plain;  // category: deposited, spent, other
  const HistoryAction actions[] = {Deposit, Deposit, Expense, Expense, Expense, Edit, Clear};
  for (int i = 0; i < Rows; ++i) {
    const int month = 1 + i * 12 / Rows;
    const int day = 1 + i % 28;
    char time[32];
    std::snprintf(time, sizeof time, "2025-%02d-%02dT12:00:00", month, day);
    const HistoryAction action = actions[i % 7];
    const int category = (i / 7) % Categories;
    const std::int32_t change = action == Expense ? -(i % 97) : (i % 53) - 10;
    rows.push_back(Row(time, action, "Category " + std::to_string(category), change, 0));
    if (month != 7) continue;
    auto& sums = plain[category];
    if (action == Deposit)
      sums[0] += change;
    else if (action == Expense)
      sums[1] -= change;
    else
      sums[2] += change;
  }
  std::vector<Entry> entries;
  for (int c = 0; c < Categories; ++c) entries.push_back({"Category " + std::to_string(c)});
  SpendingHistory history;
  history.Add(rows);
  const auto lines = history.Figures("2025-07", MakeTable(entries));
  ASSERT_EQ(lines.size(), Categories + 2u);
  std::array<std::int64_t, 3> total{};
  for (int c = 0; c < Categories; ++c) {
    const SpendingLine& line = lines[static_cast<std::size_t>(c)];
    EXPECT_EQ(line.Category, "Category " + std::to_string(c));
    EXPECT_EQ(line.Deposited, plain[c][0]) << line.Category;
    EXPECT_EQ(line.Spent, plain[c][1]) << line.Category;
    EXPECT_EQ(line.OtherChanges, plain[c][2]) << line.Category;
    for (int k = 0; k < 3; ++k) total[static_cast<std::size_t>(k)] += plain[c][k];
  }
  EXPECT_GT(total[1], 0);
  EXPECT_EQ(lines[Categories].Deposited + lines[Categories].Spent, 0);
  EXPECT_EQ(lines[Categories + 1].Deposited, total[0]);
  EXPECT_EQ(lines[Categories + 1].Spent, total[1]);
  EXPECT_EQ(lines[Categories + 1].OtherChanges, total[2]);
}

// Every split of the three months into rows before tracking and tracked rows, each count of
// tracked rows taken back: the same months and figures as the rows up to there alone, across
// renames, deletes and months that begin with a row taken back.
TEST(SpendingTakeBack, LeavesTheSumsOfTheRowsNotTakenBack) {
  const std::vector<HistoryRow> rows = ThreeMonths();
  const auto sumsOf = [&rows](std::size_t count) {
    SpendingHistory sums;
    sums.Add(
        std::vector<HistoryRow>(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(count)));
    return sums;
  };
  for (std::size_t tracked = 0; tracked <= rows.size(); ++tracked)
    for (std::size_t kept = tracked; kept <= rows.size(); ++kept) {
      SpendingHistory sums = sumsOf(tracked);
      sums.KeepTrackOfRows();
      for (std::size_t i = tracked; i < rows.size(); ++i) sums.Add(rows[i]);
      sums.TakeBack(rows.size() - kept);
      const SpendingHistory expected = sumsOf(kept);
      ASSERT_EQ(sums.Months("2026-12"), expected.Months("2026-12")) << tracked << " " << kept;
      for (const std::string& month : expected.Months("2026-12"))
        ASSERT_EQ(sums.Figures(month, Now()), expected.Figures(month, Now()))
            << month << ", tracked from " << tracked << ", kept " << kept;
      // Rows added after a take-back count as they would have.
      sums.Add(rows.back());
      SpendingHistory again = sumsOf(kept);
      again.Add(rows.back());
      ASSERT_EQ(sums.Figures("2026-12", Now()), again.Figures("2026-12", Now()));
    }
}

}  // namespace
