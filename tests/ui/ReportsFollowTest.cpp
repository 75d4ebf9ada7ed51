// SPDX-License-Identifier: GPL-3.0-or-later
// The report windows follow each command by changing only what it changed: after a random
// series of commands, undos and redos among them, every open window shows what a window
// opened afresh shows, and is drawn on the screen as drawing it whole anew draws it.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <functional>
#include <random>
#include <sstream>

#include "storage/HistoryFile.h"
#include "tests/ui/WorkWindowFixture.h"
#include "ui/EnvelopeWindow.h"
#include "ui/HistoryWindow.h"
#include "ui/SpendingWindow.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

constexpr int Steps = 80;
const char* const Names[] = {"Food", "Rent", "Groceries", "Car", "Fun"};

HistoryRow Row(const std::string& time, HistoryAction action, const std::string& name,
               std::int32_t change, Amount balance, std::string newName = {}) {
  return {time, action, name, change, balance, std::nullopt, std::move(newName)};
}

// Every cell of a table as its view shows it, with the italics of unsaved rows, row by row.
std::string Contents(const QTableView& table) {
  std::ostringstream out;
  const QAbstractItemModel* model = table.model();
  for (int row = 0; row < model->rowCount(); ++row) {
    for (int col = 0; col < model->columnCount(); ++col) {
      const QModelIndex cell = model->index(row, col);
      out << cell.data().toString().toStdString();
      if (cell.data(Qt::FontRole).value<QFont>().italic()) out << "/i";
      out << '\t';
    }
    out << '\n';
  }
  return out.str();
}

std::string Items(const QComboBox& box) {
  std::string items;
  for (int i = 0; i < box.count(); ++i) items += box.itemText(i).toStdString() + '\n';
  return items;
}

// The widths of the columns fitted to their texts: all but the last, which takes the room left.
std::string Widths(const QTableView& table) {
  std::string widths;
  for (int col = 0; col + 1 < table.model()->columnCount(); ++col)
    widths += std::to_string(table.horizontalHeader()->sectionSize(col)) + ' ';
  return widths;
}

// What the screen shows of a window: the window's backing store, where only what changed is
// drawn again after each command; and the window drawn whole anew.
QImage OnScreen(QWidget& window) {
  return window.screen()
      ->grabWindow(window.winId())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}
QImage DrawnAnew(QWidget& window) {
  return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class ReportsFollowTest : public WorkWindowTest, public testing::WithParamInterface<unsigned> {
 protected:
  void EditBalance(int row, const std::string& typed) {
    ClickCell(window->BudData, 1, row);
    dialogs.Answer(typed);
    DoubleClickCell(1, row);
  }

  void SetUp() override {
    WorkWindowTest::SetUp();
    WriteFile(folder / "History.csv",
              "Time,Action,Category,Amount,Balance,Total\r\n" +
                  FormatHistoryRows({
                      Row("2026-11-05T10:00:00", HistoryAction::Deposit, "Food", 60, 60),
                      Row("2026-12-06T09:00:00", HistoryAction::Rename, "Food", 0, 60, "Groceries"),
                      Row("2026-12-07T09:00:00", HistoryAction::Expense, "Groceries", -25, 35),
                      Row("2026-12-08T09:00:00", HistoryAction::Edit, "Food", 4, 4),
                  }));
    clock.now = TestClock::LocalTime(2026, 12, 20, 12, 0, 0);
    Open(MakeTable({{"Groceries", 35, 100, 7}, {"Food", 4, 10, 7}, {"Rent", 500, 400, 30.5f}}));
  }

  // One command at random, as a user gives it.
  void AnyCommand(std::mt19937& random) {
    const auto below = [&random](int n) { return static_cast<int>(random() % n); };
    const int row = 1 + below(state.Table.EntriesInUse());
    switch (below(7)) {
      case 0:
        Deposit(std::to_string(10 + below(90)));
        Pick(window->grpDistribute, 0);
        break;
      case 1:
        ClickCell(window->BudData, 1, row);
        dialogs.Answer(std::to_string(below(200) - 50));
        DoubleClickCell(1, row);
        break;
      case 2:
        window->BudData->SetRow(row);
        dialogs.Answer(Names[below(std::size(Names))]);
        Press(window->btnRename);
        break;
      case 3:
        if (state.Table.EntriesInUse() > 1) {
          window->BudData->SetRow(row);
          Press(window->CatDelete);
        }
        break;
      case 4:
        window->BudData->SetRow(row);
        dialogs.Answer(Names[below(std::size(Names))]);
        Press(window->CatAdd);
        break;
      default:
        Choose(below(3) == 0 ? "mnuRedo" : "mnuUndo");
        break;
    }
  }

  // The History window, open with a category chosen: a rename may join other rows to it, an
  // undo part them again.
  HistoryWindow* OpenHistory() {
    Choose("mnuHistory");
    auto* open = window->findChild<HistoryWindow*>();
    open->CategoryFilter->setCurrentIndex(open->CategoryFilter->findText(QStringLiteral("Food")));
    return open;
  }

  // The open window shows what a fresh one with the category it has chosen (which follows its
  // renames) shows.
  void ExpectAsFresh(const HistoryWindow& open, const std::string& when) {
    HistoryWindow fresh(state, *window);
    fresh.CategoryFilter->setCurrentIndex(
        fresh.CategoryFilter->findData(open.CategoryFilter->currentData()));
    EXPECT_EQ(Contents(*open.Table), Contents(*fresh.Table)) << when;
    EXPECT_EQ(Items(*open.CategoryFilter), Items(*fresh.CategoryFilter)) << when;
    EXPECT_EQ(Widths(*open.Table), Widths(*fresh.Table)) << when;
    EXPECT_EQ(open.Status->text(), fresh.Status->text()) << when;
  }
};

TEST_P(ReportsFollowTest, AnOpenHistoryShowsWhatAFreshOneShows) {
  HistoryWindow* open = OpenHistory();
  ASSERT_NE(open, nullptr);
  std::mt19937 random(GetParam());
  for (int step = 0; step < Steps && !HasFailure(); ++step) {
    AnyCommand(random);
    ExpectAsFresh(*open, "after step " + std::to_string(step));
  }
}

// With a history longer than the window shows, scrolled now and then and a row chosen, so that
// the rows that come and go at the top move rows out of view and into it; with a category
// chosen in a third of the series.
TEST_P(ReportsFollowTest, EveryOpenReportWindowIsDrawnAsWhenDrawnAnew) {
  std::vector<HistoryRow> rows;
  for (int i = 0; i < 150; ++i)
    rows.push_back(Row("2026-12-0" + std::to_string(1 + i % 9) + "T09:00:00",
                       HistoryAction::Deposit, Names[i % 3], 5 + i % 7, 20 + i));
  WriteFile(folder / "History.csv",
            "Time,Action,Category,Amount,Balance,Total\r\n" + FormatHistoryRows(rows));
  std::mt19937 random(GetParam());
  HistoryWindow* history = nullptr;
  if (GetParam() % 3 == 0) {
    history = OpenHistory();
  } else {
    Choose("mnuHistory");
    history = window->findChild<HistoryWindow*>();
  }
  Choose("mnuEnvelopes");
  Choose("mnuSpending");
  QWidget* const windows[] = {history, window->findChild<EnvelopeWindow*>(),
                              window->findChild<SpendingWindow*>()};
  for (QWidget* open : windows) {
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(open));
  }
  QScrollBar& scroll = *history->Table->verticalScrollBar();
  for (int step = 0; step < Steps && !HasFailure(); ++step) {
    AnyCommand(random);
    // Now and then to the end, where rows that go pull the rows back down.
    if (random() % 6 == 0)
      scroll.setValue(random() % 2 == 0 ? scroll.maximum()
                                        : static_cast<int>(random() % (scroll.maximum() + 1)));
    if (random() % 6 == 0)
      history->Table->selectRow(static_cast<int>(random() % history->Table->model()->rowCount()));
    // A chart lays out a new axis a turn of the event loop after its values change.
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    for (QWidget* open : windows)
      EXPECT_TRUE(OnScreen(*open) == DrawnAnew(*open))
          << open->objectName().toStdString() << " after step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReportsFollowTest, testing::Range(1u, 13u));

// The name chosen, deleted and given to a new category whose first row undo takes back: the
// chosen rows are the deleted category's again, as when the window opens.
TEST_F(ReportsFollowTest, AnUndoneFirstRowOfANewCategoryOfTheNameChosenGivesBackTheOldOnes) {
  HistoryWindow* open = OpenHistory();
  ASSERT_NE(open, nullptr);
  window->BudData->SetRow(2);
  Press(window->CatDelete);
  dialogs.Answer("Food");
  Press(window->CatAdd);
  EditBalance(window->BudData->Row(), "77");
  ExpectAsFresh(*open, "after the new Food's first row");
  Choose("mnuUndo");
  ExpectAsFresh(*open, "after its undo");
}

TEST_P(ReportsFollowTest, AnOpenSpendingReportShowsWhatAFreshOneShows) {
  Choose("mnuSpending");
  auto* open = window->findChild<SpendingWindow*>();
  ASSERT_NE(open, nullptr);
  std::mt19937 random(GetParam());
  for (int step = 0; step < Steps && !HasFailure(); ++step) {
    AnyCommand(random);
    SpendingWindow fresh(state, *window);
    fresh.Month->setCurrentIndex(fresh.Month->findData(open->Month->currentData()));
    EXPECT_EQ(Contents(*open->Figures), Contents(*fresh.Figures)) << "after step " << step;
    EXPECT_EQ(Items(*open->Month), Items(*fresh.Month)) << "after step " << step;
    EXPECT_EQ(Widths(*open->Figures), Widths(*fresh.Figures)) << "after step " << step;
  }
}

}  // namespace
