// SPDX-License-Identifier: GPL-3.0-or-later
// After every command that changes the budget, and every undo and redo, the notice line says
// what changed, where a screen reader speaks it without the focus moving.
#include <QAccessible>

#include "forms/NoticeLine.h"
#include "tests/ui/WorkWindowFixture.h"

using namespace ledger;
using namespace ui;

namespace {

class ResultTextTest;

struct ResultCase {
  const char* test;
  std::function<void(ResultTextTest&)> command;
  const char* said;
};

void PrintTo(const ResultCase& c, std::ostream* out) { *out << c.test; }

class ResultTextTest : public WorkWindowTest, public testing::WithParamInterface<ResultCase> {
 public:
  static std::vector<ResultCase> Cases();

 protected:
  void SetUp() override {
    WorkWindowTest::SetUp();
    Open(MakeTable({{"Food", 5, 100, 7}, {"Car", 0, 400, 7}, {"Rent", 10, 0, 30.5f}}));
    ShowWindow();
  }

 public:
  QString Said() const {
    return window->lblNotice->isVisible() ? window->lblNotice->text() : QString();
  }
  void EditCell(int col, int row, const std::string& typed) {
    ClickCell(window->BudData, col, row);
    dialogs.Answer(typed);
    DoubleClickCell(col, row);
  }
  void DepositByHand(const std::string& total) {
    Deposit(total);
    Pick(window->grpDistribute, 1);
  }
};

std::vector<ResultCase> ResultTextTest::Cases() {
  return {
      // Weekly budgets of 100 and 400 share 500 as 100 and 400; Rent's budget is 0.
      {"ShareOut",
       [](ResultTextTest& t) {
         t.Deposit("500");
         t.Pick(t.window->grpDistribute, 0);
       },
       "Shared 500 over 2 categories."},
      // Rent and Car without a budget: all of it goes to Food.
      {"ShareOutToOne",
       [](ResultTextTest& t) {
         t.EditCell(2, 2, "0");
         t.Deposit("50");
         t.Pick(t.window->grpDistribute, 0);
       },
       "Shared 50 over 1 category."},
      {"ByHandPart",
       [](ResultTextTest& t) {
         t.DepositByHand("100");
         t.ByHandEntry(1, "30");
       },
       "Food: 35. 70 left."},
      {"LastByHandPartOfADeposit",
       [](ResultTextTest& t) {
         t.DepositByHand("100");
         t.ByHandEntry(1, "30");
         t.ByHandEntry(2, "70");
       },
       "Car: 70. Deposit complete."},
      {"LastByHandPartOfAnExpense",
       [](ResultTextTest& t) {
         t.Expense("5");
         t.ByHandEntry(1, "5");
       },
       "Food: 0. Expense complete."},
      {"BalanceEdit", [](ResultTextTest& t) { t.EditCell(1, 1, "118"); }, "Food balance: 118."},
      {"BudgetEdit", [](ResultTextTest& t) { t.EditCell(2, 2, "120"); }, "Car budget: 120."},
      {"CategoryPeriod",
       [](ResultTextTest& t) {
         t.ClickCell(t.window->BudData, 0, 2);
         t.Pick(t.window->grpBudgetPeriods, 3);
       },
       "Car period: Bi-Monthly."},
      {"TotalsPeriod",
       [](ResultTextTest& t) {
         t.ClickCell(t.window->Totals, 3, 0);
         t.Pick(t.window->grpBudgetPeriods, 2);
       },
       "Totals period: Monthly."},
      {"Add",
       [](ResultTextTest& t) {
         t.window->BudData->SetRow(2);
         t.dialogs.Answer("Gifts");
         t.Press(t.window->CatAdd);
       },
       "Added Gifts."},
      {"Delete",
       [](ResultTextTest& t) {
         t.window->BudData->SetRow(2);
         t.Press(t.window->CatDelete);
       },
       "Deleted Car."},
      {"Rename",
       [](ResultTextTest& t) {
         t.window->BudData->SetRow(2);
         t.dialogs.Answer("Transport");
         t.Press(t.window->btnRename);
       },
       "Renamed Car to Transport."},
      {"MoveUp",
       [](ResultTextTest& t) {
         t.window->BudData->SetRow(3);
         t.Press(t.window->btnUP);
       },
       "Moved Rent up."},
      {"MoveDown",
       [](ResultTextTest& t) {
         t.window->BudData->SetRow(1);
         t.Press(t.window->btnDOWN);
       },
       "Moved Food down."},
      {"ClearAllCategories",
       [](ResultTextTest& t) {
         t.dialogs.Reply(forms::Dialogs::Answer::Yes);
         t.Choose("mnuClearCatsData");
       },
       "Cleared all categories."},
      {"Undo",
       [](ResultTextTest& t) {
         t.window->BudData->SetRow(2);
         t.dialogs.Answer("Transport");
         t.Press(t.window->btnRename);
         t.Choose("mnuUndo");
       },
       "Undone: Rename."},
      {"Redo",
       [](ResultTextTest& t) {
         t.EditCell(1, 1, "118");
         t.Choose("mnuUndo");
         t.Choose("mnuRedo");
       },
       "Redone: Edit Balance."},
      {"UndoOfAWholeDeposit",
       [](ResultTextTest& t) {
         t.Deposit("500");
         t.Pick(t.window->grpDistribute, 0);
         t.Choose("mnuUndo");
       },
       "Undone: Deposit."},
  };
}

TEST_P(ResultTextTest, IsSaidOnTheNoticeLineWithoutMovingTheFocus) {
  const ResultCase& c = GetParam();
  c.command(*this);
  EXPECT_TRUE(dialogs.AllUsed());
  QWidget* focus = window->focusWidget();
  EXPECT_EQ(Said(), QString::fromUtf8(c.said));
  EXPECT_NE(focus, window->lblNotice);
  QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(window->lblNotice);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text(QAccessible::Name), QString::fromUtf8(c.said));
}

INSTANTIATE_TEST_SUITE_P(EachCommand, ResultTextTest, testing::ValuesIn(ResultTextTest::Cases()),
                         [](const testing::TestParamInfo<ResultCase>& param) {
                           return std::string(param.param.test);
                         });

class ExitDescriptionTest : public WorkWindowTest {};

TEST_F(ExitDescriptionTest, ExitWithoutSaveSaysHowManyChangesItDrops) {
  Open(MakeTable({{"Food", 5, 100, 7}}));
  EXPECT_EQ(window->btnExitNoSave->accessibleDescription(), QString());
  ClickCell(window->BudData, 1, 1);
  dialogs.Answer("7");
  DoubleClickCell(1, 1);
  EXPECT_EQ(window->btnExitNoSave->accessibleDescription(),
            QStringLiteral("Ends without saving 1 change."));
  ClickCell(window->BudData, 2, 1);
  dialogs.Answer("9");
  DoubleClickCell(2, 1);
  EXPECT_EQ(window->btnExitNoSave->accessibleDescription(),
            QStringLiteral("Ends without saving 2 changes."));
  Choose("mnuUndo");
  Choose("mnuUndo");
  EXPECT_EQ(window->btnExitNoSave->accessibleDescription(), QString());
}

}  // namespace
