// SPDX-License-Identifier: GPL-3.0-or-later
// The category buttons and the "Default Data" menu.
#include <sys/stat.h>

#include "storage/BudgetFormat.h"
#include "tests/ui/WorkWindowFixture.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

using Answer = forms::Dialogs::Answer;

// The tests drive the real window through scripted dialog answers and then check two places:
// state.Table, which holds the data, and the grid, which only shows it. An answer has to be given
// before the press that needs it, because the dialog is asked and answered inside the handler.
class CommandsTest : public WorkWindowTest {
 protected:
  // Balance, budget and period differ in every row, so a category that moves can be recognised by
  // its other fields as well as by its name.
  void OpenABC() { Open(MakeTable({{"A", 10, 5, 7}, {"B", 20, 8, 30.5f}, {"C", 30, 2, 14}})); }
  // Categories count from 1, so the loop runs from 1 up to and including CatCount.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 1; i <= state.Table.CatCount; ++i) names.push_back(state.Table.CatName[i]);
    return names;
  }
  // Row 0 is the header, which is why reading starts at row 1. Comparing the result with Names()
  // shows whether the grid has followed the table.
  std::vector<std::string> GridNames() const {
    std::vector<std::string> names;
    for (int row = 1; row < window->BudData->RowCount(); ++row) names.push_back(Cell(0, row));
    return names;
  }
};

TEST_F(CommandsTest, AddAsksForANameAndInsertsBeforeTheSelectedCategory) {
  OpenABC();
  dialogs.Answer("N");
  Press(window->CatAdd);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].caption, "New Category Name");
  EXPECT_EQ(dialogs.asked[0].prompt, "Enter new category name ");
  // The dialog offers the selected category's name as its default, here A in row 1.
  EXPECT_EQ(dialogs.asked[0].defaultText, "A");
  EXPECT_EQ(Names(), (std::vector<std::string>{"N", "A", "B", "C"}));
  EXPECT_EQ(GridNames(), Names());
  EXPECT_EQ(Cell(3, 1), "Weekly");
  // The insertion takes over the selected row number, so the new category is the selected one
  // afterwards.
  EXPECT_EQ(window->BudData->Row(), 1);

  // After the first insertion the order is N, A, B, C, so row 4 is C. M takes row 4 and C moves to
  // row 5.
  window->BudData->SetRow(4);
  dialogs.Answer("M");
  Press(window->CatAdd);
  EXPECT_EQ(Names(), (std::vector<std::string>{"N", "A", "B", "M", "C"}));
}

TEST_F(CommandsTest, AddAnsweredWithTheSelectedNameChangesNothing) {
  OpenABC();
  window->BudData->SetCells(1, 1, "stale");  // shows whether a refresh ran
  dialogs.Cancel();
  Press(window->CatAdd);
  // OK on the offered name counts as no new name, just like Cancel. Had either press refreshed the
  // grid, the planted text in the balance cell would be gone.
  dialogs.Answer("A");
  Press(window->CatAdd);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Cell(1, 1), "stale");
}

TEST_F(CommandsTest, AddComparesTheWholeAnswerAndStoresItsFirst25Characters) {
  // This name is exactly 25 characters, and the 30-character answer starts with it. Were the
  // answer cut before the comparison, it would equal the selected name and nothing would be added.
  // Compared whole it differs, so the table ends up with two equal names: duplicates are allowed.
  Open(MakeTable({{"abcdefghijklmnopqrstuvwxy", 0, 1, 7}}));
  dialogs.Answer("abcdefghijklmnopqrstuvwxyz1234");
  Press(window->CatAdd);
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrstuvwxy"}));
  // An empty answer is not a cancel. It differs from the selected name, so a category with an
  // empty name is added as the third one.
  dialogs.Answer("");
  Press(window->CatAdd);
  EXPECT_EQ(state.Table.CatCount, 3);
  EXPECT_EQ(state.Table.CatName[1], "");
}

TEST_F(CommandsTest, AddToAFullTableShowsNoDialogAndReports) {
  CategoryTable full;
  full.TotalsPeriod = 7;
  // The table is filled to its last usable index, MaxCategories, with valid periods and positive
  // budgets, so the category limit is the only thing in the way of the command.
  for (int i = 1; i <= MaxCategories; ++i) {
    full.CatName[i] = std::to_string(i);
    full.CatPeriod[i] = 7;
    full.CatBudget[i] = 1;
  }
  full.CatCount = MaxCategories;
  Open(full);
  Press(window->CatAdd);
  // The limit is checked before the name is asked for, so the user never types a name that cannot
  // be stored.
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(reports, std::vector<std::string>{"A budget holds at most 100 categories."});
  EXPECT_EQ(state.Table.CatCount, MaxCategories);
}

TEST_F(CommandsTest, RenameStoresTheAnswerCutAndWithoutLineBreakingCharacters) {
  OpenABC();
  window->BudData->SetRow(2);
  // The literal is split because a hex escape takes in every hex digit that follows: joined up,
  // the d of "drinks" would become part of \x1A.
  dialogs.Answer(
      "Groceries\r and \x1A"
      "drinks and more drinks!");
  Press(window->btnRename);
  // The control characters go first and the cut to 25 comes after: "Groceries and drinks and " is
  // exactly 25 characters. Cutting first would count the two removed characters and end at "drinks
  // an".
  EXPECT_EQ(state.Table.CatName[2], "Groceries and drinks and ");
  EXPECT_EQ(Cell(0, 2), "Groceries and drinks and ");
  EXPECT_EQ(dialogs.asked[0].defaultText, "B");
  dialogs.Cancel();
  Press(window->btnRename);
  EXPECT_EQ(state.Table.CatName[2], "Groceries and drinks and ");
}

TEST_F(CommandsTest, DeleteAtTheLastRowMovesTheCurrentRowUp) {
  OpenABC();
  window->BudData->SetRow(3);
  Press(window->CatDelete);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
  // Three rows are the header and the two categories left. Row 3 no longer exists, so the current
  // row has to move to 2.
  EXPECT_EQ(window->BudData->RowCount(), 3);
  EXPECT_EQ(window->BudData->Row(), 2);
  window->BudData->SetRow(1);
  Press(window->CatDelete);
  EXPECT_EQ(Names(), std::vector<std::string>{"B"});
  // The balance 20 in row 1 belongs to B, which shows that the other columns move up along with
  // the name.
  EXPECT_EQ(Cell(1, 1), "20");
}

TEST_F(CommandsTest, DeleteOfTheOnlyCategoryKeepsItButStillRefreshes) {
  Open(MakeTable({{"Only", 5, 3, 7}}));
  // The planted text tells a refused deletion that still refreshes from one that returns early:
  // afterwards the cell reads 5 from the table again.
  window->BudData->SetCells(1, 1, "stale");
  Press(window->CatDelete);
  EXPECT_EQ(state.Table.CatCount, 1);
  EXPECT_EQ(Cell(1, 1), "5");
}

TEST_F(CommandsTest, DeleteThatLeavesNoPositiveBudgetFiresTheGuard) {
  // Only B has a budget above 0. Deleting it leaves a sum of 0, so the guard raises the first
  // category's budget to 1, and both the grid and the total show that 1.
  Open(MakeTable({{"A", 0, 0, 7}, {"B", 0, 10, 7}}));
  window->BudData->SetRow(2);
  Press(window->CatDelete);
  EXPECT_EQ(state.Table.CatBudget[1], 1);
  EXPECT_EQ(Cell(2, 1), "1");
  EXPECT_EQ(Total(2), "1");
}

TEST_F(CommandsTest, MoveUpSwapsFollowsAndRetargetsThePeriodChoice) {
  OpenABC();
  // A click on the period cell of the totals row makes the totals the target of the period choice,
  // so the next pick changes TotalsPeriod and no category.
  ClickCell(window->Totals, 3, 0);
  Pick(window->grpBudgetPeriods, 2);
  EXPECT_EQ(state.Table.TotalsPeriod, 30.5f);
  window->BudData->SetRow(3);
  Pick(window->grpBudgetPeriods, 1);  // SetRow clicked the grid: the target is the category now
  EXPECT_EQ(state.Table.CatPeriod[3], 14.0f);
  Press(window->btnUP);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C", "B"}));
  // Balances 30 and 20 have changed places with the names, so whole categories are swapped.
  EXPECT_EQ(state.Table.CatBalance[2], 30);
  EXPECT_EQ(state.Table.CatBalance[3], 20);
  EXPECT_EQ(window->BudData->Row(), 2);
  // A move that succeeds clears the radio group and takes the selection along with C, so the next
  // pick sets the period of C in its new row 2.
  EXPECT_EQ(window->grpBudgetPeriods->ItemIndex(), -1);
  Pick(window->grpBudgetPeriods, 6);
  EXPECT_EQ(state.Table.CatPeriod[2], 365.0f);
  EXPECT_EQ(Cell(3, 2), "Annual");
}

TEST_F(CommandsTest, RefusedMovesTouchNeitherTheRowNorTheRadioGroup) {
  OpenABC();
  Pick(window->grpBudgetPeriods, 4);
  // Row 1 cannot move up, and below the last row 3 cannot move down. A refused move must leave the
  // pick standing, whereas a successful one clears it.
  Press(window->btnUP);
  EXPECT_EQ(window->grpBudgetPeriods->ItemIndex(), 4);
  EXPECT_EQ(window->BudData->Row(), 1);
  window->BudData->SetRow(3);
  Pick(window->grpBudgetPeriods, 3);
  Press(window->btnDOWN);
  EXPECT_EQ(window->grpBudgetPeriods->ItemIndex(), 3);
  EXPECT_EQ(window->BudData->Row(), 3);
  window->BudData->SetRow(1);
  Press(window->btnDOWN);
  EXPECT_EQ(Names(), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(window->BudData->Row(), 2);
}

// One menu command: item only labels failures, question is the exact text expected, and action is
// the name passed to Choose.
struct MenuCase {
  const char* item;
  const char* question;
  const char* action;
};

TEST_F(CommandsTest, EveryDefaultDataCommandClosesTheHelpPaneFirstAndActsOnlyOnYes) {
  const MenuCase cases[] = {
      {"Reload Default Data", "Reload original default budget categories?", "mnuDefaultData"},
      {"Clear All Data", "Clear all budget and balance data?", "mnuClearData"},
      {"Clear All Categories", "Clear all budget categories?", "mnuClearCatsData"},
      {"Reload Prior Data", "Reload previously saved data?", "mnuPriorData"},
  };
  // The saved table differs from the one OpenABC gives, so that reloading it after Yes is a
  // visible change.
  WriteFile(folder / "Budget.dta", FormatBudget(MakeTable({{"Saved", 1, 2, 14}}, 365)));
  WriteFile(folder / "Intro.txt", "Help\n");
  // Starting as true makes the first round fail if the hook never runs. The hook samples the pane
  // while the question is open, which the checks after Choose could not tell apart from a pane
  // closed later.
  bool paneShownWhileAsked = true;
  dialogs.whileOpen = [&] {
    paneShownWhileAsked = window->memoDisplay->isVisibleTo(window.get()) ||
                          window->btnCloseHelp->isVisibleTo(window.get());
  };
  for (const MenuCase& c : cases) {
    for (Answer answer : {Answer::No, Answer::Cancel, Answer::Yes}) {
      SCOPED_TRACE(std::string(c.item) + " answered " + std::to_string(static_cast<int>(answer)));
      // Each round starts from the same table, since a round answered Yes has changed it.
      OpenABC();
      Choose("mnuOverview");
      dialogs.questions.clear();
      dialogs.Reply(answer);
      const CategoryTable before = state.Table;
      Choose(c.action);
      EXPECT_EQ(dialogs.questions, std::vector<std::string>{c.question});
      EXPECT_FALSE(paneShownWhileAsked) << "the pane is closed before the question";
      EXPECT_FALSE(window->memoDisplay->isVisibleTo(window.get()));
      EXPECT_FALSE(window->btnCloseHelp->isVisibleTo(window.get()));
      if (answer == Answer::Yes) {
        EXPECT_NE(state.Table, before);
      } else {
        EXPECT_EQ(state.Table, before);
      }
    }
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(CommandsTest, TheResetsGiveTheirTables) {
  OpenABC();
  window->BudData->SetRow(3);
  dialogs.Reply(Answer::Yes);
  Choose("mnuDefaultData");
  EXPECT_EQ(state.Table.CatCount, 20);
  EXPECT_EQ(Cell(0, 20), "Misc. 2");
  EXPECT_EQ(Cell(2, 1), "100");
  // Row 3 still exists among the 20 default categories, so the selection stays there.
  EXPECT_EQ(window->BudData->Row(), 3);
  window->BudData->SetRow(7);
  dialogs.Reply(Answer::Yes);
  Choose("mnuClearData");
  EXPECT_EQ(Cell(1, 7), "0");
  // With the amounts cleared, the first budget reads 1 and not 0, the same value the guard leaves
  // when no positive budget remains.
  EXPECT_EQ(Cell(2, 1), "1");
  dialogs.Reply(Answer::Yes);
  Choose("mnuClearCatsData");
  EXPECT_EQ(window->BudData->RowCount(), 2);
  // Only one category is left, so the selection cannot stay at row 7 and goes to row 1.
  EXPECT_EQ(window->BudData->Row(), 1);
  EXPECT_EQ(Cell(0, 1), "");
  EXPECT_EQ(Cell(2, 1), "1");
}

TEST_F(CommandsTest, ReloadPriorDataReadsTheFileAndRefreshes) {
  WriteFile(folder / "Budget.dta", FormatBudget(MakeTable({{"Saved", 1, 2, 14}}, 365)));
  OpenABC();
  dialogs.Reply(Answer::Yes);
  Choose("mnuPriorData");
  EXPECT_EQ(Names(), std::vector<std::string>{"Saved"});
  EXPECT_EQ(Cell(3, 1), "Bi-Weekly");
  // The totals period comes from the file too: 365 shows as Annual, as the category's 14 shows as
  // Bi-Weekly.
  EXPECT_EQ(Total(3), "Annual");
  EXPECT_EQ(window->BudData->RowCount(), 2);
}

TEST_F(CommandsTest, ReloadPriorDataWithoutAFileReportsAndChangesNothing) {
  OpenABC();
  const CategoryTable before = state.Table;
  dialogs.Reply(Answer::Yes);
  Choose("mnuPriorData");
  EXPECT_EQ(reports, std::vector<std::string>{"File not found."});
  // The user has already said Yes, but a failed read must still leave the table and the grid as
  // they were.
  EXPECT_EQ(state.Table, before);
  EXPECT_EQ(GridNames(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(CommandsTest, ReloadPriorDataOfADamagedFileIsAllOrNothingAndKeepsTheFile) {
  // The text announces two categories and breaks at the first balance, 120$. The count, the period
  // and the name Food before it are readable, yet none of them may reach the table.
  const std::string damaged = "2\r\n7\r\nFood\r\n120$\r\n";
  WriteFile(folder / "Budget.dta", damaged);
  OpenABC();
  const CategoryTable before = state.Table;
  dialogs.Reply(Answer::Yes);
  Choose("mnuPriorData");
  EXPECT_EQ(reports, std::vector<std::string>{"Invalid numeric input."});
  EXPECT_EQ(state.Table, before);
  Press(window->Exit);
  // Saving on exit would overwrite the unreadable file, so its exact bytes are kept as Budget.bad
  // while Budget.dta receives the table in memory.
  EXPECT_EQ(ReadFile(folder / "Budget.bad"), damaged);
  EXPECT_EQ(ParseBudget(ReadFile(folder / "Budget.dta")).CatName[1], "A");
}

TEST_F(CommandsTest, WithoutCategoriesOnlyAddAndTheMenuWork) {
  // A count of 0 followed by a totals period of 7. The window is built directly on the loaded
  // table, so it starts with the header row alone.
  WriteFile(folder / "Budget.dta", "0\r\n 7.00000000000000E+0000\r\n");
  state.File.LoadBudgetAtStart(state.Table);
  window = std::make_unique<TBudgetData>(state, dialogs);
  ASSERT_EQ(state.Table.CatCount, 0);
  EXPECT_EQ(window->BudData->RowCount(), 1);
  // These commands all need a selected category. With none they must do nothing, and neither the
  // rename nor the double-click may open a dialog.
  Press(window->CatDelete);
  Press(window->btnRename);
  Press(window->btnUP);
  Press(window->btnDOWN);
  window->BudData->OnDblClick();
  Pick(window->grpBudgetPeriods, 3);
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(state.Table.CatCount, 0);
  dialogs.Cancel();
  Press(window->CatAdd);
  EXPECT_EQ(state.Table.CatCount, 0);
  dialogs.Answer("First");
  Press(window->CatAdd);
  EXPECT_EQ(Names(), std::vector<std::string>{"First"});
  EXPECT_EQ(window->BudData->Row(), 1);
  EXPECT_EQ(Cell(0, 1), "First");
  EXPECT_TRUE(reports.empty());
}

// The header row of a table read without categories stays an ordinary row for good.
TEST_F(CommandsTest, AddOnTheFormerHeaderRowPutsTheNewCategoryFirst) {
  WriteFile(folder / "Budget.dta", "0\r\n 7.00000000000000E+0000\r\n");
  state.File.LoadBudgetAtStart(state.Table);
  window = std::make_unique<TBudgetData>(state, dialogs);
  dialogs.Answer("");  // OK on the offered empty text: there is no selected name to keep
  Press(window->CatAdd);
  ASSERT_EQ(Names(), std::vector<std::string>{""});
  // A click can make the former header row current, so the selected row is 0, where there is no
  // category.
  ClickCell(window->BudData, 0, 0);
  ASSERT_EQ(window->BudData->Row(), 0);
  dialogs.Answer("Second");
  Press(window->CatAdd);
  EXPECT_EQ(dialogs.asked.back().defaultText, "");
  // An insertion before row 0 is treated as one at the front: Second becomes category 1, the
  // nameless one moves to 2, and the selection goes from row 0 to row 1.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Second", ""}));
  EXPECT_EQ(window->BudData->Row(), 1);
  EXPECT_EQ(Cell(0, 1), "Second");
}

}  // namespace
