// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds where the focus arrives: the totals' figures with their columns,
// the row a period choice changes, the option of "Distribute to:", and the report tables.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <cctype>
#include <string>
#include <vector>

#include "forms/Dialogs.h"
#include "tests/support/ModalDialogs.h"
#include "tests/ui/WorkWindowFixture.h"
#include "ui/EnvelopeWindow.h"
#include "ui/HistoryWindow.h"
#include "ui/SpendingWindow.h"

using namespace ui;

namespace {

QString Described(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

class ScreenReaderTest : public WorkWindowTest {
 protected:
  void SetUp() override {
    WorkWindowTest::SetUp();
    Open(MakeTable({{"Food", 40, 100, 7}, {"Rent", -5, 300, 30}}));
    ShowWindow();
  }

  // The totals row's cells as a screen reader names them.
  std::vector<std::string> TotalsNames() const {
    QAccessibleTableInterface* table =
        QAccessible::queryAccessibleInterface(window->Totals)->tableInterface();
    std::vector<std::string> names;
    for (int col = 1; col < 4; ++col)
      names.push_back(table->cellAt(0, col)->text(QAccessible::Name).toStdString());
    // The grid says the same when the focus arrives at it.
    EXPECT_EQ(Described(window->Totals).toStdString(),
              names[0] + ", " + names[1] + ", " + names[2]);
    return names;
  }
};

TEST_F(ScreenReaderTest, TheTotalsCellsAreNamedWithTheirColumnsAndFollowTheFigures) {
  EXPECT_EQ(TotalsNames(), (std::vector<std::string>{"Balance 35", "Budget 170", "Period Weekly"}));
  Deposit("100");
  Pick(window->grpDistribute, 1);
  ByHandEntry(1, "100");
  ClickCell(window->Totals, 3, 0);
  Pick(window->grpBudgetPeriods, 6);
  EXPECT_EQ(TotalsNames(),
            (std::vector<std::string>{"Balance 135", "Budget 8864", "Period Annual"}));
  // Undo brings back the figures and their names.
  Choose("mnuUndo");
  EXPECT_EQ(Total(3), "Weekly");
  EXPECT_EQ(TotalsNames(),
            (std::vector<std::string>{"Balance 135", "Budget 170", "Period Weekly"}));
}

// On the group and on each of its items, where the focus arrives by Tab.
TEST_F(ScreenReaderTest, ThePeriodChoiceSaysWhichRowItChangesAfterEachChangeOfTarget) {
  const auto target = [this] {
    const QString group = Described(window->grpBudgetPeriods);
    const QList<QRadioButton*> items = window->grpBudgetPeriods->findChildren<QRadioButton*>();
    EXPECT_EQ(items.size(), 7);
    for (qsizetype i = 0; i < items.size(); ++i)
      EXPECT_EQ(Described(items[i]), QStringLiteral("%1 %2 of 7").arg(group).arg(i + 1))
          << items[i]->text().toStdString();
    return group.toStdString();
  };
  EXPECT_EQ(target(), "Changes the period of Food.");
  ClickCell(window->BudData, 0, 2);
  EXPECT_EQ(target(), "Changes the period of Rent.");
  ClickCell(window->Totals, 3, 0);
  EXPECT_EQ(state.PeriodTarget, Target::TotalsRow);
  EXPECT_EQ(target(), "Changes the period of the totals.");
  ClickCell(window->BudData, 1, 1);
  EXPECT_EQ(target(), "Changes the period of Food.");
  // A rename of the row it changes is heard too.
  dialogs.Answer("Groceries");
  Press(window->btnRename);
  EXPECT_EQ(target(), "Changes the period of Groceries.");
}

// The grid's own name and size are read on arrival, then its description: the current cell.
TEST_F(ScreenReaderTest, TheCategoryGridDescribesItsCurrentCellWithItsRowAndColumn) {
  EXPECT_EQ(Described(window->BudData).toStdString(), "Food");
  ClickCell(window->BudData, 2, 2);
  EXPECT_EQ(Described(window->BudData).toStdString(), "Rent, Budget, 300");
  ClickCell(window->BudData, 1, 1);
  EXPECT_EQ(Described(window->BudData).toStdString(), "Food, Balance, 40");
  dialogs.Answer("Groceries");
  Press(window->btnRename);
  EXPECT_EQ(Described(window->BudData).toStdString(), "Groceries, Balance, 40");
}

// The names of the current row's cells, which a reader reads one after another on a new row.
std::string RowAsRead(forms::StringGrid* grid) {
  QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(grid)->tableInterface();
  // The table's rows start below the header row.
  const int row = grid->Row() - 1;
  std::string said;
  for (int col = 0; col < table->columnCount(); ++col)
    said += (col ? " " : "") + table->cellAt(row, col)->text(QAccessible::Name).toStdString();
  return said;
}

TEST_F(ScreenReaderTest, UpAndDownReadTheRowWithItsColumnsAndLeftAndRightOneCell) {
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->BudData->setFocus();
  // Rent's period is none of the seven, and shows no text.
  QTest::keyClick(window->BudData, Qt::Key_Down);
  EXPECT_EQ(RowAsRead(window->BudData), "Rent: balance -5, budget 300 ");
  QTest::keyClick(window->BudData, Qt::Key_Up);
  EXPECT_EQ(RowAsRead(window->BudData), "Food: balance 40, budget 100, Weekly");
  // Along the row, each cell is its own text.
  QTest::keyClick(window->BudData, Qt::Key_Right);
  EXPECT_EQ(RowAsRead(window->BudData), "Food 40 100 Weekly");
  QTest::keyClick(window->BudData, Qt::Key_Right);
  EXPECT_EQ(RowAsRead(window->BudData), "Food 40 100 Weekly");
  // An edit of the row's budget, asked for by a box that names the category to a reader, does
  // not move the current cell: the row stays read a cell at a time.
  dialogs.Answer("120");
  QTest::keyClick(window->BudData, Qt::Key_Return);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].prompt, "Enter new category budget ");
  EXPECT_EQ(dialogs.asked[0].fieldDescription, "for Food");
  EXPECT_EQ(RowAsRead(window->BudData), "Food 40 120 Weekly");
  // Coming back to the grid, a reader takes the row as new: it is read whole at the next move.
  window->btnDeposit->setFocus();
  window->BudData->setFocus();
  QTest::keyClick(window->BudData, Qt::Key_Left);
  EXPECT_EQ(RowAsRead(window->BudData), "Food: balance 40, budget 120, Weekly");
  QTest::keyClick(window->BudData, Qt::Key_Down);
  EXPECT_EQ(RowAsRead(window->BudData), "Rent: balance -5, budget 300 ");
  // The row left is read by its texts again.
  QAccessibleTableInterface* table =
      QAccessible::queryAccessibleInterface(window->BudData)->tableInterface();
  EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("Food"));
  EXPECT_EQ(table->cellAt(0, 2)->text(QAccessible::Name), QStringLiteral("120"));
  dialogs.Answer("-7");
  QTest::keyClick(window->BudData, Qt::Key_Return);
  EXPECT_EQ(dialogs.asked.back().prompt, "Enter new category balance");
  EXPECT_EQ(dialogs.asked.back().fieldDescription, "for Rent");
}

TEST_F(ScreenReaderTest, ArrivingAtDistributeToTheFocusIsOnItsFirstOption) {
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Deposit("100");
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->parentWidget(), window->grpDistribute);
  QAccessibleInterface* option = QAccessible::queryAccessibleInterface(focus);
  EXPECT_EQ(option->role(), QAccessible::RadioButton);
  EXPECT_EQ(option->text(QAccessible::Name), QStringLiteral("All Categories"));
  // Its place in the group, which Qt does not tell, is in its description.
  EXPECT_EQ(option->text(QAccessible::Description), QStringLiteral("1 of 2"));
  QTest::keyClick(focus, Qt::Key_Down);
  QAccessibleInterface* next = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
  EXPECT_EQ(next->text(QAccessible::Name), QStringLiteral("Selected Categories"));
  EXPECT_EQ(next->text(QAccessible::Description), QStringLiteral("2 of 2"));
}

TEST_F(ScreenReaderTest, TheHistoryTimesAreReadAsDatesAPersonSays) {
  clock.now = TestClock::LocalTime(2027, 1, 4, 11, 25, 7);
  Deposit("100");
  Pick(window->grpDistribute, 0);
  Choose("mnuHistory");
  QTableView* shown = window->findChild<HistoryWindow*>()->Table;
  ASSERT_GE(shown->model()->rowCount(), 1);
  // Shown as saved, read as said.
  EXPECT_EQ(shown->model()->index(0, 0).data().toString(), QStringLiteral("2027-01-04T11:25:07"));
  QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(shown)->tableInterface();
  EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("4 January 2027, 11:25"));
}

TEST_F(ScreenReaderTest, TabLeavesEachReportTableAndShiftTabComesBack) {
  Choose("mnuHistory");
  Choose("mnuEnvelopes");
  Choose("mnuSpending");
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(window->findChild<HistoryWindow*>()->Table),
        static_cast<QAbstractItemView*>(window->findChild<EnvelopeWindow*>()->Figures),
        static_cast<QAbstractItemView*>(window->findChild<SpendingWindow*>()->Figures)}) {
    SCOPED_TRACE(view->accessibleName().toStdString());
    QApplication::setActiveWindow(view->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    view->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), view);
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), view);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), view);
  }
}

// An input box's pre-filled text, selected as it opens, is read whole: its selection, the text
// of it, and the runs of attributes that a reader splits what it says at all reach the last
// character. The field's description is the one asked for.
class PrefilledText : public testing::TestWithParam<const char*> {};

TEST_P(PrefilledText, IsReadWholeWhenTheBoxOpens) {
  const QString text = QString::fromUtf8(GetParam());
  const int length = static_cast<int>(text.size());
  forms::QtDialogs real;
  WhenModal([&](QWidget* box) {
    auto* field = box->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    QAccessibleInterface* object = QAccessible::queryAccessibleInterface(field);
    ASSERT_EQ(object->role(), QAccessible::EditableText);
    EXPECT_EQ(object->text(QAccessible::Value), text);
    EXPECT_EQ(object->text(QAccessible::Description), QStringLiteral("for Food"));
    QAccessibleTextInterface* read = object->textInterface();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->characterCount(), length);
    ASSERT_EQ(read->selectionCount(), 1);
    int start = -1, end = -1;
    read->selection(0, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, length);
    EXPECT_EQ(read->text(start, end), text);
    for (int offset = 0; offset < length; ++offset) {
      read->attributes(offset, &start, &end);
      EXPECT_LE(start, offset);
      EXPECT_GT(end, offset) << "the run at " << offset << " holds no character";
      EXPECT_EQ(read->textAtOffset(offset, QAccessible::CharBoundary, &start, &end),
                text.mid(offset, 1));
    }
    QTest::keyClick(field, Qt::Key_End);
    EXPECT_EQ(read->selectionCount(), 0);
    EXPECT_EQ(read->cursorPosition(), length);
    QTest::keyClick(field, Qt::Key_Left);
    EXPECT_EQ(read->textAtOffset(read->cursorPosition(), QAccessible::CharBoundary, &start, &end),
              text.right(1));
    QTest::keyClick(box, Qt::Key_Escape);
  });
  real.InputBox("Export to CSV", "File name:", GetParam(), "for Food");
}

INSTANTIATE_TEST_SUITE_P(Texts, PrefilledText, testing::Values("Budget.csv", "120", "7"),
                         [](const testing::TestParamInfo<const char*>& text) {
                           std::string name;
                           for (const char c : std::string(text.param))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
