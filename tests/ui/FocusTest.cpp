// SPDX-License-Identifier: GPL-3.0-or-later
// Where the keyboard focus goes after each command on the shown, active window, that one
// Enter and one Space there never end the session or undo what the command did, and that no
// arrow key ever puts the focus on an exit.
#include <algorithm>
#include <functional>

#include "storage/BudgetFormat.h"
#include "tests/ui/WorkWindowFixture.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

using Answer = forms::Dialogs::Answer;

// The fixture's helpers are public here so that the table of command paths can use them.
class FocusTest : public WorkWindowTest {
 public:
  using WorkWindowTest::ByHandEntry;
  using WorkWindowTest::Choose;
  using WorkWindowTest::ClickCell;
  using WorkWindowTest::Deposit;
  using WorkWindowTest::dialogs;
  using WorkWindowTest::DoubleClickCell;
  using WorkWindowTest::Expense;
  using WorkWindowTest::Pick;
  using WorkWindowTest::Press;
  using WorkWindowTest::state;
  using WorkWindowTest::window;

  // A, B and C on a shown, active window, with Budget.dta and a help text beside it.
  void OpenShown() {
    const CategoryTable table =
        MakeTable({{"A", 10, 5, 7}, {"B", 20, 8, Monthly}, {"C", 30, 2, BiWeekly}});
    savedFile = FormatBudget(table);
    WriteFile(folder / "Budget.dta", savedFile);
    WriteFile(folder / "Intro.txt", "Help\n");
    Open(table);
    ShowWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  void Key(Qt::Key key) {
    ASSERT_EQ(QApplication::focusWidget(), window->focusWidget()) << "the window is not active";
    QTest::keyClick(QApplication::focusWidget(), key);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 1; i <= state.Table.CatCount; ++i) names.push_back(state.Table.CatName[i]);
    return names;
  }
  void StartByHand(bool deposit) {
    if (deposit) {
      Deposit("100");
      Pick(window->grpDistribute, 1);
    } else {
      Expense("100");
    }
  }
  bool FocusInDistribute() const {
    return window->grpDistribute->isAncestorOf(window->focusWidget()) &&
           window->grpDistribute->ItemIndex() == -1;
  }

  std::string savedFile;
};

using Focus = std::function<bool(const FocusTest&)>;

template <typename Control>
Focus On(Control* TBudgetData::*control) {
  return
      [control](const FocusTest& t) { return t.window->focusWidget() == t.window.get()->*control; };
}
Focus OnGrid() { return On(&TBudgetData::BudData); }

struct CommandPath {
  std::string name;
  std::function<void(FocusTest&)> run;  // the command as the user gives it
  Focus focus;                          // where it leaves the keyboard focus
  // What Enter and then Space do when the focus is on a control that acts on them; without
  // it, they leave the table and the step as the command left them.
  std::function<void(FocusTest&)> keysEffect = {};
};

std::ostream& operator<<(std::ostream& out, const CommandPath& path) { return out << path.name; }

// The deposit of 100 shared out over A, B and C, whose balances were 60 together.
void SharedOut(FocusTest& t) {
  EXPECT_EQ(t.state.CurrentStep(), Step::Idle);
  EXPECT_EQ(t.state.Table.CatBalance[1] + t.state.Table.CatBalance[2] + t.state.Table.CatBalance[3],
            160);
}

std::vector<CommandPath> CommandPaths() {
  std::vector<CommandPath> paths = {
      {"DepositAmountEntered", [](FocusTest& t) { t.Deposit("100"); },
       [](const FocusTest& t) { return t.FocusInDistribute(); },
       // The focus is on "All Categories": Space picks it, as the step asks of the user.
       SharedOut},
      {"DepositToAllCategories",
       [](FocusTest& t) {
         t.Deposit("100");
         t.Pick(t.window->grpDistribute, 0);
       },
       OnGrid()},
      {"DepositToSelectedCategories",
       [](FocusTest& t) {
         t.Deposit("100");
         t.Pick(t.window->grpDistribute, 1);
       },
       OnGrid()},
      // The next category is picked in the grid, away from the exits.
      {"ByHandDepositStep",
       [](FocusTest& t) {
         t.Deposit("100");
         t.Pick(t.window->grpDistribute, 1);
         t.ByHandEntry(2, "30");
       },
       OnGrid()},
      {"ByHandDepositCompleted",
       [](FocusTest& t) {
         t.Deposit("100");
         t.Pick(t.window->grpDistribute, 1);
         t.ByHandEntry(2, "100");
       },
       OnGrid()},
      {"ExpenseAmountEntered", [](FocusTest& t) { t.Expense("50"); }, OnGrid()},
      {"ExpenseStep",
       [](FocusTest& t) {
         t.Expense("50");
         t.ByHandEntry(3, "20");
       },
       OnGrid()},
      // A refused entry leaves the button focused, to be pressed again with a smaller one.
      {"ExpenseStepRefused",
       [](FocusTest& t) {
         t.Expense("50");
         t.ByHandEntry(3, "60");
       },
       On(&TBudgetData::btnEnterDepExp)},
      {"ExpenseCompleted",
       [](FocusTest& t) {
         t.Expense("50");
         t.ByHandEntry(3, "50");
       },
       OnGrid()},
      {"CloseHelpByButtonBackToTheGrid",
       [](FocusTest& t) {
         t.ClickCell(t.window->BudData, 0, 2);
         t.Choose("mnuOverview");
         t.Press(t.window->btnCloseHelp);
       },
       OnGrid()},
      // The pane opened on the fresh window, whose focus is on " Exit with Save".
      {"CloseHelpByMenuOnTheFreshWindow",
       [](FocusTest& t) {
         t.Choose("mnuOverview");
         t.Choose("mnuCloseHelp");
       },
       OnGrid()},
      {"CloseHelpByMenuBackToAdd",
       [](FocusTest& t) {
         t.window->CatAdd->setFocus();
         t.Choose("mnuOverview");
         t.Choose("mnuCloseHelp");
       },
       On(&TBudgetData::CatAdd)},
      // The category buttons keep the focus; the keys press them again, as any focused button.
      {"Add",
       [](FocusTest& t) {
         t.dialogs.Answer("N");
         t.Press(t.window->CatAdd);
       },
       On(&TBudgetData::CatAdd)},
      {"Rename",
       [](FocusTest& t) {
         t.dialogs.Answer("R");
         t.Press(t.window->btnRename);
       },
       On(&TBudgetData::btnRename)},
      {"Delete", [](FocusTest& t) { t.Press(t.window->CatDelete); }, On(&TBudgetData::CatDelete),
       [](FocusTest& t) { EXPECT_EQ(t.Names(), std::vector<std::string>{"C"}); }},
      {"MoveUp",
       [](FocusTest& t) {
         t.ClickCell(t.window->BudData, 0, 3);
         t.Press(t.window->btnUP);
       },
       On(&TBudgetData::btnUP),
       [](FocusTest& t) {
         EXPECT_EQ(t.Names(), (std::vector<std::string>{"C", "A", "B"}));
       }},
      {"MoveDown", [](FocusTest& t) { t.Press(t.window->btnDOWN); }, On(&TBudgetData::btnDOWN),
       [](FocusTest& t) {
         EXPECT_EQ(t.Names(), (std::vector<std::string>{"B", "C", "A"}));
       }},
      {"EditBalanceByDoubleClick",
       [](FocusTest& t) {
         t.ClickCell(t.window->BudData, 1, 2);
         t.dialogs.Answer("11");
         t.DoubleClickCell(1, 2);
       },
       OnGrid()},
      {"EditBudgetByEnter",
       [](FocusTest& t) {
         t.ClickCell(t.window->BudData, 2, 1);
         t.dialogs.Answer("0");
         t.Key(Qt::Key_Return);
       },
       OnGrid()},
      {"EditBalanceByF2",
       [](FocusTest& t) {
         t.ClickCell(t.window->BudData, 1, 3);
         t.dialogs.Answer("-7");
         t.Key(Qt::Key_F2);
       },
       OnGrid()},
      // Space on the picked item changes nothing: the group fires only on a new pick.
      {"PickAPeriod", [](FocusTest& t) { t.Pick(t.window->grpBudgetPeriods, 6); },
       [](const FocusTest& t) {
         return t.window->grpBudgetPeriods->isAncestorOf(t.window->focusWidget());
       }},
  };

  struct MenuItem {
    const char* name;
    const char* action;
  };
  const MenuItem items[] = {{"ReloadPriorData", "mnuPriorData"},
                            {"ReloadDefaultData", "mnuDefaultData"},
                            {"ClearAllData", "mnuClearData"},
                            {"ClearAllCategories", "mnuClearCatsData"}};
  const std::pair<const char*, Answer> answers[] = {
      {"Yes", Answer::Yes}, {"No", Answer::No}, {"Cancel", Answer::Cancel}};
  // Chosen while a help text is shown, which the command closes first.
  for (const MenuItem& item : items) {
    for (const auto& [answerName, answer] : answers) {
      paths.push_back({std::string(item.name) + "Answered" + answerName,
                       [action = item.action, answer = answer](FocusTest& t) {
                         t.ClickCell(t.window->BudData, 0, 2);
                         t.Choose("mnuOverview");
                         t.dialogs.Reply(answer);
                         t.Choose(action);
                       },
                       OnGrid()});
    }
  }
  return paths;
}

class CommandPathTest : public FocusTest, public testing::WithParamInterface<CommandPath> {};

TEST_P(CommandPathTest, EnterThenSpaceNeitherEndTheSessionNorUndoTheCommand) {
  const CommandPath& path = GetParam();
  OpenShown();
  path.run(*this);
  EXPECT_TRUE(path.focus(*this)) << "the focus is on "
                                 << window->focusWidget()->objectName().toStdString();
  const CategoryTable left = state.Table;
  const Step step = state.CurrentStep();
  const Amount balToDist = state.BalToDist;
  // Any dialog the keys open is cancelled, as a user who pressed a key by mistake would.
  for (int i = 0; i < 2; ++i) {
    dialogs.Cancel();
    dialogs.Reply(Answer::Cancel);
  }
  Key(Qt::Key_Return);
  Key(Qt::Key_Space);
  EXPECT_FALSE(forms::Application::TerminateRequested()) << "a key ended the session";
  EXPECT_EQ(ReadFile(folder / "Budget.dta"), savedFile);
  if (path.keysEffect) {
    path.keysEffect(*this);
  } else {
    EXPECT_EQ(state.Table, left);
    EXPECT_EQ(state.CurrentStep(), step);
    EXPECT_EQ(state.BalToDist, balToDist);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, CommandPathTest, testing::ValuesIn(CommandPaths()),
                         [](const testing::TestParamInfo<CommandPath>& row) {
                           return row.param.name;
                         });

// One deposit and one expense walked through every step, and the help pane opened and closed
// from two places: the focus is where the step goes on.
TEST_F(FocusTest, EachStepPutsTheFocusWhereTheUserGoesOn) {
  OpenShown();
  const auto focusName = [this] { return window->focusWidget()->objectName().toStdString(); };
  state.Table.TotalsPeriod = 0;  // no usable total: "All Categories" is refused
  Deposit("100");
  ASSERT_EQ(state.CurrentStep(), Step::Choosing);
  EXPECT_TRUE(FocusInDistribute()) << focusName();
  Pick(window->grpDistribute, 0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(state.CurrentStep(), Step::Choosing);
  EXPECT_TRUE(FocusInDistribute()) << "a refusal keeps the choice open: " << focusName();
  Pick(window->grpDistribute, 1);
  ASSERT_EQ(state.CurrentStep(), Step::DepositByHand);
  EXPECT_EQ(window->focusWidget(), window->BudData) << focusName();
  ByHandEntry(1, "40");
  EXPECT_EQ(window->focusWidget(), window->BudData) << focusName();
  ByHandEntry(2, "60");
  ASSERT_EQ(state.CurrentStep(), Step::Idle);
  EXPECT_EQ(window->focusWidget(), window->BudData) << focusName();

  Expense("25");
  ASSERT_EQ(state.CurrentStep(), Step::ExpenseByHand);
  EXPECT_EQ(window->focusWidget(), window->BudData) << focusName();
  ByHandEntry(3, "25");
  ASSERT_EQ(state.CurrentStep(), Step::Idle);
  EXPECT_EQ(window->focusWidget(), window->BudData) << focusName();

  window->btnRename->setFocus();
  Choose("mnuOverview");
  ASSERT_EQ(window->focusWidget(), window->memoDisplay);
  Press(window->btnCloseHelp);
  EXPECT_EQ(window->focusWidget(), window->btnRename) << focusName();
  window->btnExitNoSave->setFocus();
  Choose("mnuOverview");
  Choose("mnuCloseHelp");
  EXPECT_EQ(window->focusWidget(), window->BudData) << "never back on an exit: " << focusName();
}

const Qt::Key Arrows[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};

struct ArrowAfterAPart {
  std::string name;
  bool deposit;
  Qt::Key arrow;
};

std::ostream& operator<<(std::ostream& out, const ArrowAfterAPart& row) { return out << row.name; }

std::vector<ArrowAfterAPart> ArrowsAfterAPart() {
  const char* arrowNames[] = {"Up", "Down", "Left", "Right"};
  std::vector<ArrowAfterAPart> rows;
  for (const bool deposit : {true, false})
    for (std::size_t i = 0; i < std::size(Arrows); ++i)
      rows.push_back(
          {std::string(deposit ? "Deposit" : "Expense") + arrowNames[i], deposit, Arrows[i]});
  return rows;
}

class ArrowAfterAPartTest : public FocusTest,
                            public testing::WithParamInterface<ArrowAfterAPart> {};

// After one part of a by-hand deposit or expense: an arrow key, then Enter, then Space.
TEST_P(ArrowAfterAPartTest, TheStepGoesOnAndNothingIsSaved) {
  const ArrowAfterAPart& row = GetParam();
  OpenShown();
  StartByHand(row.deposit);
  ByHandEntry(2, "30");
  ASSERT_EQ(window->focusWidget(), window->BudData)
      << "the focus is on " << window->focusWidget()->objectName().toStdString();
  const CategoryTable left = state.Table;
  const Step step = state.CurrentStep();
  dialogs.Cancel();  // Enter on an amount cell opens its edit
  Key(row.arrow);
  Key(Qt::Key_Return);
  Key(Qt::Key_Space);
  EXPECT_FALSE(forms::Application::TerminateRequested()) << "a key ended the session";
  EXPECT_EQ(ReadFile(folder / "Budget.dta"), savedFile);
  EXPECT_EQ(state.Table, left);
  EXPECT_EQ(state.CurrentStep(), step);
  EXPECT_EQ(state.BalToDist, 70);
  EXPECT_TRUE(window->btnEnterDepExp->isVisible());
}

INSTANTIATE_TEST_SUITE_P(DepositAndExpense, ArrowAfterAPartTest,
                         testing::ValuesIn(ArrowsAfterAPart()),
                         [](const testing::TestParamInfo<ArrowAfterAPart>& row) {
                           return row.param.name;
                         });

struct StepReached {
  std::string name;
  std::function<void(FocusTest&)> reach;
};

std::ostream& operator<<(std::ostream& out, const StepReached& row) { return out << row.name; }

std::vector<StepReached> StepsReached() {
  return {
      {"Idle", [](FocusTest&) {}},
      {"Choosing", [](FocusTest& t) { t.Deposit("100"); }},
      {"DepositByHand",
       [](FocusTest& t) {
         t.StartByHand(true);
         t.ByHandEntry(2, "30");
       }},
      {"ExpenseByHand",
       [](FocusTest& t) {
         t.StartByHand(false);
         t.ByHandEntry(2, "30");
       }},
      {"HelpShown", [](FocusTest& t) { t.Choose("mnuOverview"); }},
      {"HelpShownDuringADeposit",
       [](FocusTest& t) {
         t.StartByHand(true);
         t.Choose("mnuOverview");
       }},
  };
}

class ArrowKeysTest : public FocusTest, public testing::WithParamInterface<StepReached> {};

// Every arrow key on every control that Tab reaches, in each step of the work flow and with the
// help pane shown: the focus stays or moves, but never onto an exit.
TEST_P(ArrowKeysTest, NoArrowKeyPutsTheFocusOnAnExit) {
  OpenShown();
  GetParam().reach(*this);
  const QWidget* exits[] = {window->Exit, window->btnExitNoSave};
  std::vector<std::string> tried;
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!control->isVisibleTo(window.get()) || !control->isEnabled() ||
        !(control->focusPolicy() & Qt::TabFocus) || control->focusProxy())
      continue;
    tried.push_back(control->objectName().toStdString());
    for (const Qt::Key arrow : Arrows) {
      control->setFocus(Qt::TabFocusReason);
      ASSERT_EQ(window->focusWidget(), control) << tried.back();
      Key(arrow);
      const QWidget* now = window->focusWidget();
      EXPECT_TRUE(now == control ||
                  std::find(std::begin(exits), std::end(exits), now) == std::end(exits))
          << "from " << tried.back() << " by " << QKeySequence(arrow).toString().toStdString()
          << " onto " << now->objectName().toStdString();
    }
  }
  for (const char* exit : {"Exit", "btnExitNoSave"})
    EXPECT_NE(std::find(tried.begin(), tried.end(), exit), tried.end()) << exit;
  EXPECT_FALSE(forms::Application::TerminateRequested());
  EXPECT_EQ(ReadFile(folder / "Budget.dta"), savedFile);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, ArrowKeysTest, testing::ValuesIn(StepsReached()),
                         [](const testing::TestParamInfo<StepReached>& row) {
                           return row.param.name;
                         });

// Among the other buttons the arrow keys move by place on the screen.
TEST_F(FocusTest, ArrowKeysMoveAmongTheCategoryButtons) {
  OpenShown();
  window->CatAdd->setFocus();
  const std::pair<Qt::Key, QPushButton*> moves[] = {{Qt::Key_Down, window->CatDelete},
                                                    {Qt::Key_Down, window->btnRename},
                                                    {Qt::Key_Down, window->btnUP},
                                                    {Qt::Key_Up, window->btnRename}};
  for (const auto& [arrow, next] : moves) {
    Key(arrow);
    EXPECT_EQ(window->focusWidget(), next) << next->objectName().toStdString();
  }
}

}  // namespace
