// SPDX-License-Identifier: GPL-3.0-or-later
// The refresh: display texts, totals and every data cell from the table.
#include "ledger/BudgetArithmetic.h"
#include "tests/ui/WorkWindowFixture.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

// The test calls no refresh of its own, so the texts must be there once the window is open. The
// balance total is 120 - 15 = 105.
TEST_F(WorkWindowTest, FillsHeadersRowsAndTotalsAtCreation) {
  Open(MakeTable({{"Food", 120, 50, 7}, {"Rent", -15, 400, 30.5f}}, 30.5f));
  EXPECT_EQ(window->BudData->RowCount(), 3);
  const std::vector<std::vector<std::string>> expected = {
      {"CATEGORY", "BALANCE", "BUDGET", "PERIOD"},
      {"Food", "120", "50", "Weekly"},
      {"Rent", "-15", "400", "Monthly"}};
  // Cell takes the column first while expected is indexed by row first; row 0 is the header row.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) EXPECT_EQ(Cell(col, row), expected[row][col]);
  EXPECT_EQ(Total(0), "__________TOTALS");
  EXPECT_EQ(Total(1), "105");
  EXPECT_EQ(Total(2), "618");  // 50 x 30.5 / 7 = 217.86 -> 218, plus 400
  EXPECT_EQ(Total(3), "Monthly");
  EXPECT_EQ(state.BalanceText[2], "-15");
  EXPECT_EQ(window->BudData->Row(), 1);
  EXPECT_EQ(window->BudData->Col(), 0);
}

struct TotalsCase {
  const char* title;
  std::vector<Entry> entries;
  PeriodDays totalsPeriod;
  const char* balance;
  const char* budget;
};

// A budget is scaled by the totals period over its own period: 100 x 30.5 / 7 = 435.71, and with
// 400 the total shows 836. An exact half goes to the even neighbour, so 5 x 7 / 14 = 2.5 shows 2
// and 7 x 7 / 14 = 3.5 shows 4. The sum 30000 + 5000 passes 32767, the top of a signed 16-bit
// number.
TEST_F(WorkWindowTest, TotalsShowTheTrueSums) {
  const TotalsCase cases[] = {
      {"Monthly", {{"A", 0, 100, 7}, {"B", 0, 400, 30.5f}}, 30.5f, "0", "836"},
      {"Weekly", {{"A", 0, 100, 7}, {"B", 0, 400, 30.5f}}, 7, "0", "192"},
      {"Annual", {{"A", 0, 100, 7}, {"B", 0, 400, 30.5f}}, 365, "0", "10001"},
      {"half to even down", {{"A", 0, 5, 14}}, 7, "0", "2"},
      {"half to even up", {{"A", 0, 7, 14}}, 7, "0", "4"},
      {"negative half", {{"A", 0, -5, 14}}, 7, "0", "-2"},
      {"small budget of a long period", {{"A", 0, 1, 365}}, 7, "0", "0"},
      {"no 16-bit wrap of the budget", {{"A", 0, 10000, 7}}, 365, "0", "521429"},
      {"no 16-bit wrap of the balance", {{"A", 30000, 0, 7}, {"B", 5000, 1, 7}}, 7, "35000", "1"},
  };
  for (const TotalsCase& c : cases) {
    SCOPED_TRACE(c.title);
    Open(MakeTable(c.entries, c.totalsPeriod));
    EXPECT_EQ(Total(1), c.balance);
    EXPECT_EQ(Total(2), c.budget);
  }
}

TEST_F(WorkWindowTest, APeriodThatIsNoneOfTheSevenKeepsTheTextLastShown) {
  Open(MakeTable({{"A", 0, 1, 30}, {"B", 0, 1, 14}}, 30));
  EXPECT_EQ(Cell(3, 1), "");  // never written
  EXPECT_EQ(Total(3), "");
  // The table's arrays count categories from 1, so index 2 is "B", whose row showed "Bi-Weekly"
  // for its 14 days.
  state.Table.CatPeriod[2] = 30;
  state.Table.TotalsPeriod = 365;
  window->UpDateScreen(*window->BudData, *window->Totals);
  EXPECT_EQ(Cell(3, 2), "Bi-Weekly");  // the row's last text
  EXPECT_EQ(Total(3), "Annual");
  state.Table.TotalsPeriod = 29;
  window->UpDateScreen(*window->BudData, *window->Totals);
  EXPECT_EQ(Total(3), "Annual");
}

TEST_F(WorkWindowTest, TheRefreshAppliesNoGuardAndShrinksTheGrid) {
  Open(MakeTable({{"A", 0, 20, 7}, {"B", 0, -100, 30.5f}, {"C", 0, 0, 7}}, 30.5f));
  // 20 x 30.5 / 7 = 87.14, and the negative budget of -100 is counted as it stands, which leaves
  // -13.
  EXPECT_EQ(Total(2), "-13");
  // Scaling is for display: the stored budget stays in the category's own period.
  EXPECT_EQ(state.Table.CatBudget[1], 20);
  // The selection starts on the last row, which disappears when two categories and a header
  // remain, so it has to move up to row 2.
  window->BudData->SetRow(3);
  state.Table.CatCount = 2;
  window->UpDateScreen(*window->BudData, *window->Totals);
  EXPECT_EQ(window->BudData->RowCount(), 3);
  EXPECT_EQ(window->BudData->Row(), 2);
}

TEST_F(WorkWindowTest, OneCategoryGivesTwoRows) {
  Open(MakeTable({{"Only", 1, 1, 7}}));
  EXPECT_EQ(window->BudData->RowCount(), 2);
}

TEST_F(WorkWindowTest, NamesShowInTheirSingleByteCharacters) {
  Open(MakeTable({{"Caf\xE9", 1, 1, 7}}));
  // Unlike Cell, item counts its rows from below the header, so the first category is row 0 here.
  EXPECT_EQ(window->BudData->item(0, 0)->text(), QString::fromUtf8("Café"));  // below the header
}

}  // namespace
