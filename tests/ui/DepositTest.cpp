// SPDX-License-Identifier: GPL-3.0-or-later
// Deposits and expenses through their four states.
#include "storage/BudgetFormat.h"
#include "tests/ui/WorkWindowFixture.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

// The predicates below recognise a state by which controls are visible, as a user would. Idle
// offers both buttons, Choosing asks how to share a deposit, and ByHand covers the by-hand stage
// of deposits and expenses alike, which show the same controls.
class DepositTest : public WorkWindowTest {
 protected:
  // Two categories whose budgets per day share a deposit as 63 : 57 of 120.
  void OpenWorkedTable() { Open(MakeTable({{"A", 0, 100, 7}, {"B", 0, 400, 30.5f}}, 30.5f)); }

  bool Idle() const {
    return window->btnDeposit->isVisibleTo(window.get()) &&
           window->btnExpense->isVisibleTo(window.get()) &&
           !window->grpDistribute->isVisibleTo(window.get()) && !ByHandShown();
  }
  // An item left selected from an earlier deposit would fail this check: the group has to appear
  // with nothing chosen.
  bool Choosing() const {
    return !window->btnDeposit->isVisibleTo(window.get()) &&
           window->grpDistribute->isVisibleTo(window.get()) &&
           window->grpDistribute->ItemIndex() == -1 && !ByHandShown();
  }
  bool ByHandShown() const {
    return window->lblBalToDist->isVisibleTo(window.get()) &&
           window->editBalToDist->isVisibleTo(window.get()) &&
           window->btnEnterDepExp->isVisibleTo(window.get());
  }
  bool ByHand() const {
    return ByHandShown() && !window->btnDeposit->isVisibleTo(window.get()) &&
           !window->grpDistribute->isVisibleTo(window.get());
  }
  // The text of the box, which holds the amount still to be distributed.
  std::string Box() const { return window->editBalToDist->text().toStdString(); }

  // An empty optional stands for Cancel, which differs from an empty string typed and confirmed
  // with OK. The same holds for the two helpers below.
  void Deposit(std::optional<std::string> total) {
    dialogs.Answer(std::move(total));
    Press(window->btnDeposit);
  }
  void Expense(std::optional<std::string> total) {
    dialogs.Answer(std::move(total));
    Press(window->btnExpense);
  }
  // The click on the name column selects the category first, since the button acts on the current
  // row.
  void ByHandEntry(int row, std::optional<std::string> amount) {
    ClickCell(window->BudData, 0, row);
    dialogs.Answer(std::move(amount));
    Press(window->btnEnterDepExp);
  }
};

TEST_F(DepositTest, RefusedTotalsLeaveTheWindowIdle) {
  OpenWorkedTable();
  // In turn: Cancel, an empty text, no number, zero, two negative totals, and two numbers above
  // 32767, the largest 16-bit amount.
  for (std::optional<std::string> typed :
       {std::optional<std::string>{}, std::optional<std::string>{""},
        std::optional<std::string>{"abc"}, std::optional<std::string>{"0"},
        std::optional<std::string>{"-1"}, std::optional<std::string>{"-5"},
        std::optional<std::string>{"40000"}, std::optional<std::string>{"70000"}}) {
    SCOPED_TRACE(typed.value_or("<Cancel>"));
    Deposit(typed);
    EXPECT_TRUE(Idle());
    EXPECT_LE(state.DepositAmount, 0);
    Expense(typed);
    EXPECT_TRUE(Idle());
    EXPECT_LE(state.ExpenseAmount, 0);
  }
  // Each round asks for the deposit first and the expense second, so entries 0 and 1 come from the
  // first round.
  EXPECT_EQ(dialogs.asked[0].caption, "New Budget");
  EXPECT_EQ(dialogs.asked[0].prompt, "Enter amount of deposit:");
  EXPECT_EQ(dialogs.asked[1].prompt, "Enter total expense ");
  EXPECT_EQ(dialogs.asked[1].defaultText, "");
  EXPECT_EQ(Total(1), "0");
}

TEST_F(DepositTest, AllCategoriesSharesTheDepositInProportion) {
  OpenWorkedTable();
  Deposit("120");
  EXPECT_TRUE(Choosing());
  Pick(window->grpDistribute, 0);
  // Per day A has 100 / 7 = 14.29 and B has 400 / 30.5 = 13.11. A's part of 120 is then about
  // 62.6, stored as 63, and B's about 57.4, stored as 57.
  EXPECT_EQ(state.Table.CatBalance[1], 63);
  EXPECT_EQ(state.Table.CatBalance[2], 57);
  EXPECT_EQ(Cell(1, 1), "63");
  EXPECT_EQ(Total(1), "120");
  EXPECT_TRUE(Idle());
  EXPECT_EQ(state.DepositAmount, 0);
  Deposit("1000");
  EXPECT_TRUE(Choosing());  // again with no item selected
  Pick(window->grpDistribute, 0);
  // The second deposit is added to the balances the first one left; it does not replace them.
  EXPECT_EQ(state.Table.CatBalance[1], 63 + 521);
  EXPECT_EQ(state.Table.CatBalance[2], 57 + 479);  // exactly 1000 distributed
}

TEST_F(DepositTest, AllCategoriesWithATotalBudgetOfZeroIsRefused) {
  // A budget of 1 a year is 7 / 365 = 0.02 a week, which rounds to a total of 0. Sharing in
  // proportion would have to divide by that total.
  Open(MakeTable({{"A", 4, 1, 365}}));
  ASSERT_EQ(Total(2), "0");
  Deposit("50");
  Pick(window->grpDistribute, 0);
  EXPECT_EQ(
      reports,
      std::vector<std::string>{
          "The total budget is not above 0; distribute this deposit to selected categories."});
  // A refusal keeps the deposit pending and clears the choice, so the user can still pick the
  // other item.
  EXPECT_TRUE(Choosing());
  EXPECT_EQ(state.Table.CatBalance[1], 4);
  Pick(window->grpDistribute, 1);  // by hand still works
  EXPECT_TRUE(ByHand());
  EXPECT_EQ(Box(), "50");
}

// After a budget edit's guard, TotalBudget reads 1 whatever the budgets sum to; the shares
// are taken against the sum of the budgets as they stand.
TEST_F(DepositTest, AllCategoriesSharesAgainstTheBudgetsAsTheyStand) {
  Open(MakeTable({{"A", 0, 0, 7}, {"B", 0, 10, 7}, {"C", 0, 0, 7}}, BiWeekly));
  // The click makes C's budget the current cell, and the double-click then edits it.
  ClickCell(window->BudData, 2, 3);
  dialogs.Answer("-10");
  DoubleClickCell(2, 3);  // 0 + 20 - 20 = 0: the guard sets A's budget and the total to 1
  ASSERT_EQ(Total(2), "1");
  Deposit("100");
  Pick(window->grpDistribute, 0);
  EXPECT_TRUE(reports.empty());
  // Budgets per day 1/7, 10/7 and -10/7 against a total of 2/14: 100, 1000 and -1000.
  EXPECT_EQ(state.Table.CatBalance[1], 100);
  EXPECT_EQ(state.Table.CatBalance[2], 1000);
  EXPECT_EQ(state.Table.CatBalance[3], -1000);
  // The distribution refreshes the totals, so the guard's 1 gives way to the real sum: A's 1 a
  // week is 2 in two weeks, and B and C cancel out at 20 and -20.
  EXPECT_EQ(Total(2), "2");
}

TEST_F(DepositTest, AllCategoriesIsRefusedWhenTheBudgetsSumToLessThanOne) {
  Open(MakeTable({{"A", 0, 20, 7}, {"B", 0, 0, Monthly}}, Monthly));
  ClickCell(window->BudData, 2, 2);
  dialogs.Answer("-100");
  DoubleClickCell(2, 2);  // 87 - 100: the guard fires; with A at 1 the budgets sum to -96
  ASSERT_EQ(Total(2), "1");
  const CategoryTable before = state.Table;
  Deposit("100");
  Pick(window->grpDistribute, 0);
  EXPECT_EQ(
      reports,
      std::vector<std::string>{
          "The total budget is not above 0; distribute this deposit to selected categories."});
  EXPECT_EQ(state.Table, before);
  // A refused distribution does not refresh the grids, so the total still reads 1 although the
  // budgets sum to -96. The refusal therefore cannot rest on the total shown.
  EXPECT_EQ(Total(2), "1");
  EXPECT_TRUE(Choosing());
  EXPECT_EQ(state.DepositAmount, 100);
}

TEST_F(DepositTest, ADistributionThatWouldLeaveTheRangeIsRefusedWhole) {
  // Equal budgets give 100 each. A would reach 32800, above 32767, while B's 100 would fit. B must
  // stay at 0 all the same, since a partly shared deposit could not be tried again correctly.
  Open(MakeTable({{"A", 32700, 1, 7}, {"B", 0, 1, 7}}));
  Deposit("200");
  Pick(window->grpDistribute, 0);
  EXPECT_EQ(reports, std::vector<std::string>{"Balance out of range."});
  EXPECT_TRUE(Choosing());
  EXPECT_EQ(state.Table.CatBalance[1], 32700);
  EXPECT_EQ(state.Table.CatBalance[2], 0);
}

TEST_F(DepositTest, ByHandDepositWalkthrough) {
  OpenWorkedTable();
  Deposit("100");
  Pick(window->grpDistribute, 1);
  EXPECT_TRUE(ByHand());
  EXPECT_EQ(Box(), "100");
  // The group is hidden by now, but its choice is cleared as well, so the next deposit starts with
  // no item selected.
  EXPECT_EQ(window->grpDistribute->ItemIndex(), -1);
  ByHandEntry(1, "30");
  EXPECT_EQ(dialogs.asked.back().caption, "A");
  EXPECT_EQ(dialogs.asked.back().prompt, "Enter deposit to category: ");
  EXPECT_EQ(state.Table.CatBalance[1], 30);
  EXPECT_EQ(Cell(1, 1), "30");
  EXPECT_EQ(Box(), "70");
  // 80 is more than the 70 left, so the entry is refused without touching the balance or the
  // remainder. Exactly 70 then brings the remainder to 0 and ends the distribution.
  ByHandEntry(2, "80");
  EXPECT_EQ(state.Table.CatBalance[2], 0);
  EXPECT_EQ(Box(), "70");
  EXPECT_TRUE(ByHand());
  ByHandEntry(2, "70");
  EXPECT_EQ(state.Table.CatBalance[2], 70);
  EXPECT_TRUE(Idle());
  EXPECT_EQ(state.DepositAmount, 0);
}

TEST_F(DepositTest, NegativeAndCancelledByHandEntries) {
  OpenWorkedTable();
  Deposit("100");
  Pick(window->grpDistribute, 1);
  // A negative entry takes 20 from the category and hands it back to the amount still to
  // distribute: 100 + 20 = 120.
  ByHandEntry(1, "-20");
  EXPECT_EQ(state.Table.CatBalance[1], -20);
  EXPECT_EQ(Box(), "120");
  ByHandEntry(1, "-1");  // an ordinary number: one unit the other way
  EXPECT_EQ(state.Table.CatBalance[1], -21);
  EXPECT_EQ(Box(), "121");
  // The planted text shows that even a cancelled entry, which changes no amount, redraws the grid.
  window->BudData->SetCells(1, 2, "stale");
  ByHandEntry(2, std::nullopt);  // 0, but the grids are refreshed
  EXPECT_EQ(Cell(1, 2), "0");
  EXPECT_EQ(Box(), "121");
  ByHandEntry(2, "70000");  // out of range counts as 0
  EXPECT_EQ(state.Table.CatBalance[2], 0);
  EXPECT_TRUE(ByHand());
}

TEST_F(DepositTest, AByHandEntryThatWouldLeaveTheRangeIsRefused) {
  Open(MakeTable({{"A", 32760, 1, 7}, {"B", 0, 1, 7}}));
  Deposit("100");
  Pick(window->grpDistribute, 1);
  // 32760 + 10 = 32770 passes 32767, so neither the balance nor the remainder may change.
  ByHandEntry(1, "10");
  EXPECT_EQ(reports, std::vector<std::string>{"Balance out of range."});
  EXPECT_EQ(state.Table.CatBalance[1], 32760);
  EXPECT_EQ(Box(), "100");
  EXPECT_EQ(state.BalToDist, 100);
  // The balance of -32700 would itself fit in 16 bits, but the remainder would become 100 + 32700
  // = 32800. Both results have to be checked before either is stored.
  ByHandEntry(2, "-32700");  // the remainder would leave the range
  EXPECT_EQ(reports, (std::vector<std::string>{"Balance out of range.",
                                               "Balance To Distribute out of range."}));
  EXPECT_EQ(state.Table.CatBalance[2], 0);
  EXPECT_EQ(state.BalToDist, 100);
}

TEST_F(DepositTest, ExpenseWalkthroughs) {
  OpenWorkedTable();
  Expense("50");
  // An expense goes straight to the by-hand stage, with no choice of how to share it.
  EXPECT_TRUE(ByHand());
  EXPECT_EQ(Box(), "50");
  // 60 is more than the expense of 50, so nothing is booked. The 20 and 30 that follow use it up
  // and end the stage.
  ByHandEntry(1, "60");
  EXPECT_EQ(Box(), "50");
  EXPECT_EQ(state.Table.CatBalance[1], 0);
  ByHandEntry(1, "20");
  EXPECT_EQ(dialogs.asked.back().prompt, "Enter expense to category: ");
  EXPECT_EQ(state.Table.CatBalance[1], -20);  // a balance may go negative
  EXPECT_EQ(Box(), "30");
  ByHandEntry(2, "30");
  EXPECT_EQ(state.Table.CatBalance[2], -30);
  EXPECT_TRUE(Idle());
  EXPECT_EQ(state.ExpenseAmount, 0);
  EXPECT_EQ(Total(1), "-50");
}

TEST_F(DepositTest, AByHandStepWithoutAClickActsOnTheFirstRow) {
  OpenWorkedTable();
  Expense("5");
  dialogs.Answer("5");
  // No row was clicked beforehand: a new window starts with the first category selected.
  Press(window->btnEnterDepExp);
  EXPECT_EQ(state.Table.CatBalance[1], -5);
}

TEST_F(DepositTest, SavingInTheMiddleOfAByHandDepositKeepsWhatWasDistributed) {
  OpenWorkedTable();
  Deposit("100");
  Pick(window->grpDistribute, 1);
  ByHandEntry(1, "70");
  Press(window->Exit);
  EXPECT_TRUE(forms::Application::TerminateRequested());
  const CategoryTable saved = ParseBudget(ReadFile(folder / "Budget.dta"));
  // Each entry goes into the table at once, so the save includes the 70. The 30 not yet handed out
  // is in no category and therefore not in the saved balances.
  EXPECT_EQ(saved.CatBalance[1], 70);
  EXPECT_EQ(saved.CatBalance[2], 0);
}

TEST_F(DepositTest, OtherCommandsLeaveADistributionInProgress) {
  OpenWorkedTable();
  Deposit("100");
  Pick(window->grpDistribute, 1);
  dialogs.Reply(forms::Dialogs::Answer::Yes);
  // Clearing the data resets the balances but not the pending deposit, so the full 100 can still
  // be entered and ends the distribution.
  Choose("mnuClearData");
  Choose("mnuCats");
  EXPECT_TRUE(ByHand());
  ByHandEntry(2, "100");
  EXPECT_EQ(state.Table.CatBalance[2], 100);
  EXPECT_TRUE(Idle());
}

}  // namespace
