// SPDX-License-Identifier: GPL-3.0-or-later
// The work window's notice line says why an entry was refused, and the step goes on as it
// would without it: the same layout, the same cell, the focus where it was.
#include "forms/NoticeLine.h"
#include "tests/ui/WorkWindowFixture.h"

using namespace ledger;
using namespace ui;

namespace {

class NoticeTest : public WorkWindowTest {
 protected:
  void SetUp() override {
    WorkWindowTest::SetUp();
    Open(MakeTable({{"A", 5, 100, 7}, {"B", 0, 400, 7}}));
    ShowWindow();
  }
  // The notice shown; empty when none is.
  std::string Notice() const {
    return window->lblNotice->isVisible() ? window->lblNotice->text().toStdString() : "";
  }
  bool Idle() const { return window->btnDeposit->isVisible() && window->btnExpense->isVisible(); }
  void EditCell(int col, int row, std::optional<std::string> typed) {
    ClickCell(window->BudData, col, row);
    dialogs.Answer(std::move(typed));
    DoubleClickCell(col, row);
  }
  void DepositByHand(const std::string& total) {
    Deposit(total);
    Pick(window->grpDistribute, 1);
  }
};

class RefusalTest;

struct RefusalCase {
  const char* test;
  std::function<void(RefusalTest&)> before;
  std::function<void(RefusalTest&)> refused;
  const char* notice;
  // What the step leaves after the refusal, checked as it would be without a notice.
  std::function<void(RefusalTest&)> check;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.test; }

class RefusalTest : public NoticeTest, public testing::WithParamInterface<RefusalCase> {
 public:
  static std::vector<RefusalCase> Cases();
};

std::vector<RefusalCase> RefusalTest::Cases() {
  const auto nothing = [](RefusalTest&) {};
  return {
      {"DecimalExpense", nothing, [](RefusalTest& t) { t.Expense("12.50"); },
       "Whole units only: 12.50 is not a whole number.",
       [](RefusalTest& t) {
         EXPECT_TRUE(t.Idle());
         EXPECT_LE(t.state.ExpenseAmount, 0);
         EXPECT_EQ(t.window->focusWidget(), t.window->btnExpense);
       }},
      {"DecimalDepositWithACommaAndBlanks", nothing, [](RefusalTest& t) { t.Deposit(" 7,5 "); },
       "Whole units only: 7,5 is not a whole number.",
       [](RefusalTest& t) {
         EXPECT_TRUE(t.Idle());
         EXPECT_LE(t.state.DepositAmount, 0);
       }},
      {"CellTextAfterDigits", nothing, [](RefusalTest& t) { t.EditCell(1, 1, "12abc"); },
       "Not a whole number from -32768 to 32767.",
       [](RefusalTest& t) {
         EXPECT_EQ(t.state.Table.CatBalance[1], 5);
         EXPECT_EQ(t.Cell(1, 1), "5");
         EXPECT_EQ(t.window->BudData->Col(), 1);
         EXPECT_EQ(t.window->BudData->Row(), 1);
       }},
      {"CellOutOfRange", nothing, [](RefusalTest& t) { t.EditCell(2, 2, "40000"); },
       "Not a whole number from -32768 to 32767.",
       [](RefusalTest& t) {
         EXPECT_EQ(t.state.Table.CatBudget[2], 400);
         EXPECT_EQ(t.Cell(2, 2), "400");
         EXPECT_EQ(t.Total(2), "500");
         EXPECT_EQ(t.window->BudData->Row(), 2);
       }},
      {"CellDecimal", nothing, [](RefusalTest& t) { t.EditCell(1, 2, "-3.25"); },
       "Whole units only: -3.25 is not a whole number.",
       [](RefusalTest& t) { EXPECT_EQ(t.state.Table.CatBalance[2], 0); }},
      {"ByHandDepositAboveWhatIsLeft",
       [](RefusalTest& t) {
         t.DepositByHand("100");
         t.ByHandEntry(1, "30");
       },
       [](RefusalTest& t) { t.ByHandEntry(2, "80"); }, "More than the 70 left to distribute.",
       [](RefusalTest& t) {
         EXPECT_EQ(t.state.Table.CatBalance[2], 0);
         EXPECT_EQ(t.window->editBalToDist->text(), QStringLiteral("70"));
         EXPECT_TRUE(t.window->btnEnterDepExp->isVisible());
         // Pressed again, with a smaller entry.
         EXPECT_EQ(t.window->focusWidget(), t.window->btnEnterDepExp);
       }},
      {"ByHandExpenseAboveWhatIsLeft", [](RefusalTest& t) { t.Expense("50"); },
       [](RefusalTest& t) { t.ByHandEntry(1, "60"); }, "More than the 50 left to distribute.",
       [](RefusalTest& t) {
         EXPECT_EQ(t.state.Table.CatBalance[1], 5);
         EXPECT_EQ(t.window->editBalToDist->text(), QStringLiteral("50"));
       }},
      // A by-hand entry that is no number counts as 0, which is taken.
      {"ByHandDecimal", [](RefusalTest& t) { t.DepositByHand("100"); },
       [](RefusalTest& t) { t.ByHandEntry(1, "2.5"); },
       "Whole units only: 2.5 is not a whole number.",
       [](RefusalTest& t) {
         EXPECT_EQ(t.state.Table.CatBalance[1], 5);
         EXPECT_EQ(t.window->editBalToDist->text(), QStringLiteral("100"));
         EXPECT_EQ(t.window->focusWidget(), t.window->BudData);
       }},
  };
}

TEST_P(RefusalTest, SaysWhyAndTheStepGoesOnAsBefore) {
  const RefusalCase& c = GetParam();
  c.before(*this);
  ASSERT_NE(Notice(), c.notice);
  c.refused(*this);
  EXPECT_TRUE(dialogs.AllUsed());
  EXPECT_EQ(Notice(), c.notice);
  EXPECT_EQ(window->lblNotice->accessibleName(), QString());  // it speaks its text
  c.check(*this);
  EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(EachRefusal, RefusalTest, testing::ValuesIn(RefusalTest::Cases()),
                         [](const testing::TestParamInfo<RefusalCase>& param) {
                           return std::string(param.param.test);
                         });

TEST_F(NoticeTest, CancelAnEmptyEntryAndAnEntryRefusedByABoxLeaveNoNotice) {
  dialogs.Answer(std::nullopt);  // Cancel
  Press(window->btnDeposit);
  Expense("");
  Expense("   ");
  EditCell(1, 1, std::nullopt);
  EditCell(1, 1, "$1F");
  EXPECT_EQ(state.Table.CatBalance[1], 31);
  Deposit("0");  // refused by the rule for totals, a number all the same
  EXPECT_TRUE(dialogs.AllUsed());
  EXPECT_EQ(Notice(), "");
}

TEST_F(NoticeTest, TheNextCommandOrAnUndoTakesTheNoticeAway) {
  Expense("1.5");
  ASSERT_NE(Notice(), "");
  ClickCell(window->BudData, 0, 2);
  EXPECT_EQ(Notice(), "");
  EditCell(1, 1, "7");
  Expense("1.5");
  ASSERT_NE(Notice(), "");
  Choose("mnuUndo");
  EXPECT_EQ(Notice(), "Undone: Edit Balance.");  // what the undo did, in place of the refusal
  EXPECT_EQ(state.Table.CatBalance[1], 5);
}

// Each notice fits the line, in two lines at most, the longest typed decimal included.
TEST_F(NoticeTest, EveryNoticeFitsTheLine) {
  const QRect line = window->lblNotice->rect();
  const QFontMetrics metrics(window->lblNotice->font());
  for (const char* notice :
       {"Whole units only: -32768.25 is not a whole number.",
        "Not a whole number from -32768 to 32767.", "More than the -32768 left to distribute.",
        "Wrote 100 rows to Spending-2027-01.csv."}) {
    SCOPED_TRACE(notice);
    const QRect needed = metrics.boundingRect(line, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                                              QString::fromLatin1(notice));
    EXPECT_TRUE(line.contains(needed)) << needed.width() << "x" << needed.height();
  }
}

TEST_F(NoticeTest, TheLineLiesWhereNoStepShowsAControl) {
  const QRect line = window->lblNotice->geometry();
  for (QWidget* control :
       {static_cast<QWidget*>(window->BudData), static_cast<QWidget*>(window->Totals),
        static_cast<QWidget*>(window->Label1), static_cast<QWidget*>(window->btnDeposit),
        static_cast<QWidget*>(window->btnExpense), static_cast<QWidget*>(window->grpDistribute),
        static_cast<QWidget*>(window->btnEnterDepExp), static_cast<QWidget*>(window->lblBalToDist),
        static_cast<QWidget*>(window->editBalToDist),
        static_cast<QWidget*>(window->grpBudgetPeriods), static_cast<QWidget*>(window->Exit),
        static_cast<QWidget*>(window->btnExitNoSave)})
    EXPECT_FALSE(line.intersects(control->geometry())) << control->objectName().toStdString();
}

}  // namespace
