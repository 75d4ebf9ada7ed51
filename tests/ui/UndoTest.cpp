// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of the work window's commands: each kind of step taken back and done again
// on the real window, commands that change nothing, the Edit menu and its shortcuts.
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QUndoStack>
#include <functional>
#include <set>

#include "storage/BudgetFormat.h"
#include "tests/support/ModalDialogs.h"
#include "tests/ui/WorkWindowFixture.h"
#include "ui/Commands.h"
#include "ui/ReconcileWindow.h"
#include "ui/UndoStep.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

using Answer = forms::Dialogs::Answer;

// What a user sees and what the next command works on: the session, the current row, every
// cell of both grids and which of the deposit and expense controls are shown.
struct View {
  // A copy of the whole session, so history rows not yet saved are compared along with the table.
  SessionState session;
  int row = 0;
  std::vector<std::string> cells;
  // In the order of FlowControls, which is also the order in which PrintTo writes them.
  std::vector<bool> flowShown;
  // Stays empty while the box is hidden, so old text left in a hidden box makes no difference
  // between two views.
  std::string balToDist;

  // Compares each member, so a new member is compared without further work; PrintTo has to be
  // extended by hand.
  bool operator==(const View&) const = default;
};

// GoogleTest calls this when two views differ. The leading :: is needed to reach the table's
// global printer, since this function hides that name here.
void PrintTo(const View& view, std::ostream* out) {
  ::PrintTo(view.session.Table, out);
  *out << " row " << view.row << ", deposit " << view.session.DepositAmount << ", expense "
       << view.session.ExpenseAmount << ", to hand out " << view.session.BalToDist << " (shown \""
       << view.balToDist << "\"), target "
       << (view.session.PeriodTarget == Target::TotalsRow ? "totals" : "category") << ", flow";
  for (bool shown : view.flowShown) *out << (shown ? " 1" : " 0");
  *out << ", cells:";
  for (const std::string& cell : view.cells) *out << " [" << cell << "]";
}

// Declared early because the case structs take the fixture by reference while the fixture returns
// lists of those structs.
class UndoTest;

// A command run after a set-up, which may run commands of its own.
struct StepCase {
  // Becomes part of the test's name, so it must be unique in its list and hold only letters,
  // digits and underscores.
  const char* test;
  const char* step;  // as the Edit menu names it
  std::function<void(UndoTest&)> setUp;
  // Has to add exactly one step and use up each dialog answer it queues.
  std::function<void(UndoTest&)> command;
};

// Like StepCase, but the command must leave the undo stack as it was, so there is no step name to
// expect.
struct NoStepCase {
  const char* test;
  std::function<void(UndoTest&)> setUp;
  std::function<void(UndoTest&)> command;
};

// Where the focus is put before the keys are pressed.
struct FocusCase {
  const char* test;
  // May run commands to bring its widget into view, so the test calls it before it records any
  // view.
  std::function<QWidget*(UndoTest&)> focus;
};

// A deposit or an expense from its total to its first distribution, the name the Edit menu
// gives that one step and where the focus is put before Ctrl+Z takes it back.
struct WholeDepositCase {
  const char* test;
  const char* step;
  std::function<void(UndoTest&)> commands;
  // Called after the commands. The widget may be one that they have left hidden.
  std::function<QWidget*(UndoTest&)> focus;
};

// The case lists are members so that their lambdas can use the fixture's protected helpers, and
// public so that the suites and the test of the step names can call them.
class UndoTest : public WorkWindowTest {
 public:
  static std::vector<StepCase> StepCases();
  static std::vector<NoStepCase> NoStepCases();
  static std::vector<FocusCase> FocusCases();
  static std::vector<WholeDepositCase> WholeDepositCases();

 protected:
  // Three categories with budgets, so that a deposit can be shared out, and a saved file
  // that differs from them, for "Reload Prior Data".
  void OpenABC() {
    WriteFile(folder / "Budget.dta", FormatBudget(MakeTable({{"Saved", 1, 2, 14}}, Annual)));
    // The balances 10, 20 and 30 add up to 60, which the cases with accounts rely on. Rows count
    // from 1, so A is row 1 and C is row 3, the last.
    Open(MakeTable({{"A", 10, 5, 7}, {"B", 20, 8, Monthly}, {"C", 30, 2, BiWeekly}}, Monthly));
  }

  // Takes everything at one moment, for comparing a state before a command with the one after its
  // undo. Visibility is asked relative to the window, so it also works in tests that never show
  // the window.
  View Seen() const {
    View view{state, window->BudData->Row(), {}, {}, {}};
    if (window->editBalToDist->isVisibleTo(window.get()))
      view.balToDist = window->editBalToDist->text().toStdString();
    for (const forms::StringGrid* grid : {window->BudData, window->Totals})
      for (int row = 0; row < grid->RowCount(); ++row)
        for (int col = 0; col < grid->ColCount(); ++col)
          view.cells.push_back(grid->Cells(col, row));
    for (QWidget* control : FlowControls())
      view.flowShown.push_back(control->isVisibleTo(window.get()));
    return view;
  }
  // The controls that come and go while a deposit or an expense is being handed out. Which of them
  // are shown tells how far the user has got.
  std::vector<QWidget*> FlowControls() const {
    return {window->btnDeposit,   window->btnExpense,    window->grpDistribute,
            window->lblBalToDist, window->editBalToDist, window->btnEnterDepExp};
  }

  QAction* UndoItem() const { return window->findChild<QAction*>(QStringLiteral("mnuUndo")); }
  QAction* RedoItem() const { return window->findChild<QAction*>(QStringLiteral("mnuRedo")); }
  // The stack is found as a child of the window, so the tests count the steps that the menu items
  // work on.
  QUndoStack* Stack() const { return window->findChild<QUndoStack*>(); }

  // Books to whichever row is current, so callers set the row first if it matters. It hides the
  // fixture's form with two arguments.
  void ByHandEntry(const std::string& amount) {
    dialogs.Answer(amount);
    Press(window->btnEnterDepExp);
  }
  // The reply is queued first because the question is asked while the menu command is still
  // running.
  void Confirm(const char* action) {
    dialogs.Reply(Answer::Yes);
    Choose(action);
  }
};

// Without a printer GoogleTest would show a failing case as raw bytes.
void PrintTo(const StepCase& c, std::ostream* out) { *out << c.test; }

class UndoStepTest : public UndoTest, public testing::WithParamInterface<StepCase> {};

// Each kind of step, from a state that the set-up leaves (its own steps included).
std::vector<StepCase> UndoTest::StepCases() {
  return {
      {"Add", "Add", [](UndoTest& t) { t.window->BudData->SetRow(2); },
       [](UndoTest& t) {
         // Row 2 was made current by the set-up, so the position of the new row and the current
         // row are part of what undo has to restore.
         t.dialogs.Answer("New");
         t.Press(t.window->CatAdd);
       }},
      {"DeleteTheLastRow", "Delete", [](UndoTest& t) { t.window->BudData->SetRow(3); },
       [](UndoTest& t) { t.Press(t.window->CatDelete); }},
      {"Rename", "Rename", [](UndoTest&) {},
       [](UndoTest& t) {
         t.dialogs.Answer("Renamed");
         t.Press(t.window->btnRename);
       }},
      {"MoveUp", "Move Up", [](UndoTest& t) { t.window->BudData->SetRow(3); },
       [](UndoTest& t) { t.Press(t.window->btnUP); }},
      {"MoveDown", "Move Down", [](UndoTest&) {}, [](UndoTest& t) { t.Press(t.window->btnDOWN); }},
      // The row's click on undo must not leave the period choice aimed at the category.
      {"MoveDownAfterAClickOnTheTotals", "Move Down",
       [](UndoTest& t) { t.ClickCell(t.window->Totals, 3, 0); },
       [](UndoTest& t) { t.Press(t.window->btnDOWN); }},
      {"EditBalance", "Edit Balance", [](UndoTest& t) { t.ClickCell(t.window->BudData, 1, 2); },
       [](UndoTest& t) {
         // The set-up has already clicked this cell, so the view taken before the edit has the
         // same current row.
         t.dialogs.Answer("-55");
         t.DoubleClickCell(1, 2);
       }},
      // The last budget set to 0: the guard makes the first one 1.
      {"EditBudgetAndTheGuard", "Edit Budget",
       [](UndoTest& t) {
         // Two steps of the set-up that leave A's 5 as the only budget above 0.
         for (int row : {2, 3}) {
           t.dialogs.Answer("0");
           t.DoubleClickCell(2, row);
         }
         // Makes A current again before the first view is taken, as the loop ended on row 3.
         t.ClickCell(t.window->BudData, 2, 1);
       },
       [](UndoTest& t) {
         // A's budget goes from 5 to 0 and by the guard to 1. Both changes must be one step, or a
         // single undo would not bring back the 5.
         t.dialogs.Answer("0");
         t.DoubleClickCell(2, 1);
       }},
      {"CategoryPeriod", "Change Period", [](UndoTest& t) { t.ClickCell(t.window->BudData, 0, 2); },
       [](UndoTest& t) { t.Pick(t.window->grpBudgetPeriods, 6); }},
      {"TotalsPeriod", "Change Period", [](UndoTest& t) { t.ClickCell(t.window->Totals, 3, 0); },
       [](UndoTest& t) { t.Pick(t.window->grpBudgetPeriods, 0); }},
      {"Deposit", "Deposit", [](UndoTest&) {}, [](UndoTest& t) { t.Deposit("120"); }},
      // Accounts 100 against envelopes 60.
      {"DepositTheDifference", "Deposit",
       [](UndoTest& t) {
         // Put straight into the session, which adds no step. The difference to deposit is 100 -
         // 60 = 40.
         t.state.Accounts.List = {
             {"", "Giro", AccountKind::Bank, *ParseExactMoney("100"),
              std::chrono::year_month_day{std::chrono::year{2027}, std::chrono::January,
                                          std::chrono::day{2}}}};
       },
       [](UndoTest& t) { t.Choose("mnuDepositDifference"); }},
      {"Accounts", "Accounts", [](UndoTest&) {},
       [](UndoTest& t) {
         // Has to be arranged before the menu command, which does not return until its dialog is
         // closed.
         WhenModal([](QWidget* dialog) {
           dialog->findChild<QLineEdit*>("AccountName")->setText(QStringLiteral("Giro"));
           dialog->findChild<QLineEdit*>("AccountBalance")->setText(QStringLiteral("80"));
           dialog->findChild<QPushButton*>("AccountAdd")->click();
           // Closing the dialog lets the menu command return; without it the test would hang in
           // the dialog.
           dialog->findChild<QDialogButtonBox*>("AccountsClose")
               ->button(QDialogButtonBox::Close)
               ->click();
         });
         t.Choose("mnuAccounts");
       }},
      // Envelopes 60, Giro typed as 60: one Reconcile row and Giro's balance.
      {"ReconcileThatAgrees", "Reconcile",
       [](UndoTest& t) {
         // Two days after the date on Giro's balance below.
         t.clock.now = TestClock::LocalTime(2027, 1, 4, 9, 0, 0);
         t.state.Accounts.List = {
             {"", "Giro", AccountKind::Bank, *ParseExactMoney("50"),
              std::chrono::year_month_day{std::chrono::year{2027}, std::chrono::January,
                                          std::chrono::day{2}}}};
       },
       [](UndoTest& t) {
         WhenModal([](QWidget* dialog) {
           // The cast to a reference throws if another dialog has opened, so the lambda never
           // works on the wrong window.
           auto& reconcile = dynamic_cast<ui::ReconcileWindow&>(*dialog);
           // Giro goes from 50 to 60 and then equals the envelopes, so no difference is left to
           // book.
           reconcile.Balances.at(0)->setText(QStringLiteral("60"));
           reconcile.DoneButton->click();
         });
         t.Choose("mnuReconcile");
       }},
      {"LastByHandDeposit", "Deposit to Category",
       [](UndoTest& t) {
         // Of the 120, B gets 20 here, which leaves exactly 100 for the command: the entry that
         // ends the deposit.
         t.Deposit("120");
         t.Pick(t.window->grpDistribute, 1);
         t.window->BudData->SetRow(2);
         t.ByHandEntry("20");
         // The row is changed in the set-up, so the last entry goes to C and the view before it
         // already shows C as current.
         t.window->BudData->SetRow(3);
       },
       [](UndoTest& t) { t.ByHandEntry("100"); }},
      {"Expense", "Expense", [](UndoTest&) {}, [](UndoTest& t) { t.Expense("30"); }},
      {"SecondByHandExpense", "Expense from Category",
       [](UndoTest& t) {
         // The first entry joins the step of the expense itself. Only the second, with the
         // remaining 20, is a step of its own with its own name.
         t.Expense("30");
         t.ByHandEntry("10");
       },
       [](UndoTest& t) { t.ByHandEntry("20"); }},
      {"ReloadPriorData", "Reload Prior Data", [](UndoTest&) {},
       [](UndoTest& t) { t.Confirm("mnuPriorData"); }},
      {"ReloadDefaultData", "Reload Default Data", [](UndoTest&) {},
       [](UndoTest& t) { t.Confirm("mnuDefaultData"); }},
      {"DateAndNoteOfTheLastEntry", "Date and Note",
       [](UndoTest& t) {
         t.Expense("30");
         t.window->BudData->SetRow(2);
         // Hands out the whole 30 at once, so B's entry is the last one when the menu command
         // looks for it.
         t.ByHandEntry("30");
       },
       [](UndoTest& t) {
         // Two boxes open one after the other, the date first, so the answers must be queued in
         // this order.
         t.dialogs.Answer("2026-02-27");
         t.dialogs.Answer("Bakery");
         t.Choose("mnuDateAndNote");
       }},
      {"ClearAllData", "Clear All Data", [](UndoTest& t) { t.window->BudData->SetRow(2); },
       [](UndoTest& t) { t.Confirm("mnuClearData"); }},
      // After a click, the command that lets the menu item see the dropped changes found.
      {"RestoreDroppedChanges", "Restore Dropped Changes",
       [](UndoTest& t) {
         // The categories differ from A, B and C, so restoring them changes the table visibly.
         t.LeaveDroppedChanges(MakeTable({{"Dropped", 5, 6, 7}, {"Session", -2, 3, 14}}), {});
         t.ClickCell(t.window->BudData, 0, 2);
       },
       [](UndoTest& t) { t.Choose("mnuRestoreDropped"); }},
      {"ClearAllCategories", "Clear All Categories",
       [](UndoTest& t) { t.window->BudData->SetRow(3); },
       [](UndoTest& t) { t.Confirm("mnuClearCatsData"); }},
  };
}

TEST_P(UndoStepTest, UndoGivesTheStateBeforeAndRedoTheStateAfter) {
  const StepCase& c = GetParam();
  OpenABC();
  ShowWindow();
  c.setUp(*this);
  // Counted after the set-up, whose own commands may have added steps.
  const int stepsBefore = Stack()->count();
  const View before = Seen();
  c.command(*this);
  const View after = Seen();
  // An answer left over would mean that the command asked for less than the case expects, and the
  // comparisons below would then test something else.
  ASSERT_TRUE(dialogs.AllUsed());
  ASSERT_EQ(reports, std::vector<std::string>{});
  // If both views were equal, the undo and redo checks would pass without showing anything.
  ASSERT_NE(after, before) << "the command changes nothing";
  EXPECT_EQ(Stack()->count(), stepsBefore + 1);
  EXPECT_EQ(UndoItem()->text(), QStringLiteral("&Undo ") + c.step);

  // Read after the command, so that only a write by undo or redo can make a difference.
  const std::string file = ReadFile(folder / "Budget.dta");
  UndoItem()->trigger();
  EXPECT_EQ(Seen(), before);
  EXPECT_EQ(RedoItem()->text(), QStringLiteral("&Redo ") + c.step);
  RedoItem()->trigger();
  // Redo must restore the full view, with the row, the shown controls and the unsaved history as
  // well as the table.
  EXPECT_EQ(Seen(), after);
  EXPECT_EQ(ReadFile(folder / "Budget.dta"), file) << "undo and redo leave the file alone";
  EXPECT_EQ(reports, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfStep, UndoStepTest, testing::ValuesIn(UndoTest::StepCases()),
                         [](const testing::TestParamInfo<StepCase>& param) {
                           // The outer param is GoogleTest's record of the case, the inner one the
                           // case itself.
                           return std::string(param.param.test);
                         });

void PrintTo(const NoStepCase& c, std::ostream* out) { *out << c.test; }

class NoStepTest : public UndoTest, public testing::WithParamInterface<NoStepCase> {};

// Commands that change nothing of the budget, refused ones among them.
std::vector<NoStepCase> UndoTest::NoStepCases() {
  return {
      {"AddCancelled", [](UndoTest&) {},
       [](UndoTest& t) {
         // The box opens and is cancelled, so no category may appear.
         t.dialogs.Cancel();
         t.Press(t.window->CatAdd);
       }},
      {"RenameToTheSameName", [](UndoTest&) {},
       [](UndoTest& t) {
         // A is already the name of the current row: the box is answered, but the budget stays the
         // same.
         t.dialogs.Answer("A");
         t.Press(t.window->btnRename);
       }},
      {"MoveUpOnTheFirstRow", [](UndoTest&) {}, [](UndoTest& t) { t.Press(t.window->btnUP); }},
      {"MoveDownOnTheLastRow", [](UndoTest& t) { t.window->BudData->SetRow(3); },
       [](UndoTest& t) { t.Press(t.window->btnDOWN); }},
      {"BalanceEditRefused", [](UndoTest& t) { t.ClickCell(t.window->BudData, 1, 2); },
       [](UndoTest& t) {
         // An amount that the balance edit turns down. The answer is used up all the same, and B
         // keeps its 20.
         t.dialogs.Answer("70000");
         t.DoubleClickCell(1, 2);
       }},
      {"DepositOfANegativeTotal", [](UndoTest&) {}, [](UndoTest& t) { t.Deposit("-5"); }},
      {"ExpenseNotANumber", [](UndoTest&) {}, [](UndoTest& t) { t.Expense("abc"); }},
      {"ClearAllDataAnsweredNo", [](UndoTest&) {},
       [](UndoTest& t) {
         t.dialogs.Reply(Answer::No);
         t.Choose("mnuClearData");
       }},
      {"AllCategoriesRefused",
       [](UndoTest& t) {
         // With A at 32767 its share of the 120 cannot be added. The whole distribution is
         // refused, so B and C must not get theirs either.
         t.dialogs.Answer("32767");
         t.DoubleClickCell(1, 1);
         t.Deposit("120");
       },
       [](UndoTest& t) { t.Pick(t.window->grpDistribute, 0); }},
      {"ByHandEntryAboveWhatIsLeft",
       [](UndoTest& t) {
         // Only 120 is there to hand out, so the 500 of the command is refused and the deposit
         // stays open.
         t.Deposit("120");
         t.Pick(t.window->grpDistribute, 1);
       },
       [](UndoTest& t) { t.ByHandEntry("500"); }},
      {"ClickOnACategory", [](UndoTest&) {},
       [](UndoTest& t) { t.ClickCell(t.window->BudData, 0, 3); }},
      {"ClickOnTheTotals", [](UndoTest&) {},
       [](UndoTest& t) { t.ClickCell(t.window->Totals, 3, 0); }},
      {"HelpText", [](UndoTest&) {}, [](UndoTest& t) { t.Choose("mnuOverview"); }},
  };
}

TEST_P(NoStepTest, AddsNoStep) {
  OpenABC();
  ShowWindow();
  GetParam().setUp(*this);
  // The set-up may have added steps of its own; only the command under test must add none.
  const int steps = Stack()->count();
  const View before = Seen();
  GetParam().command(*this);
  EXPECT_TRUE(dialogs.AllUsed());
  EXPECT_EQ(Stack()->count(), steps);
  // Nothing was undone, so there must be nothing to redo either.
  EXPECT_FALSE(RedoItem()->isEnabled());
  const View now = Seen();
  // Only the table and the controls are compared, not the whole view: a click on another category
  // moves the current row, and that is allowed without a step.
  EXPECT_EQ(now.session.Table, before.session.Table);
  EXPECT_EQ(now.flowShown, before.flowShown);
}

INSTANTIATE_TEST_SUITE_P(CommandsThatChangeNothing, NoStepTest,
                         testing::ValuesIn(UndoTest::NoStepCases()),
                         [](const testing::TestParamInfo<NoStepCase>& param) {
                           return std::string(param.param.test);
                         });

TEST_F(UndoTest, TheMenuItemsNameTheStepAndAreDisabledWithNothingToTakeBack) {
  OpenABC();
  EXPECT_EQ(UndoItem()->shortcuts(), QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))});
  // Ctrl+Y comes first in the list; the comparison depends on the order.
  EXPECT_EQ(RedoItem()->shortcuts(),
            (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                 QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
  // A function and not a stored value, since texts and states have to be read again after each
  // command.
  const auto items = [&] {
    return std::vector<std::pair<QString, bool>>{{UndoItem()->text(), UndoItem()->isEnabled()},
                                                 {RedoItem()->text(), RedoItem()->isEnabled()}};
  };
  using Items = std::vector<std::pair<QString, bool>>;
  // With no step the items bear the bare word and are disabled.
  EXPECT_EQ(items(), (Items{{"&Undo", false}, {"&Redo", false}}));
  Press(window->btnDOWN);
  EXPECT_EQ(items(), (Items{{"&Undo Move Down", true}, {"&Redo", false}}));
  Deposit("50");
  EXPECT_EQ(items(), (Items{{"&Undo Deposit", true}, {"&Redo", false}}));
  UndoItem()->trigger();
  // The undone deposit moves to the redo item, and the undo item names the step below it.
  EXPECT_EQ(items(), (Items{{"&Undo Move Down", true}, {"&Redo Deposit", true}}));
  UndoItem()->trigger();
  EXPECT_EQ(items(), (Items{{"&Undo", false}, {"&Redo Move Down", true}}));
}

TEST_F(UndoTest, ANewCommandAfterUndosDropsTheStepsThatCouldBeRedone) {
  OpenABC();
  const CategoryTable loaded = state.Table;
  // A goes down two rows to the end. After both undos it is first again, so the delete below
  // removes A and B moves up.
  Press(window->btnDOWN);
  Press(window->btnDOWN);
  UndoItem()->trigger();
  UndoItem()->trigger();
  Press(window->CatDelete);
  EXPECT_FALSE(RedoItem()->isEnabled());
  // The delete is the only step left: the two moves waiting to be redone are gone from the stack.
  EXPECT_EQ(Stack()->count(), 1);
  EXPECT_EQ(Cell(0, 1), "B");
  UndoItem()->trigger();
  // The undo of the delete leads back to the table as loaded, since the dropped moves had already
  // been taken back.
  EXPECT_EQ(state.Table, loaded);
  EXPECT_FALSE(UndoItem()->isEnabled());
}

TEST_F(UndoTest, ExitWithSaveWritesTheBudgetAsUndoLeftIt) {
  OpenABC();
  // This is the file with the category "Saved", so it differs from both tables that the session
  // goes through.
  const std::string saved = ReadFile(folder / "Budget.dta");
  Press(window->btnDOWN);
  const CategoryTable moved = state.Table;
  Confirm("mnuClearData");
  UndoItem()->trigger();
  RedoItem()->trigger();
  // Ends with the clearing undone, so the moved table is the one in the session on exit.
  UndoItem()->trigger();
  // Neither the commands nor their undo write the file; only the save on exit does.
  EXPECT_EQ(ReadFile(folder / "Budget.dta"), saved);
  Press(window->Exit);
  EXPECT_EQ(ReadFile(folder / "Budget.dta"), FormatBudget(moved));
}

class ShortcutTest : public UndoTest, public testing::WithParamInterface<FocusCase> {};

void PrintTo(const FocusCase& c, std::ostream* out) { *out << c.test; }

std::vector<FocusCase> UndoTest::FocusCases() {
  return {
      {"Grid", [](UndoTest& t) -> QWidget* { return t.window->BudData; }},
      {"Button", [](UndoTest& t) -> QWidget* { return t.window->CatAdd; }},
      {"HelpPane",
       [](UndoTest& t) -> QWidget* {
         // The help pane gets its text by the menu command, as it would for a user.
         t.Choose("mnuOverview");
         return t.window->memoDisplay;
       }},
      {"HandOutBox",
       [](UndoTest& t) -> QWidget* {
         // The box is shown only while an amount is being handed out, and a hidden widget cannot
         // take the focus.
         t.Expense("30");
         return t.window->editBalToDist;
       }},
  };
}

TEST_P(ShortcutTest, UndoAndRedoKeysWorkWhereverTheFocusIs) {
  std::filesystem::copy_file(std::filesystem::path(BRINDLOW_SOURCE_HELP) / "Intro.txt",
                             folder / "Intro.txt");
  OpenABC();
  ShowWindow();
  window->activateWindow();
  // Keys and focus reach only the active window, so the test stops here if the system does not
  // activate it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QWidget* focus = GetParam().focus(*this);
  // Pressed after the focus function, whose commands may add steps, so that the move is the step
  // on top.
  Press(window->btnDOWN);
  const View moved = Seen();
  UndoItem()->trigger();
  // Both views are recorded by way of the menu first; the keys then have to give the same two.
  const View before = Seen();
  RedoItem()->trigger();
  // Set only now, because the commands above may move the focus.
  focus->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), focus);

  // A text field in Qt can claim Ctrl+Z for its own undo, and then the window's step would stay.
  QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Seen(), before) << "Ctrl+Z";
  QTest::keyClick(focus, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Seen(), moved) << "Ctrl+Y";
  // Takes the move back once more so that Ctrl+Shift+Z has something to redo.
  QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Seen(), moved) << "Ctrl+Shift+Z";
  EXPECT_EQ(QApplication::focusWidget(), focus);
  EXPECT_EQ(reports, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(FocusOn, ShortcutTest, testing::ValuesIn(UndoTest::FocusCases()),
                         [](const testing::TestParamInfo<FocusCase>& param) {
                           return std::string(param.param.test);
                         });

void PrintTo(const WholeDepositCase& c, std::ostream* out) { *out << c.test; }

class WholeDepositTest : public UndoTest, public testing::WithParamInterface<WholeDepositCase> {};

std::vector<WholeDepositCase> UndoTest::WholeDepositCases() {
  // The grid serves the cases in which nothing is left to hand out, as the controls for it are
  // then gone.
  const auto grid = [](UndoTest& t) -> QWidget* { return t.window->BudData; };
  // The button for entering a part, which is in use as long as part of the amount is left.
  const auto enter = [](UndoTest& t) -> QWidget* { return t.window->btnEnterDepExp; };
  return {
      {"AllCategories", "Deposit",
       [](UndoTest& t) {
         t.Deposit("120");
         t.Pick(t.window->grpDistribute, 0);
       },
       grid},
      // Still choosing: Ctrl+Z cancels the deposit from the group that has the focus.
      {"WhileChoosing", "Deposit", [](UndoTest& t) { t.Deposit("120"); },
       [](UndoTest& t) -> QWidget* { return t.window->grpDistribute; }},
      {"SelectedCategoriesBeforeAnyPart", "Deposit",
       [](UndoTest& t) {
         // The way of sharing is chosen but nothing is booked yet, so one undo must drop both the
         // choice and the total.
         t.Deposit("120");
         t.Pick(t.window->grpDistribute, 1);
       },
       enter},
      {"FirstByHandDeposit", "Deposit",
       [](UndoTest& t) {
         // 20 of the 120 goes to B and 100 is left, yet the total, the choice and this entry
         // together are still one step.
         t.Deposit("120");
         t.Pick(t.window->grpDistribute, 1);
         t.window->BudData->SetRow(2);
         t.ByHandEntry("20");
       },
       enter},
      {"FirstByHandExpense", "Expense",
       [](UndoTest& t) {
         t.Expense("30");
         t.ByHandEntry("10");
       },
       enter},
      {"WholeExpenseInOnePart", "Expense",
       [](UndoTest& t) {
         // The only entry uses up the whole 30, so the expense is finished within its first step.
         t.Expense("30");
         t.ByHandEntry("30");
       },
       grid},
  };
}

TEST_P(WholeDepositTest, OneCtrlZGoesBackToBeforeTheTotal) {
  const WholeDepositCase& c = GetParam();
  OpenABC();
  ShowWindow();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // Puts a step underneath, to show that Ctrl+Z stops before the total and does not go further
  // back.
  Press(window->btnDOWN);
  const View before = Seen();
  c.commands(*this);
  ASSERT_TRUE(dialogs.AllUsed());
  ASSERT_EQ(reports, std::vector<std::string>{});
  const View after = Seen();
  // The move and the deposit or expense: the total and its first distribution must not count as
  // two.
  EXPECT_EQ(Stack()->count(), 2);
  EXPECT_EQ(UndoItem()->text(), QStringLiteral("&Undo ") + c.step);

  QWidget* focus = c.focus(*this);
  // A hidden widget cannot take the focus, so the key then goes to wherever the commands left it.
  if (focus->isVisible()) focus->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Seen(), before);
  // No amount may be left half handed out; the next command starts from the resting state.
  EXPECT_EQ(state.CurrentStep(), Step::Idle);
  EXPECT_EQ(QApplication::focusWidget(), window->BudData) << "where the next command starts";
  EXPECT_EQ(UndoItem()->text(), QStringLiteral("&Undo Move Down"));
  // Redo brings back the total together with its distribution, again in one go.
  RedoItem()->trigger();
  EXPECT_EQ(Seen(), after);
}

INSTANTIATE_TEST_SUITE_P(FromTotalToFirstDistribution, WholeDepositTest,
                         testing::ValuesIn(UndoTest::WholeDepositCases()),
                         [](const testing::TestParamInfo<WholeDepositCase>& param) {
                           return std::string(param.param.test);
                         });

// The Edit menu's texts come from the table: every step it names is one the cases above show
// there after running its command, and they show no other.
TEST(UndoStepNames, AreTheCommandTablesAndEachIsShownByACase) {
  // Sets, because several cases share a name such as "Deposit". Comparing them for equality finds
  // a step without a case as well as a case whose name is not in the table.
  std::set<std::string> table, shown;
  for (const Command& command : Commands)
    if (command.step) table.insert(command.step);
  // The cases are only read here, not run, so the test needs no window. That the menu really shows
  // each name is checked by the tests that run them.
  for (const StepCase& c : UndoTest::StepCases()) shown.insert(c.step);
  for (const WholeDepositCase& c : UndoTest::WholeDepositCases()) shown.insert(c.step);
  EXPECT_EQ(shown, table);
}

TEST_F(UndoTest, AStepHoldsItsOwnRowsAndNoMoreMemoryAfterManySteps) {
  OpenABC();
  // Each call gives one step and three history rows, one for each category that gets a share.
  const auto depositAll = [this] {
    Deposit("30");
    Pick(window->grpDistribute, 0);
  };
  const auto top = [this] {
    // The stack's index is the position after the last step done, so the step on top is one below
    // it. The result is null if there is none or if it is not an UndoStep.
    return dynamic_cast<const UndoStep*>(Stack()->command(Stack()->index() - 1));
  };
  depositAll();
  ASSERT_NE(top(), nullptr);
  // The size of the first step is the measure for the later ones, which are taken when the history
  // is much longer.
  const std::size_t firstBytes = top()->Bytes();
  EXPECT_EQ(top()->Rows(), 3u);
  for (int i = 0; i < 40; ++i) depositAll();
  // One step from the first call and 40 from the loop.
  ASSERT_EQ(Stack()->count(), 41);
  EXPECT_EQ(top()->Rows(), 3u);
  // By now 123 rows wait to be saved. A step that kept a copy of them all would have grown with
  // each deposit.
  EXPECT_EQ(top()->Bytes(), firstBytes);
  // About the table's size: not the display texts and cells a refresh gives again.
  EXPECT_LE(firstBytes, sizeof(CategoryTable) + 1024);
  EXPECT_EQ(state.PendingHistory.size(), 41u * 3u);
  UndoItem()->trigger();
  // Undo removes exactly the three rows of the last step, 123 - 3 = 120, and redo adds them again.
  EXPECT_EQ(state.PendingHistory.size(), 40u * 3u);
  RedoItem()->trigger();
  EXPECT_EQ(state.PendingHistory.size(), 41u * 3u);
}

TEST_F(UndoTest, KeepsTheLastThousandSteps) {
  OpenABC();
  Press(window->btnDOWN);
  // The state after step one, which is the furthest back that undo can reach once that step has
  // been dropped.
  const CategoryTable afterTheFirst = state.Table;
  // Starts with up, since A stands in row 2 after the first move. Going up and down in turn, each
  // press really moves a row and adds a step, 1001 in all.
  for (int i = 0; i < 1000; ++i) Press(i % 2 == 0 ? window->btnUP : window->btnDOWN);
  EXPECT_EQ(Stack()->count(), 1000);
  while (UndoItem()->isEnabled()) UndoItem()->trigger();
  // A is in row 2 here. Had the first step been kept and undone too, A would be back in row 1.
  EXPECT_EQ(state.Table, afterTheFirst) << "the first step was forgotten, the others undone";
}

}  // namespace
