// SPDX-License-Identifier: GPL-3.0-or-later
// Editing a balance or budget by double-click, and the period choice.
#include "tests/ui/WorkWindowFixture.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

class EditingTest : public WorkWindowTest {
 protected:
  void OpenAB() { Open(MakeTable({{"A", 10, 20, 7}, {"B", 5, 30, 7}})); }
  void Edit(int col, int row, std::optional<std::string> answer) {
    ClickCell(window->BudData, col, row);
    dialogs.Answer(std::move(answer));
    DoubleClickCell(col, row);
  }
};

TEST_F(EditingTest, APickWithoutAGridClickSetsThePeriodOfTheFirstCategory) {
  OpenAB();
  Pick(window->grpBudgetPeriods, 6);
  EXPECT_EQ(state.Table.CatPeriod[1], 365.0f);
  EXPECT_EQ(Cell(3, 1), "Annual");
  EXPECT_EQ(Total(2), "30");  // 20 Annual in Weekly is 0.38 -> 0, plus 30
}

TEST_F(EditingTest, AfterATotalsClickEveryPickChangesTheTotalsPeriod) {
  OpenAB();
  ClickCell(window->Totals, 3, 0);
  Pick(window->grpBudgetPeriods, 2);
  EXPECT_EQ(Total(3), "Monthly");
  Pick(window->grpBudgetPeriods, 6);
  EXPECT_EQ(state.Table.TotalsPeriod, 365.0f);
  EXPECT_EQ(Total(2), "2607");  // 20 x 365 / 7 = 1042.9 -> 1043, 30 -> 1564.3 -> 1564
  EXPECT_EQ(state.Table.CatPeriod[1], 7.0f);
  ClickCell(window->BudData, 0, 2);
  EXPECT_EQ(window->grpBudgetPeriods->ItemIndex(), -1);
  Pick(window->grpBudgetPeriods, 1);
  EXPECT_EQ(state.Table.CatPeriod[2], 14.0f);
  EXPECT_EQ(state.Table.TotalsPeriod, 365.0f);
}

// The totals row's one current cell, chosen from the keyboard as a click would; Space on the
// category grid gives the pick back to the selected category.
TEST_F(EditingTest, SpaceEnterOrF2OnTheTotalsPeriodMakeItThePeriodTarget) {
  OpenAB();
  ShowWindow();
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_F2}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    state.Table.TotalsPeriod = 7;
    state.Table.CatPeriod[1] = 7;
    window->Totals->setFocus(Qt::TabFocusReason);
    Pick(window->grpBudgetPeriods, 0);
    window->Totals->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->Totals, key);
    EXPECT_EQ(window->grpBudgetPeriods->ItemIndex(), -1);
    Pick(window->grpBudgetPeriods, 2);
    EXPECT_EQ(state.Table.TotalsPeriod, 30.5f);
    EXPECT_EQ(state.Table.CatPeriod[1], 7.0f);
    window->BudData->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->BudData, Qt::Key_Space);
    Pick(window->grpBudgetPeriods, 6);
    EXPECT_EQ(state.Table.CatPeriod[1], 365.0f);
    EXPECT_EQ(state.Table.TotalsPeriod, 30.5f);
  }
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(EditingTest, TheFixedTotalsCellsDoNotSwitchTheTarget) {
  OpenAB();
  Pick(window->grpBudgetPeriods, 2);
  ClickCell(window->Totals, 1, 0);
  EXPECT_EQ(window->grpBudgetPeriods->ItemIndex(), 2);
  Pick(window->grpBudgetPeriods, 3);
  EXPECT_EQ(state.Table.CatPeriod[1], 60.75f);
  EXPECT_EQ(state.Table.TotalsPeriod, 7.0f);
}

TEST_F(EditingTest, DoubleClickOnANameOrPeriodOpensNoDialog) {
  OpenAB();
  ClickCell(window->BudData, 0, 1);
  DoubleClickCell(0, 1);
  ClickCell(window->BudData, 3, 2);
  DoubleClickCell(3, 2);
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(EditingTest, DoubleClickOnTheHeaderEditsTheCurrentCell) {
  OpenAB();
  ClickCell(window->BudData, 1, 2);
  dialogs.Answer("77");
  DoubleClickCell(0, 0);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].caption, "New Balance for selected Category");
  EXPECT_EQ(dialogs.asked[0].prompt, "Enter new category balance");
  EXPECT_EQ(dialogs.asked[0].defaultText, "5");
  EXPECT_EQ(state.Table.CatBalance[2], 77);
}

struct TypedCase {
  const char* typed;
  Amount stored;
  const char* shown;
};

TEST_F(EditingTest, ABalanceEditStoresOnlyAValid16BitNumberAndShowsItsDecimalText) {
  const TypedCase cases[] = {
      {"abc", 10, "10"},         {"", 10, "10"},      {"-1", -1, "-1"},
      {"  42", 42, "42"},        {"$1F", 31, "31"},   {"+0000000001", 1, "1"},
      {"         42", 42, "42"}, {"40000", 10, "10"}, {"-32768", -32768, "-32768"},
      {"42 ", 10, "10"},         {"$FFFF", 10, "10"}, {"65535", 10, "10"},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.typed);
    OpenAB();
    dialogs.asked.clear();
    Edit(1, 1, c.typed);
    EXPECT_EQ(state.Table.CatBalance[1], c.stored);
    EXPECT_EQ(Cell(1, 1), c.shown);
    EXPECT_EQ(state.BalanceText[1], c.shown);
    EXPECT_EQ(Total(1), std::to_string(c.stored + 5));
    EXPECT_TRUE(reports.empty());
  }
}

TEST_F(EditingTest, ACancelledEditStoresNothing) {
  OpenAB();
  Edit(2, 2, std::nullopt);
  EXPECT_EQ(dialogs.asked[0].caption, "New Budget for Selected Category");
  EXPECT_EQ(dialogs.asked[0].prompt, "Enter new category budget ");
  EXPECT_EQ(dialogs.asked[0].defaultText, "30");
  EXPECT_EQ(state.Table.CatBudget[2], 30);
  EXPECT_EQ(Cell(2, 2), "30");
}

TEST_F(EditingTest, ABudgetEditRecomputesOnlyTheTotalBudget) {
  OpenAB();
  window->Totals->SetCells(1, 0, "stale");
  Edit(2, 2, "100");
  EXPECT_EQ(Total(2), "120");
  EXPECT_EQ(Total(1), "stale");
  Edit(1, 2, "1");
  EXPECT_EQ(Total(1), "11");
  EXPECT_EQ(Total(2), "120");
}

TEST_F(EditingTest, ZeroingTheOnlyPositiveBudgetFiresTheGuard) {
  Open(MakeTable({{"A", 0, 20, 7}, {"B", 0, 0, 7}}));
  Edit(2, 1, "0");
  EXPECT_EQ(state.Table.CatBudget[1], 1);
  EXPECT_EQ(Cell(2, 1), "1");
  EXPECT_EQ(Total(2), "1");
  // The display text is not the guard's: the next edit offers the typed 0 until a refresh.
  Edit(2, 1, std::nullopt);
  EXPECT_EQ(dialogs.asked.back().defaultText, "0");
  EXPECT_EQ(state.Table.CatBudget[1], 1);
  Edit(2, 2, "-5");
  EXPECT_EQ(Cell(2, 1), "1");
  EXPECT_EQ(Total(2), "1");
  EXPECT_EQ(state.Table.CatBudget[2], -5);
}

// What the Budgets help text says: the guard's 1 stays until the next budget edit, a cancelled
// one too, which sums the budgets again.
TEST_F(EditingTest, ACancelledEditAfterTheGuardShowsTheTrueTotal) {
  Open(MakeTable({{"A", 0, 10, 7}, {"B", 0, 5, 7}}));
  Edit(2, 1, "-5");
  ASSERT_EQ(state.Table.CatBudget[1], 1);
  ASSERT_EQ(Total(2), "1");
  Edit(2, 2, std::nullopt);
  EXPECT_EQ(state.Table.CatBudget[2], 5);
  EXPECT_EQ(Total(2), "6");
}

// After the guard the texts differ from the table: A's budget text is still the typed 20
// and the total reads 1. Only a refresh brings them back to the table.
TEST_F(EditingTest, TheRefreshAfterAPickReplacesTheEditedTexts) {
  Open(MakeTable({{"A", 0, 20, 7}, {"B", 0, 0, Monthly}}, Monthly));
  Edit(2, 2, "-100");
  ASSERT_EQ(state.BudgetText[1], "20");
  ASSERT_EQ(Total(2), "1");
  Pick(window->grpBudgetPeriods, 0);  // B becomes Weekly: 4 - 436
  EXPECT_EQ(state.BudgetText[1], "1");
  EXPECT_EQ(Total(2), "-432");
  EXPECT_EQ(Cell(3, 2), "Weekly");
}

TEST_F(EditingTest, OkOnTheOfferedTextStoresItAgain) {
  Open(MakeTable({{"A", 0, 20, 7}, {"B", 0, 0, 7}}));
  Edit(2, 2, "-30");  // the guard: A's budget becomes 1, its text stays 20
  Edit(2, 2, "0");
  ASSERT_EQ(state.Table.CatBudget[1], 1);
  Edit(2, 1, "20");  // OK on the offered text, unchanged
  EXPECT_EQ(dialogs.asked.back().defaultText, "20");
  EXPECT_EQ(state.Table.CatBudget[1], 20);
  EXPECT_EQ(Cell(2, 1), "20");
  EXPECT_EQ(Total(2), "20");
}

TEST_F(EditingTest, EnterOrF2OnAnAmountCellEditsItAsADoubleClickWould) {
  OpenAB();
  ShowWindow();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F2}) {
    SCOPED_TRACE(key);
    dialogs.asked.clear();
    ClickCell(window->BudData, 1, 1);
    dialogs.Answer("11");
    QTest::keyClick(window->focusWidget(), key);
    ClickCell(window->BudData, 2, 2);
    dialogs.Answer("33");
    QTest::keyClick(window->focusWidget(), key);
    ClickCell(window->BudData, 0, 1);
    QTest::keyClick(window->focusWidget(), key);
    ClickCell(window->BudData, 3, 2);
    QTest::keyClick(window->focusWidget(), key);
    ASSERT_EQ(dialogs.asked.size(), 2u) << "no dialog on a name or period cell";
    EXPECT_EQ(dialogs.asked[0].caption, "New Balance for selected Category");
    EXPECT_EQ(dialogs.asked[1].caption, "New Budget for Selected Category");
    EXPECT_EQ(state.Table.CatBalance[1], 11);
    EXPECT_EQ(state.Table.CatBudget[2], 33);
    EXPECT_EQ(Total(2), "53");
    state.Table.CatBalance[1] = 10;
    state.Table.CatBudget[2] = 30;
  }
}

}  // namespace
