// SPDX-License-Identifier: GPL-3.0-or-later
// The spending window on the real widgets: its months, its figures as the session changes
// the budget, undo and the save, its chart and its export.
#include <QBarCategoryAxis>
#include <QDir>
#include <QHeaderView>
#include <fstream>

#include "storage/HistoryFile.h"
#include "tests/ui/ChartWindowInView.h"
#include "tests/ui/WorkWindowFixture.h"
#include "ui/SpendingWindow.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

// Builds one line of History.csv as the tests need it. The last field stays empty, and the balance
// is the category's balance after the change, so rows of one category have to chain: 200
// deposited, then -20, gives 180.
HistoryRow Row(const std::string& time, HistoryAction action, const std::string& name,
               std::int32_t change, Amount balance) {
  return {time, action, name, change, balance, std::nullopt};
}

class SpendingWindowTest : public WorkWindowTest {
 protected:
  void SetUp() override {
    WorkWindowTest::SetUp();
    // Set after the base set-up so that this date stands: unless a test moves the clock, the month
    // chosen on opening is December 2026.
    clock.now = TestClock::LocalTime(2026, 12, 20, 9, 0, 0);
  }

  // Lays down the saved part of the history. The tests call it before Open, with balances that end
  // where the opened table's balances stand.
  void WriteHistory(const std::vector<HistoryRow>& rows) {
    WriteFile(folder / "History.csv",
              std::string(HistoryHeader) + "\r\n" + FormatHistoryRows(rows));
  }

  // The check for null does not stop the test, so each caller asserts the pointer again before
  // using it. The search goes by type among the work window's children, so a closed spending
  // window that is not yet deleted could be found instead of the new one.
  SpendingWindow* OpenSpending() {
    Choose("mnuSpending");
    auto* spending = window->findChild<SpendingWindow*>();
    EXPECT_NE(spending, nullptr);
    return spending;
  }

  void EditBalance(int row, const std::string& typed) {
    // Column 1 holds the balance. The answer has to be queued before the double click, because the
    // input box takes it from the script while the click is still being handled.
    ClickCell(window->BudData, 1, row);
    dialogs.Answer(typed);
    DoubleClickCell(1, row);
  }

  static std::vector<std::string> Months(const SpendingWindow& spending) {
    std::vector<std::string> months;
    for (int i = 0; i < spending.Month->count(); ++i)
      months.push_back(spending.Month->itemText(i).toStdString());
    return months;
  }

  // The table as the view shows it, row by row.
  static std::vector<std::vector<std::string>> Cells(const SpendingWindow& spending) {
    // The columns are those of the export: category, budget per month, deposited, spent, other
    // changes, spent of budget, balance. Reading through the view's own model gives the texts and
    // row order on show, not the raw amounts.
    std::vector<std::vector<std::string>> cells;
    const QAbstractItemModel* shown = spending.Figures->model();
    for (int row = 0; row < shown->rowCount(); ++row) {
      cells.emplace_back();
      for (int col = 0; col < shown->columnCount(); ++col)
        cells.back().push_back(shown->index(row, col).data().toString().toStdString());
    }
    return cells;
  }
};

using Table = std::vector<std::vector<std::string>>;

TEST_F(SpendingWindowTest, TheMonthsAreThoseOfTheRowsAndTodaysNewestFirstWithTodaysChosen) {
  WriteHistory({Row("2026-10-03T09:00:00", HistoryAction::Deposit, "Food", 200, 200),
                Row("2026-12-01T09:00:00", HistoryAction::Expense, "Food", -20, 180)});
  Open(MakeTable({{"Food", 180, 100, WeeklyDays}}));
  // A row of the session only, not in the file: February 2027 can get into the list only if
  // unsaved rows are counted too.
  state.PendingHistory.push_back(
      Row("2027-02-01T09:00:00", HistoryAction::Expense, "Food", -1, 179));
  // November has no history row, so it is listed only because it is today's month.
  clock.now = TestClock::LocalTime(2026, 11, 15, 9, 0, 0);
  SpendingWindow* spending = OpenSpending();
  ASSERT_NE(spending, nullptr);
  EXPECT_EQ(spending->windowTitle(), QStringLiteral("Brindlow: Spending"));
  EXPECT_EQ(Months(*spending), (std::vector<std::string>{"February 2027", "December 2026",
                                                         "November 2026", "October 2026"}));
  EXPECT_EQ(spending->Month->currentText(), QStringLiteral("November 2026"));
  // 70 a week makes 305 a month, which is 30.5 days at 10 a day; 100 a week is then 435.7, shown
  // as 436. The balance is today's 180 whichever month is chosen.
  EXPECT_EQ(Cells(*spending)[0],
            (std::vector<std::string>{"Food", "436", "0", "0", "0", "0%", "180"}));
  // Index 3 is October, the oldest month, where the 200 was deposited.
  spending->Month->setCurrentIndex(3);
  EXPECT_EQ(Cells(*spending)[0],
            (std::vector<std::string>{"Food", "436", "200", "0", "0", "0%", "180"}));
}

TEST_F(SpendingWindowTest, TheFiguresFollowADepositAnExpenseARenameUndoAndTheSave) {
  // The Rent expense falls on the last day of November, so it must not appear in December's
  // figures.
  WriteHistory({Row("2026-12-01T09:00:00", HistoryAction::Deposit, "Food", 50, 50),
                Row("2026-11-30T09:00:00", HistoryAction::Expense, "Rent", -10, 0)});
  Open(MakeTable({{"Food", 50, 70, WeeklyDays}, {"Rent", 0, 300, Monthly}}));
  SpendingWindow* spending = OpenSpending();
  ASSERT_NE(spending, nullptr);
  // 70 a week is 305 a month; 305 + 300 is 605.
  const Table opened = {{"Food", "305", "50", "0", "0", "0%", "50"},
                        {"Rent", "300", "0", "0", "0", "0%", "0"},
                        {"Deleted categories", "", "0", "0", "0", "", ""},
                        {"Total", "605", "50", "0", "0", "0%", "50"}};
  EXPECT_EQ(Cells(*spending), opened);
  // Kept for the last check: each refresh has to fill this same model. A new one would give the
  // view a new selection model as well.
  const QAbstractItemModel* model = spending->Figures->model();

  // Shared by budget per day, 10 and 9.84: 151 and 149.
  Deposit("300");
  Pick(window->grpDistribute, 0);
  // Categories count from 1 here, so this is Food: 50 and its share of 151. Asserting the session
  // first keeps a wrong split from looking like a fault of the window.
  ASSERT_EQ(state.Table.CatBalance[1], 201);
  const Table deposited = {{"Food", "305", "201", "0", "0", "0%", "201"},
                           {"Rent", "300", "149", "0", "0", "0%", "149"},
                           {"Deleted categories", "", "0", "0", "0", "", ""},
                           {"Total", "605", "350", "0", "0", "0%", "350"}};
  EXPECT_EQ(Cells(*spending), deposited);
  // A selected bar marks a category that spent more than its budget; nothing is spent yet.
  EXPECT_TRUE(spending->Spent->selectedBars().isEmpty());

  // 400 of 300 is 133%, 400 of 605 66%. Rent, the last category, is the first bar.
  Expense("400");
  ByHandEntry(2, "400");
  const Table spent = {{"Food", "305", "201", "0", "0", "0%", "201"},
                       {"Rent", "300", "149", "400", "0", "133%", "-251"},
                       {"Deleted categories", "", "0", "0", "0", "", ""},
                       {"Total", "605", "350", "400", "0", "66%", "-50"}};
  EXPECT_EQ(Cells(*spending), spent);
  // The bars run from the bottom up, so index 0 is the lowest bar and the table's last category.
  EXPECT_EQ(spending->Spent->at(0), 400);
  EXPECT_EQ(spending->Budgets->at(0), 300);
  EXPECT_EQ(spending->Spent->selectedBars(), QList<int>{0});

  window->BudData->SetRow(2);
  dialogs.Answer("Home");
  Press(window->btnRename);
  // Only the name may change. The 149 and 400 booked under Rent have to follow it to Home and not
  // fall to the deleted categories.
  Table renamed = spent;
  renamed[1][0] = "Home";
  EXPECT_EQ(Cells(*spending), renamed);
  auto* axis = static_cast<QBarCategoryAxis*>(spending->View->chart()->axes(Qt::Vertical).at(0));
  // The axis lists its categories from the bottom, hence the reversed order that makes the chart
  // read like the table.
  EXPECT_EQ(axis->categories(), (QStringList{"2. Home", "1. Food"}));

  Choose("mnuUndo");
  EXPECT_EQ(Cells(*spending), spent);
  // One undo takes back both the total of 400 and its entry by hand, since the first distribution
  // belongs to the expense's step.
  Choose("mnuUndo");
  EXPECT_EQ(Cells(*spending), deposited);
  EXPECT_TRUE(spending->Spent->selectedBars().isEmpty());
  Choose("mnuRedo");
  EXPECT_EQ(Cells(*spending), spent);

  // The save moves the session's rows into History.csv; the figures keep them.
  Press(window->Exit);
  ASSERT_TRUE(state.PendingHistory.empty());
  // The message is built only when the check fails, so reports[0] is not read from an empty list.
  ASSERT_TRUE(reports.empty()) << reports[0];
  EXPECT_EQ(Cells(*spending), spent);
  EXPECT_EQ(spending->Figures->model(), model);
}

// A reconcile's difference booked into envelopes is neither received nor spent; the Reconcile
// row itself changes no balance.
TEST_F(SpendingWindowTest, AdjustRowsAreOtherChangesAndReconcileRowsCountNowhere) {
  // Edit counts with Adjust as another change: Rent gets 7 + 3 = 10, Food -12, and the total is
  // -2.
  WriteHistory({Row("2026-12-01T09:00:00", HistoryAction::Deposit, "Food", 50, 50),
                Row("2026-12-02T09:00:00", HistoryAction::Expense, "Food", -8, 42),
                Row("2026-12-03T09:00:00", HistoryAction::Adjust, "Food", -12, 30),
                Row("2026-12-03T09:00:00", HistoryAction::Adjust, "Rent", 7, 7),
                Row("2026-12-03T09:00:01", HistoryAction::Reconcile, "", 0, 0),
                Row("2026-12-04T09:00:00", HistoryAction::Edit, "Rent", 3, 10)});
  Open(MakeTable({{"Food", 30, 70, WeeklyDays}, {"Rent", 10, 300, Monthly}}));
  SpendingWindow* spending = OpenSpending();
  ASSERT_NE(spending, nullptr);
  // 8 of 305 is 3%, 8 of 605 1%.
  EXPECT_EQ(Cells(*spending), (Table{{"Food", "305", "50", "8", "-12", "3%", "30"},
                                     {"Rent", "300", "0", "0", "10", "0%", "10"},
                                     {"Deleted categories", "", "0", "0", "0", "", ""},
                                     {"Total", "605", "50", "8", "-2", "1%", "40"}}));
}

TEST_F(SpendingWindowTest, AHistoryOverTheReadingLimitOrUnreadableIsSaidAndTheRestCounted) {
  {
    // Older rows, then a hole that puts the file over 64 MiB, then the newest rows.
    std::ofstream file(folder / "History.csv", std::ios::binary);
    file << std::string(HistoryHeader) << "\r\n"
         << FormatHistoryRows({Row("2026-01-01T10:00:00", HistoryAction::Deposit, "Food", 5, 5)});
    // Writing after a seek past the end leaves zero bytes in between, so the file reaches 65 MiB
    // without the test writing them all.
    file.seekp(std::streamoff{65} << 20);
    // The line break ends the run of zero bytes, so the newest row starts on a line of its own.
    file << "\r\n"
         << FormatHistoryRows({Row("2026-12-01T10:00:00", HistoryAction::Deposit, "Food", 60, 65)});
  }
  // The stream has gone out of scope by now, so the file is closed and complete before it is read.
  Open(MakeTable({{"Food", 65, 0, Monthly}}));
  SpendingWindow* spending = OpenSpending();
  ASSERT_NE(spending, nullptr);
  EXPECT_EQ(spending->Status->text().toStdString(),
            "History.csv is longer than this window reads: rows before 2026-12-01 are left out.");
  EXPECT_EQ(Months(*spending), std::vector<std::string>{"December 2026"});
  // Only the 60 of December counts; with January's row it would still be 60 here, but January
  // would be in the month list.
  EXPECT_EQ(Cells(*spending)[0][2], "60");
  spending->close();
  // Carries out pending deletions at once; otherwise OpenSpending could find the closed window
  // again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  std::filesystem::remove(folder / "History.csv");
  // A folder in the file's place cannot be read as a file, whatever rights the test runs with.
  std::filesystem::create_directory(folder / "History.csv");
  // From 65 to 70 is a change of 5, which exists only in the session.
  EditBalance(1, "70");
  spending = OpenSpending();
  ASSERT_NE(spending, nullptr);
  EXPECT_TRUE(
      spending->Status->text().startsWith(QStringLiteral("History.csv could not be read: ")))
      << spending->Status->text().toStdString();
  EXPECT_FALSE(spending->Status->isHidden());
  // The session's typed balance still counts.
  EXPECT_EQ(Cells(*spending)[0][4], "5");
}

// Where the screen has room, the window opens with nothing to scroll: every row of the table,
// the total among them, and the whole chart.
TEST_F(SpendingWindowTest, OpensWithEveryRowAndTheWholeChartInView) {
  Open(MakeTable({{"Groceries", 62, 100, WeeklyDays},
                  {"Rent", 0, 900, Monthly},
                  {"Transport", -18, 25, WeeklyDays},
                  {"Eating out", 5, 60, Monthly},
                  {"Gifts", 40, 50, Annual},
                  {"Savings", 300, 200, Monthly}}));
  SpendingWindow* spending = OpenSpending();
  ASSERT_NE(spending, nullptr);
  // Positions and sizes mean something only once the window is on screen and the layout events
  // still waiting have run.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(spending));
  QCoreApplication::processEvents();
  const QTableView& table = *spending->Figures;
  const int last = table.model()->rowCount() - 1;
  // Makes sure that the last row checked for being in view really is the total.
  ASSERT_EQ(table.model()->index(last, 0).data().toString(), QStringLiteral("Total"));
  ExpectAllInView(table, *spending->View);
}

TEST_F(SpendingWindowTest, TheExportWritesTheMonthShownAndTheNextExportStartsInItsFolder) {
  // The comma and quotes force quoting in the export, and the single byte E9 has to come out as
  // UTF-8. "=Gone" is not in the table opened below, so its rows count as deleted categories.
  WriteHistory({Row("2026-11-02T09:00:00", HistoryAction::Deposit, "Caf\xE9, \"Bar\"", 40, 40),
                Row("2026-11-03T09:00:00", HistoryAction::Expense, "Caf\xE9, \"Bar\"", -25, 15),
                Row("2026-11-04T09:00:00", HistoryAction::Deposit, "=Gone", 9, 9),
                Row("2026-11-05T09:00:00", HistoryAction::Delete, "=Gone", -9, 0)});
  Open(MakeTable({{"Caf\xE9, \"Bar\"", 15, 20, Monthly}}));
  SpendingWindow* spending = OpenSpending();
  ASSERT_NE(spending, nullptr);
  // The item's data is the month as year and number. A month not found gives -1, which the next
  // check catches.
  spending->Month->setCurrentIndex(spending->Month->findData(QStringLiteral("2026-11")));
  ASSERT_EQ(spending->Month->currentText(), QStringLiteral("November 2026"));
  std::filesystem::create_directory(folder / "exports");
  const auto chosen = folder / "exports" / "november.csv";
  dialogs.Choose(chosen);
  QTest::mouseClick(spending->Export, Qt::LeftButton);
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  // With no export before it, the dialog starts in the home folder and takes the file name from
  // the month shown, not from today's.
  EXPECT_EQ(dialogs.fileDialogs[0].first, "Export Spending");
  EXPECT_EQ(dialogs.fileDialogs[0].second,
            std::filesystem::path(QDir::homePath().toStdString()) / "Spending-2026-11.csv");
  // 25 of 20 is 125%.
  EXPECT_EQ(ReadFile(chosen),
            "Category,Budget per month,Deposited,Spent,Other changes,Spent of budget,Balance\r\n"
            "\"Caf\xC3\xA9, \"\"Bar\"\"\",20,40,25,0,125%,15\r\n"
            "Deleted categories,,9,0,-9,,\r\n"
            "Total,20,49,25,-9,125%,15\r\n");
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(spending->Notice->isVisibleTo(spending));
  // The rows counted are the category, the deleted categories and the total, without the header.
  EXPECT_EQ(spending->Notice->text(), QStringLiteral("Wrote 3 rows to november.csv."));

  // Cancelling is enough, as only the proposed path matters. It shows that the work window's own
  // export shares the folder last chosen in the spending window.
  dialogs.Choose(std::nullopt);
  Choose("mnuExportCsv");
  ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
  EXPECT_EQ(dialogs.fileDialogs[1].second, folder / "exports" / "Budget.csv");
}

}  // namespace
