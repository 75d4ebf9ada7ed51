// SPDX-License-Identifier: GPL-3.0-or-later
// An import's entries in the table: expenses and deposits by hand and shared out, with the
// rows the commands typed by hand leave, and none at all where one entry cannot be applied.
#include <gtest/gtest.h>

#include <variant>

#include "ledger/ImportApply.h"
#include "tests/support/HistoryRows.h"
#include "tests/support/TableBuilder.h"

using namespace ledger;

namespace {

using enum HistoryAction;

constexpr const char* Now = "2026-03-02T08:15:00";

CategoryTable Table() {
  return MakeTable(
      {{"Food", 100, 300, Monthly}, {"Rent", 32000, 600, Monthly}, {"Fun", 0, 100, Monthly}});
}

TEST(ApplyImport, MakesTheDepositsAndExpensesOfTheLinesWithTheirRows) {
  CategoryTable table = Table();
  const auto applied = ApplyImport(table,
                                   {{-40, false, {{1, 40}}},
                                    {-25, false, {{1, 20}, {3, 5}}},
                                    {0, false, {}},
                                    {100, true, {}},
                                    {7, false, {{3, 7}}}},
                                   Now);
  ASSERT_TRUE(std::holds_alternative<std::vector<std::vector<HistoryRow>>>(applied));
  const auto& rows = std::get<std::vector<std::vector<HistoryRow>>>(applied);
  // 100 shared by budgets of 300, 600 and 100 a month: 30, 60 and 10.
  const std::vector<std::vector<HistoryRow>> expected = {
      {{Now, Expense, "Food", -40, 60, 40}},
      {{Now, Expense, "Food", -20, 40, 25}, {Now, Expense, "Fun", -5, -5, 25}},
      {},
      {{Now, Deposit, "Food", 30, 70, 100},
       {Now, Deposit, "Rent", 60, 32060, 100},
       {Now, Deposit, "Fun", 10, 5, 100}},
      {{Now, Deposit, "Fun", 7, 12, 7}}};
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(table.CatBalance[1], 70);
  EXPECT_EQ(table.CatBalance[2], 32060);
  EXPECT_EQ(table.CatBalance[3], 12);
}

struct Refused {
  const char* name;
  std::vector<ImportEntry> entries;
  RefusedEntry refusal;
};

void PrintTo(const Refused& c, std::ostream* out) { *out << c.name; }

class ApplyImportRefusal : public testing::TestWithParam<Refused> {};

TEST_P(ApplyImportRefusal, NamesTheEntryAndChangesNothing) {
  CategoryTable table = Table();
  const auto applied = ApplyImport(table, GetParam().entries, Now);
  ASSERT_TRUE(std::holds_alternative<RefusedEntry>(applied));
  EXPECT_EQ(std::get<RefusedEntry>(applied).Entry, GetParam().refusal.Entry);
  EXPECT_EQ(std::get<RefusedEntry>(applied).Why, GetParam().refusal.Why);
  EXPECT_EQ(table, Table());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyImportRefusal,
    testing::Values(
        // Rent's 32000 and 800 are more than a balance holds, after Food took its part.
        Refused{"BalanceOutOfRangeByHand",
                {{-5, false, {{1, 5}}}, {800, false, {{1, 10}, {2, 790}}}},
                {1, ImportRefusal::BalanceOutOfRange}},
        Refused{"BalanceOutOfRangeSharedOut",
                {{-5, false, {{1, 5}}}, {2000, true, {}}},
                {1, ImportRefusal::BalanceOutOfRange}},
        Refused{"AmountOverTheRange",
                {{-40000, false, {{1, 40000}}}},
                {0, ImportRefusal::BalanceOutOfRange}},
        Refused{"PartsShort", {{-40, false, {{1, 30}}}}, {0, ImportRefusal::PartsDoNotAddUp}},
        Refused{"NoCategory", {{-40, false, {{4, 40}}}}, {0, ImportRefusal::PartsDoNotAddUp}},
        Refused{"OutflowSharedOut", {{-40, true, {}}}, {0, ImportRefusal::PartsDoNotAddUp}}),
    [](const testing::TestParamInfo<Refused>& param) { return std::string(param.param.name); });

TEST(ApplyImport, AShareOutOverNoBudgetIsRefused) {
  CategoryTable table = MakeTable({{"Food", 0, 0, Monthly}});
  const auto applied = ApplyImport(table, {{10, true, {}}}, Now);
  ASSERT_TRUE(std::holds_alternative<RefusedEntry>(applied));
  EXPECT_EQ(std::get<RefusedEntry>(applied).Why, ImportRefusal::NoBudgetPerDay);
}

}  // namespace
