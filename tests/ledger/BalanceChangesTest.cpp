// SPDX-License-Identifier: GPL-3.0-or-later
// The history rows of a command from the table before and after it.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "ledger/BalanceChanges.h"
#include "tests/support/TableBuilder.h"

using namespace ledger;

namespace {

constexpr const char* Now = "2026-03-01T09:30:00";

struct Change {
  std::string name;
  std::int32_t change;
  Amount balance;
  bool operator==(const Change&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Change& c) {
  return out << "{" << c.name << " " << c.change << " -> " << c.balance << "}";
}

struct ChangesCase {
  const char* what;
  std::vector<Entry> before;
  std::vector<Entry> after;
  std::vector<Change> expected;
};

void PrintTo(const ChangesCase& c, std::ostream* out) { *out << c.what; }

class BalanceChangesTest : public testing::TestWithParam<ChangesCase> {};

TEST_P(BalanceChangesTest, RowsAddUpToTheChangeOfTheTotal) {
  const ChangesCase& c = GetParam();
  const CategoryTable before = MakeTable(c.before);
  const CategoryTable after = MakeTable(c.after);
  const std::vector<HistoryRow> rows =
      BalanceChanges(before, after, HistoryAction::Reload, std::nullopt, Now);
  std::vector<Change> changes;
  for (const HistoryRow& row : rows) {
    changes.push_back({row.Category, row.Change, row.Balance});
    EXPECT_EQ(row.Action, HistoryAction::Reload);
    EXPECT_EQ(row.Time, Now);
    EXPECT_EQ(row.Total, std::nullopt);
  }
  EXPECT_EQ(changes, c.expected);
  const auto sum = [](const std::vector<Entry>& entries) {
    std::int64_t total = 0;
    for (const Entry& entry : entries) total += entry.balance;
    return total;
  };
  std::int64_t recorded = 0;
  for (const HistoryRow& row : rows) recorded += row.Change;
  EXPECT_EQ(recorded, sum(c.after) - sum(c.before));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BalanceChangesTest,
    testing::Values(
        ChangesCase{
            "one balance changed", {{"A", 10}, {"B", 20}}, {{"A", 15}, {"B", 20}}, {{"A", 5, 15}}},
        ChangesCase{"nothing changed", {{"A", 10}}, {{"A", 10}}, {}},
        ChangesCase{"an edit across the whole range",
                    {{"A", -32768}},
                    {{"A", 32767}},
                    {{"A", 65535, 32767}}},
        ChangesCase{"every category cleared away",
                    {{"A", 10}, {"B", -5}, {"C", 0}},
                    {{"", 0}},
                    {{"A", -10, 0}, {"B", 5, 0}}},
        ChangesCase{"other names at the same places",
                    {{"A", 10}, {"B", 5}},
                    {{"A", 12}, {"X", 7}, {"Y", 0}},
                    {{"A", 2, 12}, {"B", -5, 0}, {"X", 7, 7}}},
        ChangesCase{"a longer table", {{"A", 0}}, {{"A", 0}, {"B", 3}}, {{"B", 3, 3}}}));

TEST(BalanceChanges, CarryTheActionAndTheEnteredTotal) {
  const auto rows =
      BalanceChanges(MakeTable({{"A", 1}, {"B", 1}}), MakeTable({{"A", 600}, {"B", 402}}),
                     HistoryAction::Deposit, Amount{1000}, Now);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (HistoryRow{Now, HistoryAction::Deposit, "A", 599, 600, 1000}));
  EXPECT_EQ(rows[1], (HistoryRow{Now, HistoryAction::Deposit, "B", 401, 402, 1000}));
}

TEST(RemovedBalance, IsARowOnlyForABalanceThatWasThere) {
  const CategoryTable table = MakeTable({{"A", 0}, {"B", -4}});
  EXPECT_EQ(RemovedBalance(table, 2, Now), (HistoryRow{Now, HistoryAction::Delete, "B", 4, 0, {}}));
  EXPECT_EQ(RemovedBalance(table, 1, Now), std::nullopt);
  EXPECT_EQ(RemovedBalance(table, 3, Now), std::nullopt);
  EXPECT_EQ(RemovedBalance(table, 0, Now), std::nullopt);
}

TEST(CommandChanges, ADeleteIsTheRowOfTheCategoryThatLeft) {
  const auto deleted = [](std::vector<Entry> before, std::vector<Entry> after) {
    return CommandChanges(MakeTable(before), MakeTable(after), HistoryAction::Delete, {}, Now);
  };
  // Of two of one name, the balance tells which left.
  EXPECT_EQ(deleted({{"A", 5}, {"A", 7}, {"B", 1}}, {{"A", 7}, {"B", 1}}),
            (std::vector<HistoryRow>{{Now, HistoryAction::Delete, "A", -5, 0, {}}}));
  // The guard's budget of 1 on the first does not make it the one that left.
  EXPECT_EQ(deleted({{"A", 5, 0}, {"B", 3, 0}}, {{"A", 5, 1}}),
            (std::vector<HistoryRow>{{Now, HistoryAction::Delete, "B", -3, 0, {}}}));
  EXPECT_EQ(deleted({{"A", 5}, {"B", 0}}, {{"A", 5}}), std::vector<HistoryRow>{});
  EXPECT_EQ(deleted({{"A", 5}}, {{"A", 5}}), std::vector<HistoryRow>{}) << "refused";
}

TEST(CommandChanges, ARenameIsARowForTheNameItChanged) {
  EXPECT_EQ(CommandChanges(MakeTable({{"A", 5}, {"B", 2}}), MakeTable({{"A", 5}, {"C", 2}}),
                           HistoryAction::Rename, {}, Now),
            (std::vector<HistoryRow>{{Now, HistoryAction::Rename, "B", 0, 2, {}, "C"}}));
}

// The names are those of History.csv, which older and newer files must keep reading.
TEST(ActionNames, GoBothWaysForEveryAction) {
  const std::pair<HistoryAction, std::string_view> names[] = {
      {HistoryAction::Deposit, "Deposit"}, {HistoryAction::Expense, "Expense"},
      {HistoryAction::Edit, "Edit"},       {HistoryAction::Delete, "Delete"},
      {HistoryAction::Reload, "Reload"},   {HistoryAction::Clear, "Clear"},
      {HistoryAction::Rename, "Rename"},   {HistoryAction::Reconcile, "Reconcile"},
      {HistoryAction::Adjust, "Adjust"}};
  ASSERT_EQ(HistoryActions.size(), std::size(names));
  for (std::size_t i = 0; i < std::size(names); ++i) {
    const auto [action, name] = names[i];
    EXPECT_EQ(HistoryActions[i], action) << name;
    EXPECT_EQ(ActionName(action), name);
    EXPECT_EQ(ActionNamed(name), action);
  }
  EXPECT_EQ(ActionNamed("deposit"), std::nullopt);
  EXPECT_EQ(ActionNamed(""), std::nullopt);
}

}  // namespace
