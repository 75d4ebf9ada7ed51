// SPDX-License-Identifier: GPL-3.0-or-later
// The "Reports" menu on the real widgets: the history window, the envelope picture and the
// CSV export.
#include <QBarCategoryAxis>
#include <QDir>
#include <QHeaderView>
#include <QScreen>
#include <QToolButton>
#include <QValueAxis>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <limits>
#include <thread>

#include "forms/NoticeLine.h"
#include "storage/BudgetCsv.h"
#include "storage/BudgetFile.h"
#include "storage/BudgetFormat.h"
#include "storage/HistoryFile.h"
#include "storage/HistoryJournal.h"
#include "tests/ui/ChartWindowInView.h"
#include "tests/ui/WorkWindowFixture.h"
#include "ui/EnvelopeWindow.h"
#include "ui/HistoryWindow.h"
#include "ui/SpendingWindow.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

// The values go in by position, so their order has to match the order of HistoryRow's own members.
// A total left out stays empty, not 0, and the table shows it as a blank cell. Tests that need a
// new name, date, payee, memo or import text set those members on the returned row.
HistoryRow Row(const std::string& time, HistoryAction action, const std::string& name,
               std::int32_t change, Amount balance, std::optional<Amount> total = {}) {
  return {time, action, name, change, balance, total};
}

// Tests here mostly run in one order: put files in the folder, open the work window on a table,
// act through menu, buttons and dialogs, then read back what the report window shows. Answers for
// a dialog are queued before the action that asks for them.
class ReportsTest : public WorkWindowTest {
 protected:
  // Looks the window up by type among the children of the work window, so a report window must
  // stay its child to be found. The check inside is an EXPECT because an ASSERT cannot be used in
  // a function that returns a value; callers therefore test the pointer again before they use it.
  template <typename Window>
  Window* Opened(const char* action) {
    Choose(action);
    auto* opened = window->findChild<Window*>();
    EXPECT_NE(opened, nullptr);
    return opened;
  }
  HistoryWindow* OpenHistory() { return Opened<HistoryWindow>("mnuHistory"); }
  EnvelopeWindow* OpenEnvelopes() { return Opened<EnvelopeWindow>("mnuEnvelopes"); }

  // Rows count from 1, so row 1 is the first category of the table. The typed figure is the new
  // balance, not the change: typing 40 over 44 records a change of -4 in the history.
  void EditBalance(int row, const std::string& typed) {
    ClickCell(window->BudData, 1, row);
    dialogs.Answer(typed);
    DoubleClickCell(1, row);
  }

  // The texts of a column of the history table as the view shows them, top to bottom.
  static std::vector<std::string> Column(const HistoryWindow& history, int column) {
    std::vector<std::string> texts;
    // This is the model the view draws from, so filters and sorting are already applied: a row
    // that is filtered out is missing here, and the index runs in display order. The texts come
    // out as UTF-8, which is why expectations spell an accented e as two bytes while the budget
    // tables hold one.
    const QAbstractItemModel* shown = history.Table->model();
    for (int row = 0; row < shown->rowCount(); ++row)
      texts.push_back(shown->index(row, column).data().toString().toStdString());
    return texts;
  }
};

TEST_F(ReportsTest, EveryMenuTitleOfTheBarIsInView) {
  Open(MakeTable({{"A", 0, 100, 7}}));
  ShowWindow();
  QMenuBar* bar = window->menuBar();
  const QList<QAction*> titles = bar->actions();
  ASSERT_EQ(titles.last()->text(), QStringLiteral("&Bank"));
  for (QAction* title : titles) {
    SCOPED_TRACE(title->text().toStdString());
    const QRect place = bar->actionGeometry(title);
    // A title without a place in the bar has an empty rectangle, so this is checked apart from
    // whether the rectangle lies inside the bar.
    EXPECT_FALSE(place.isEmpty());
    EXPECT_TRUE(bar->rect().contains(place));
  }
  // QMenuBar keeps the titles that do not fit behind an extension button of this name. No button
  // at all is as good as a hidden one.
  const auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
  EXPECT_TRUE(overflow == nullptr || !overflow->isVisible());
}

// On the test platform's screen of 800 x 800 no report window fits beside the work window: each
// opens inside the screen all the same, at the edge of the wider side, and stays where it is
// when chosen again.
TEST_F(ReportsTest, EachReportWindowOpensInsideTheScreen) {
  Open(MakeTable({{"A", 0, 100, 7}}));
  ShowWindow();
  const QRect screen = window->screen()->availableGeometry();
  // Each pair is a menu action and the object name its window bears. The lookup goes by that name
  // with the common base QWidget, so one loop serves three window types.
  for (const auto& [action, name] :
       {std::pair{"mnuHistory", "HistoryWindow"}, std::pair{"mnuEnvelopes", "EnvelopeWindow"},
        std::pair{"mnuSpending", "SpendingWindow"}}) {
    SCOPED_TRACE(action);
    Choose(action);
    auto* opened = window->findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(opened));
    // The frame geometry includes the title bar and borders a platform may add, and it can be
    // relied on only once the window is exposed, hence the wait before it.
    const QRect place = opened->frameGeometry();
    EXPECT_TRUE(screen.contains(place))
        << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
    EXPECT_EQ(place.right(), screen.right());
    // The move to 20 pixels further left stands for a person placing the window. Choosing the
    // action again must leave it there and not put it back at the screen's edge.
    opened->move(place.topLeft() - QPoint(20, 0));
    Choose(action);
    EXPECT_EQ(opened->frameGeometry().topLeft(), place.topLeft() - QPoint(20, 0));
  }
}

// --- History ---

TEST_F(ReportsTest, TheHistoryListsTheFileNewestFirstUnderTheSessionsUnsavedRows) {
  // The file holds its rows oldest first, and the table is expected to turn them round. It has to
  // be on disk before the window is opened, as that is when its rows are to be shown.
  WriteFile(folder / "History.csv",
            "Time,Action,Category,Amount,Balance,Total\r\n" +
                FormatHistoryRows(
                    {Row("2026-01-05T10:00:00", HistoryAction::Deposit, "Food", 60, 60, 100),
                     Row("2026-01-06T11:00:00", HistoryAction::Expense, "Rent", -15, -15, 15)}));
  Open(MakeTable({{"Food", 60, 100, 7}, {"Caf\xE9", 0, 10, 7}}));
  // Row 2 is the second category, whose balance goes from 0 to 9. Nothing saves this edit, so its
  // row is the one the window must mark as unsaved.
  EditBalance(2, "9");
  HistoryWindow* history = OpenHistory();
  ASSERT_NE(history, nullptr);
  EXPECT_TRUE(history->isWindow());
  EXPECT_TRUE(history->isVisible());
  EXPECT_EQ(history->windowTitle(), QStringLiteral("Brindlow: History"));

  EXPECT_EQ(Column(*history, HistoryModel::CategoryColumn),
            (std::vector<std::string>{"Caf\xC3\xA9", "Rent", "Food"}));
  EXPECT_EQ(Column(*history, HistoryModel::ActionColumn),
            (std::vector<std::string>{"Edit", "Expense", "Deposit"}));
  // The Edit row was recorded without a total, so its cell is blank, while the two rows of the
  // file show 15 and 100.
  EXPECT_EQ(Column(*history, HistoryModel::TotalColumn),
            (std::vector<std::string>{"", "15", "100"}));
  const QAbstractItemModel* shown = history->Table->model();
  EXPECT_FALSE(shown->index(0, 0).data(HistoryModel::SavedRole).toBool());
  // The italic font belongs to unsaved rows alone. For a saved row the model gives no font at all,
  // which leaves the view's own font in force.
  EXPECT_TRUE(shown->index(0, 2).data(Qt::FontRole).value<QFont>().italic());
  EXPECT_TRUE(shown->index(1, 0).data(HistoryModel::SavedRole).toBool());
  EXPECT_FALSE(shown->index(1, 2).data(Qt::FontRole).isValid());
  EXPECT_EQ(history->Status->text(),
            QStringLiteral("3 of 3 rows shown; the 1 in italics is not saved yet."));
}

// A save that fails at a working file of Brindlow's own says so as a failed save of Budget.dta
// does, and the program goes on; which file and the system's own words are for the History window's
// status line.
TEST_F(ReportsTest, AFailedSaveIsSaidInTheBudgetsWordsAndInFullInTheHistory) {
  // One way for the save to fail, with the short text expected in the message box and the full
  // text expected in the state and on the History window's status line.
  struct Fault {
    Call call;  // Open: of the journal's temporary file; MakeFolder: of Budget.backups
    int errnum;
    const char* box;
    const char* account;
  };
  // A budget on disk, so that the save keeps a copy of it in Budget.backups.
  WriteFile(folder / "Budget.dta", FormatBudget(MakeTable({{"Food", 60, 100, 7}})));
  Open(MakeTable({{"Food", 60, 100, 7}}));
  // Gives Exit something to save. As each save in the loop fails, this one edit stays unsaved and
  // serves all six cases.
  EditBalance(1, "9");
  const std::filesystem::path journal = folder / "History.journal.tmp";
  for (const Fault& fault : {
           Fault{Call::Open, ENOSPC, "Disk full.",
                 "History.journal: Disk full (No space left on device)"},
           Fault{Call::Open, EROFS, "File access denied.",
                 "History.journal: File access denied (Read-only file system)"},
           Fault{Call::Open, EACCES, "File access denied.",
                 "History.journal: File access denied (Permission denied)"},
           // Budget.backups is the person's own, as the README shows it: named.
           Fault{Call::MakeFolder, ENOSPC, "Budget.backups: Disk full.",
                 "Budget.backups: Disk full (No space left on device)"},
           Fault{Call::MakeFolder, EROFS, "Budget.backups: File access denied.",
                 "Budget.backups: File access denied (Read-only file system)"},
           Fault{Call::MakeFolder, EACCES, "Budget.backups: File access denied.",
                 "Budget.backups: File access denied (Permission denied)"},
       }) {
    SCOPED_TRACE(fault.account);
    // The Open fault is tied to the journal's temporary file, so opening other files still works.
    // The MakeFolder fault has no path and hits each such call.
    if (fault.call == Call::Open)
      files.FailOpenOf(journal, fault.errnum);
    else
      files.FailAlways(Call::MakeFolder, fault.errnum);
    // Reports add up over the passes, so they are emptied before each press for the comparison
    // below to see this pass's message alone.
    reports.clear();
    Press(window->Exit);
    // Both faults are taken back whichever was set, so that the next pass meets its own fault and
    // no other. The empty path and the 0 are what switch them off here.
    files.FailOpenOf({}, 0);
    files.FailAlways(Call::MakeFolder, 0);
    EXPECT_EQ(reports, std::vector<std::string>{fault.box});
    // A failed save must not end the program. The work window also has to stay usable, because the
    // next pass presses Exit again with the same edit.
    EXPECT_FALSE(forms::Application::TerminateRequested());
    EXPECT_EQ(state.SaveProblem, fault.account);
  }
  HistoryWindow* history = OpenHistory();
  ASSERT_NE(history, nullptr);
  // The text names the last case of the loop, the refused folder. The count is 1 of 1 after six
  // failed saves, so a failed try neither drops the pending row nor records it again.
  EXPECT_EQ(history->Status->text(),
            QStringLiteral("The last save failed: Budget.backups: File access denied (Permission "
                           "denied). 1 of 1 rows shown; the 1 in italics is not saved yet."));
}

TEST_F(ReportsTest, TheOpenHistoryTakesInEachNewRowAndItsCategory) {
  Open(MakeTable({{"A", 0, 100, 7}, {"B", 0, 100, 7}}));
  HistoryWindow* history = OpenHistory();
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(history->Table->model()->rowCount(), 0);
  // Two entries stand in the list before there is any row: all categories, and all categories
  // since the last reconcile. The deposit below adds A and B, which makes 4.
  EXPECT_EQ(history->CategoryFilter->count(), 2);
  // The deposit of 10 is split by two equal budgets of 100, which gives each category 5. A is
  // recorded before B, so B stands above A in the newest-first table.
  dialogs.Answer("10");
  Press(window->btnDeposit);
  Pick(window->grpDistribute, 0);
  EXPECT_EQ(Column(*history, HistoryModel::AmountColumn), (std::vector<std::string>{"5", "5"}));
  EXPECT_EQ(Column(*history, HistoryModel::CategoryColumn), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(history->CategoryFilter->count(), 4);
  EditBalance(1, "1");
  EXPECT_EQ(Column(*history, HistoryModel::BalanceColumn),
            (std::vector<std::string>{"1", "5", "5"}));
  // Undo takes the edit's row away instead of adding a row that reverses it, and redo brings the
  // same row back. The table therefore goes from three rows to two and to three again.
  Choose("mnuUndo");
  EXPECT_EQ(Column(*history, HistoryModel::BalanceColumn), (std::vector<std::string>{"5", "5"}));
  Choose("mnuRedo");
  EXPECT_EQ(Column(*history, HistoryModel::BalanceColumn),
            (std::vector<std::string>{"1", "5", "5"}));
  // With more than one unsaved row the sentence changes from "is" to "are".
  EXPECT_EQ(history->Status->text(),
            QStringLiteral("3 of 3 rows shown; the 3 in italics are not saved yet."));
}

TEST_F(ReportsTest, AnOpenHistoryLetsGoOfTheRowsThatExitWithSaveWrote) {
  Open(MakeTable({{"A", 0, 100, 7}}));
  HistoryWindow* history = OpenHistory();
  ASSERT_NE(history, nullptr);
  EditBalance(1, "4");
  ASSERT_EQ(history->Table->model()->rowCount(), 1);
  Press(window->Exit);
  // An empty pending list shows that the save went through; without that the row count below would
  // prove nothing.
  ASSERT_TRUE(state.PendingHistory.empty());
  // The window was opened before the save, when there was no history file to read, so the one row
  // it showed was the session's. When that row leaves the pending list, the table must drop it.
  EXPECT_EQ(history->Table->model()->rowCount(), 0);
  // Drawing it again reads only rows that are still there (the sanitizers watch).
  history->grab();
}

TEST_F(ReportsTest, TheCategoryFilterFollowsAnEnvelopeAcrossItsNames) {
  // A rename is recorded under the old name, with the new one in a member of its own. Its change
  // is 0, but the table shows a blank amount for it, not a 0.
  HistoryRow renamed = Row("2026-01-06T09:00:00", HistoryAction::Rename, "Food", 0, 60);
  renamed.NewName = "Groceries";
  WriteFile(folder / "History.csv",
            "Time,Action,Category,Amount,Balance,Total\r\n" +
                FormatHistoryRows({
                    Row("2026-01-05T10:00:00", HistoryAction::Deposit, "Food", 60, 60, 100),
                    renamed,
                    Row("2026-01-07T09:00:00", HistoryAction::Expense, "Groceries", -25, 35, 25),
                    // A new category that took the old name is another envelope.
                    Row("2026-01-08T09:00:00", HistoryAction::Edit, "Food", 4, 4),
                }));
  Open(MakeTable({{"Groceries", 35, 100, 7}, {"Food", 4, 10, 7}}));
  HistoryWindow* history = OpenHistory();
  ASSERT_NE(history, nullptr);
  // Newest first: the edit of the second Food, the expense, the rename with its blank amount, and
  // the first deposit.
  EXPECT_EQ(Column(*history, HistoryModel::AmountColumn),
            (std::vector<std::string>{"4", "-25", "", "60"}));
  EXPECT_EQ(Column(*history, HistoryModel::TotalColumn),
            (std::vector<std::string>{"", "25", "", "100"}));
  EXPECT_EQ(Column(*history, HistoryModel::NewNameColumn),
            (std::vector<std::string>{"", "", "Groceries", ""}));
  EXPECT_EQ(history->Table->model()->headerData(HistoryModel::NewNameColumn, Qt::Horizontal),
            QStringLiteral("New name"));
  QComboBox* category = history->CategoryFilter;
  // Choosing Groceries also brings the deposit recorded as Food, because the rename ties both
  // names to one envelope. The later Edit row under Food is left out, as it belongs to the
  // category that took the name afterwards.
  category->setCurrentIndex(category->findText(QStringLiteral("Groceries")));
  EXPECT_EQ(Column(*history, HistoryModel::ActionColumn),
            (std::vector<std::string>{"Expense", "Rename", "Deposit"}));
  category->setCurrentIndex(category->findText(QStringLiteral("Food")));
  EXPECT_EQ(Column(*history, HistoryModel::ActionColumn), (std::vector<std::string>{"Edit"}));

  // A rename in the session that gives the name chosen to another envelope shows that one's
  // rows at once.
  window->BudData->SetRow(1);
  // Row 1 is Groceries, while the filter stands at Food, the other envelope. After this both
  // categories bear the name Food.
  dialogs.Answer("Food");
  Press(window->btnRename);
  // The name now leads to the envelope that took it last. Its three older rows and the new rename
  // replace the single Edit row that the same filter showed before.
  EXPECT_EQ(Column(*history, HistoryModel::ActionColumn),
            (std::vector<std::string>{"Rename", "Expense", "Rename", "Deposit"}));
}

// Each envelope once, under the name it bore last; a nameless one is named so, never blank.
TEST_F(ReportsTest, TheCategoryListHoldsEachEnvelopeOnceUnderItsNewestName) {
  HistoryRow renamed = Row("2026-01-06T09:00:00", HistoryAction::Rename, "Food", 0, 60);
  renamed.NewName = "Groceries";
  WriteFile(folder / "History.csv",
            "Time,Action,Category,Amount,Balance,Total\r\n" +
                FormatHistoryRows({
                    Row("2026-01-05T10:00:00", HistoryAction::Deposit, "Food", 60, 60, 100),
                    Row("2026-01-05T10:00:00", HistoryAction::Deposit, "Rent", 40, 40, 100),
                    renamed,
                    Row("2026-01-07T09:00:00", HistoryAction::Delete, "Rent", -40, 0),
                    Row("2026-01-08T09:00:00", HistoryAction::Edit, "", 7, 7),
                }));
  Open(MakeTable({{"Groceries", 60, 100, 7}, {"", 7, 10, 7}}));
  HistoryWindow* history = OpenHistory();
  ASSERT_NE(history, nullptr);
  QComboBox* category = history->CategoryFilter;
  // Reads the list afresh at each call, because a rename can change both the texts and their
  // order.
  const auto listed = [category] {
    std::vector<std::string> texts;
    for (int i = 0; i < category->count(); ++i)
      texts.push_back(category->itemText(i).toStdString());
    return texts;
  };
  // The two fixed entries come first and the names follow in sorted order. Food is missing because
  // it became Groceries. Rent stays although its last row is a Delete, so its past can still be
  // looked up.
  EXPECT_EQ(listed(),
            (std::vector<std::string>{"All categories", "All categories since the last reconcile",
                                      "(no name)", "Groceries", "Rent"}));
  category->setCurrentIndex(category->findText(QStringLiteral("(no name)")));
  EXPECT_EQ(Column(*history, HistoryModel::AmountColumn), (std::vector<std::string>{"7"}));

  // Renamed in the session, the category chosen stays chosen under its new name.
  category->setCurrentIndex(category->findText(QStringLiteral("Groceries")));
  // Renames the envelope that the filter has chosen. Groceries stood at index 3, before Rent; as
  // Staples it sorts after Rent, at index 4. The choice must follow the envelope, since keeping
  // the index would switch the filter to Rent.
  window->BudData->SetRow(1);
  dialogs.Answer("Staples");
  Press(window->btnRename);
  EXPECT_EQ(listed(),
            (std::vector<std::string>{"All categories", "All categories since the last reconcile",
                                      "(no name)", "Rent", "Staples"}));
  EXPECT_EQ(category->currentText(), QStringLiteral("Staples"));
  EXPECT_EQ(Column(*history, HistoryModel::ActionColumn),
            (std::vector<std::string>{"Rename", "Rename", "Deposit"}));
  // Undo removes the rename row, so the envelope's newest name is Groceries again and the chosen
  // entry must go back with it.
  Choose("mnuUndo");
  EXPECT_EQ(category->currentText(), QStringLiteral("Groceries"));
  EXPECT_EQ(Column(*history, HistoryModel::ActionColumn),
            (std::vector<std::string>{"Rename", "Deposit"}));
}

TEST_F(ReportsTest, TheHistoryShowsSavedRowsThatStillWaitForHistoryCsv) {
  WriteFile(folder / "History.csv",
            "Time,Action,Category,Amount,Balance,Total\r\n" +
                FormatHistoryRows(
                    {Row("2026-01-05T10:00:00", HistoryAction::Deposit, "Food", 60, 60, 100)}));
  // A save whose rows History.csv could not take: they wait in the journal.
  WriteFile(folder / "History.journal",
            FormatJournal(Journal{std::nullopt,
                                  0,
                                  {Row("2026-01-06T10:00:00", HistoryAction::Edit, "Food", 5, 65)},
                                  {},
                                  std::nullopt,
                                  0}));
  // The budget already holds 65, the balance after the row in the journal, as it would once the
  // save itself had gone through.
  Open(MakeTable({{"Food", 65, 100, 7}}));
  HistoryWindow* history = OpenHistory();
  ASSERT_NE(history, nullptr);
  // The journal's row is newer than those in the file, so it goes on top of them.
  EXPECT_EQ(Column(*history, HistoryModel::AmountColumn), (std::vector<std::string>{"5", "60"}));
  // A row in the journal belongs to a finished save, so it counts as saved although History.csv
  // does not have it yet.
  EXPECT_TRUE(history->Table->model()->index(0, 0).data(HistoryModel::SavedRole).toBool());
}

// The rows after the newest Reconcile row, whichever category, with the text filter; a
// reconcile of the session moves the start, and its undo moves it back.
TEST_F(ReportsTest, TheFilterShowsTheRowsSinceTheLastReconcile) {
  WriteFile(folder / "History.csv",
            "Time,Action,Category,Amount,Balance,Total\r\n" +
                FormatHistoryRows({
                    Row("2026-01-05T10:00:00", HistoryAction::Deposit, "Food", 60, 60, 100),
                    Row("2026-01-06T10:00:00", HistoryAction::Reconcile, "", 0, 0, 100),
                    Row("2026-01-07T10:00:00", HistoryAction::Expense, "Food", -25, 35, 25),
                    Row("2026-01-08T10:00:00", HistoryAction::Adjust, "Rent", -5, 35),
                    Row("2026-01-09T10:00:00", HistoryAction::Reconcile, "", 0, 0, 70),
                    Row("2026-01-10T10:00:00", HistoryAction::Expense, "Rent", -3, 32, 3),
                    Row("2026-01-11T10:00:00", HistoryAction::Deposit, "Food", 9, 44, 9),
                }));
  Open(MakeTable({{"Food", 44, 100, 7}, {"Rent", 32, 100, 7}}));
  // From 44 to 40: this is the row with -4, and the eighth in all beside the seven of the file.
  EditBalance(1, "40");
  HistoryWindow* history = OpenHistory();
  ASSERT_NE(history, nullptr);
  QComboBox* category = history->CategoryFilter;
  ASSERT_EQ(category->itemText(1), QStringLiteral("All categories since the last reconcile"));
  // The choice is made by index because this entry has a fixed second place, which the line above
  // has just checked.
  category->setCurrentIndex(1);
  // Three rows follow the reconcile of 2026-01-09: the expense of 3, the deposit of 9 and the
  // session's -4. The older reconcile of 2026-01-06 has no say, or -5 and -25 would be here too.
  EXPECT_EQ(Column(*history, HistoryModel::AmountColumn),
            (std::vector<std::string>{"-4", "9", "-3"}));
  EXPECT_EQ(history->Status->text(),
            QStringLiteral("Since the reconcile of 2026-01-09 10:00:00: 3 of 8 rows shown; the 1 "
                           "in italics is not saved yet."));
  // The text narrows what the reconcile filter has left, and upper and lower case do not matter:
  // "rent" finds Rent. The older Rent row with -5 stays out.
  QTest::keyClicks(history->TextFilter, QStringLiteral("rent"));
  EXPECT_EQ(Column(*history, HistoryModel::AmountColumn), (std::vector<std::string>{"-3"}));
  history->TextFilter->clear();

  // As the reconcile window records one: the rows since are none, until the next command.
  state.PendingHistory.push_back(
      Row("2026-01-12T10:00:00", HistoryAction::Reconcile, "", 0, 0, 72));
  // The row was put straight into the pending list, past the commands of the work window, so the
  // history window has to be told to read the list again.
  history->Refresh();
  EXPECT_EQ(Column(*history, HistoryModel::AmountColumn), std::vector<std::string>{});
  // Rent goes from 32 to 30, so the first row after the new reconcile has the amount -2.
  EditBalance(2, "30");
  EXPECT_EQ(Column(*history, HistoryModel::AmountColumn), (std::vector<std::string>{"-2"}));
  // The order matters. Undo first removes the edit's row from the end of the pending list, which
  // leaves the Reconcile row last for pop_back to take. The other way round, pop_back would take
  // the edit's row.
  Choose("mnuUndo");
  state.PendingHistory.pop_back();
  history->Refresh();
  EXPECT_EQ(Column(*history, HistoryModel::AmountColumn),
            (std::vector<std::string>{"-4", "9", "-3"}));

  // A Reconcile row is of no envelope: it shows its total only.
  category->setCurrentIndex(0);
  EXPECT_EQ(Column(*history, HistoryModel::AmountColumn),
            (std::vector<std::string>{"-4", "9", "-3", "", "-5", "-25", "", "60"}));
  // The two blanks are the Reconcile rows. They were recorded with a balance of 0, but that figure
  // belongs to no category and is not shown.
  EXPECT_EQ(Column(*history, HistoryModel::BalanceColumn),
            (std::vector<std::string>{"40", "44", "32", "", "35", "35", "", "60"}));
  // The blanks here are the session's edit and the Adjust row, both recorded without a total. The
  // 70 and the first 100 are the totals of the reconciles.
  EXPECT_EQ(Column(*history, HistoryModel::TotalColumn),
            (std::vector<std::string>{"", "9", "3", "70", "", "25", "100", "100"}));
  EXPECT_EQ(history->Status->text(),
            QStringLiteral("8 of 8 rows shown; the 1 in italics is not saved yet."));
}

TEST_F(ReportsTest, WithoutAReconcileEveryRowIsSinceTheLast) {
  Open(MakeTable({{"Food", 0, 100, 7}}));
  EditBalance(1, "5");
  HistoryWindow* history = OpenHistory();
  ASSERT_NE(history, nullptr);
  // Without a Reconcile row there is no starting point, so this entry shows all rows and the
  // status line says why.
  history->CategoryFilter->setCurrentIndex(1);
  EXPECT_EQ(Column(*history, HistoryModel::AmountColumn), (std::vector<std::string>{"5"}));
  EXPECT_EQ(
      history->Status->text(),
      QStringLiteral("No reconcile yet: 1 of 1 rows shown; the 1 in italics is not saved yet."));
}

TEST_F(ReportsTest, TheFiltersByCategoryAndTextCombine) {
  WriteFile(folder / "History.csv",
            "Time,Action,Category,Amount,Balance,Total\r\n" +
                FormatHistoryRows({
                    Row("2026-01-05T10:00:00", HistoryAction::Deposit, "Food", 60, 60, 100),
                    Row("2026-01-05T10:00:00", HistoryAction::Deposit, "Rent", 40, 40, 100),
                    Row("2026-01-07T09:00:00", HistoryAction::Expense, "Food", -25, 35, 25),
                    Row("2026-02-01T09:00:00", HistoryAction::Edit, "Rent, flat", 3, 3),
                }));
  // The table holds Food alone. The filter's names come from the history rows, so categories that
  // are not in the budget can be chosen too.
  Open(MakeTable({{"Food", 35, 100, 7}}));
  HistoryWindow* history = OpenHistory();
  ASSERT_NE(history, nullptr);
  QComboBox* category = history->CategoryFilter;
  // The two fixed entries and the names Food, Rent and "Rent, flat". The comma in the last name
  // must survive the way through the CSV file, or it would not be one name.
  ASSERT_EQ(category->count(), 5);
  EXPECT_EQ(category->itemText(0), QStringLiteral("All categories"));
  category->setCurrentIndex(category->findText(QStringLiteral("Food")));
  EXPECT_EQ(Column(*history, HistoryModel::AmountColumn), (std::vector<std::string>{"-25", "60"}));
  // Part of a word is enough, and the action's name is searched as well: of the two Food rows only
  // the Expense matches.
  QTest::keyClicks(history->TextFilter, QStringLiteral("expen"));
  EXPECT_EQ(Column(*history, HistoryModel::AmountColumn), (std::vector<std::string>{"-25"}));
  category->setCurrentIndex(0);
  // The field is emptied first because key clicks add to what it already holds; setText further
  // down replaces it.
  history->TextFilter->clear();
  QTest::keyClicks(history->TextFilter, QStringLiteral("rent"));
  EXPECT_EQ(Column(*history, HistoryModel::CategoryColumn),
            (std::vector<std::string>{"Rent, flat", "Rent"}));
  // The text is looked for in the time too. Both deposits carry the same time, so the recorded
  // order decides and the later one, Rent, comes first.
  history->TextFilter->setText(QStringLiteral("2026-01-05"));
  EXPECT_EQ(Column(*history, HistoryModel::CategoryColumn),
            (std::vector<std::string>{"Rent", "Food"}));
  // With no unsaved rows the sentence ends after the count and says nothing of italics.
  EXPECT_EQ(history->Status->text(), QStringLiteral("2 of 4 rows shown."));
}

TEST_F(ReportsTest, HistoryShowsAndFindsTheDatePayeeMemoAndImportOfALine) {
  HistoryRow imported = Row("2026-03-02T08:00:00", HistoryAction::Expense, "Food", -5, 30, 5);
  imported.Date = "2026-02-27";
  imported.Payee = "Caf\xC3\xA9 Kranz";
  imported.Memo = "Card 1234";
  imported.Import = "DE02 id 7";
  // The header stands in the file twice: rows after the second one have four more fields, which
  // the argument true makes the formatter write. The reader has to go over to the wider form
  // midway, and the older row shows blanks in the new columns.
  WriteFile(folder / "History.csv",
            "Time,Action,Category,Amount,Balance,Total\r\n" +
                FormatHistoryRows(
                    {Row("2026-03-01T09:00:00", HistoryAction::Deposit, "Food", 35, 35, 35)}) +
                "Time,Action,Category,Amount,Balance,Total,Date,Payee,Memo,Import\r\n" +
                FormatHistoryRows({imported}, true));
  Open(MakeTable({{"Food", 30, 100, 7}}));
  HistoryWindow* history = OpenHistory();
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(history->Table->model()->headerData(HistoryModel::PayeeColumn, Qt::Horizontal),
            QStringLiteral("Payee"));
  EXPECT_EQ(Column(*history, HistoryModel::DateColumn),
            (std::vector<std::string>{"2026-02-27", ""}));
  EXPECT_EQ(Column(*history, HistoryModel::PayeeColumn),
            (std::vector<std::string>{"Caf\xC3\xA9 Kranz", ""}));
  EXPECT_EQ(Column(*history, HistoryModel::MemoColumn),
            (std::vector<std::string>{"Card 1234", ""}));
  EXPECT_EQ(Column(*history, HistoryModel::ImportColumn),
            (std::vector<std::string>{"DE02 id 7", ""}));
  // These two searches find the imported row by its payee and by its memo, from part of the text
  // and whatever its case.
  QTest::keyClicks(history->TextFilter, QStringLiteral("kranz"));
  EXPECT_EQ(Column(*history, HistoryModel::AmountColumn), (std::vector<std::string>{"-5"}));
  history->TextFilter->setText(QStringLiteral("card 12"));
  EXPECT_EQ(Column(*history, HistoryModel::AmountColumn), (std::vector<std::string>{"-5"}));
}

TEST_F(ReportsTest, HistoryColumnsSortByNumberAndTimeByRecordedOrder) {
  WriteFile(folder / "History.csv",
            "Time,Action,Category,Amount,Balance,Total\r\n" +
                FormatHistoryRows({
                    Row("2026-01-05T10:00:00", HistoryAction::Deposit, "A", 9, 9, 9),
                    Row("2026-01-05T10:00:00", HistoryAction::Expense, "B", -100, -100, 100),
                    // The clock was set back: the record keeps its order all the same.
                    Row("2025-12-31T23:00:00", HistoryAction::Edit, "C", 20, 20),
                }));
  Open(MakeTable({{"A", 9, 100, 7}}));
  HistoryWindow* history = OpenHistory();
  ASSERT_NE(history, nullptr);
  // Real mouse clicks need a window on the screen with its header laid out, so the test waits for
  // exposure before it works out where to click.
  history->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(history));
  QHeaderView* header = history->Table->horizontalHeader();
  // The click lands 10 pixels inside the section, as a press on the border between two sections
  // would begin a resize instead of a sort.
  const auto clickHeader = [&](int column) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
  };
  // The first click sorts upwards, by value. As text, "20" would come before "9".
  clickHeader(HistoryModel::AmountColumn);
  EXPECT_EQ(Column(*history, HistoryModel::AmountColumn),
            (std::vector<std::string>{"-100", "9", "20"}));
  // A second click on the same header turns the order round.
  clickHeader(HistoryModel::AmountColumn);
  EXPECT_EQ(Column(*history, HistoryModel::AmountColumn),
            (std::vector<std::string>{"20", "9", "-100"}));
  clickHeader(HistoryModel::TimeColumn);
  // Rows stay as they were recorded although C carries the earliest time and A and B share one.
  // Sorting by the time's text would put C first.
  EXPECT_EQ(Column(*history, HistoryModel::CategoryColumn),
            (std::vector<std::string>{"A", "B", "C"}));
  clickHeader(HistoryModel::TotalColumn);
  // A row without a total sorts below all numbers. By text, "100" would come before "9".
  EXPECT_EQ(Column(*history, HistoryModel::TotalColumn),
            (std::vector<std::string>{"", "9", "100"}));
}

TEST_F(ReportsTest, AHundredThousandRowsOpenScrollAndFilter) {
  std::vector<HistoryRow> rows;
  rows.reserve(100'000);
  // The figures follow from i, so each expected value below can be worked out. The last row has i
  // = 99999 and the balance 99999 % 30000 = 9999; the first has i = 0 and the balance 0.
  for (int i = 0; i < 100'000; ++i)
    rows.push_back(Row("2026-01-05T10:00:00",
                       i % 2 ? HistoryAction::Expense : HistoryAction::Deposit,
                       "Cat " + std::to_string(i % 10), i % 1000, static_cast<Amount>(i % 30000)));
  WriteFile(folder / "History.csv",
            "Time,Action,Category,Amount,Balance,Total\r\n" + FormatHistoryRows(rows));
  Open(MakeTable({{"Cat 3", 0, 100, 7}}));
  EditBalance(1, "4");
  HistoryWindow* history = OpenHistory();
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(history));
  QTableView* table = history->Table;
  // The 100,000 rows of the file and the session's edit, which takes index 0. The newest row of
  // the file is therefore at index 1.
  ASSERT_EQ(table->model()->rowCount(), 100'001);
  EXPECT_EQ(table->model()->index(1, HistoryModel::BalanceColumn).data().toString(),
            QStringLiteral("9999"));  // the last row of the file
  table->scrollToBottom();
  // Lets the view finish any layout or scrolling still in the event queue before a cell is looked
  // up by its position.
  QCoreApplication::processEvents();
  // A point just above the lower edge of the viewport must hit the last row. This shows that the
  // view really reached the end, not merely that the model has so many rows.
  const QModelIndex bottom = table->indexAt(QPoint(5, table->viewport()->height() - 3));
  EXPECT_EQ(bottom.row(), 100'000);
  EXPECT_EQ(bottom.siblingAtColumn(HistoryModel::BalanceColumn).data().toString(),
            QStringLiteral("0"));
  history->CategoryFilter->setCurrentIndex(
      history->CategoryFilter->findText(QStringLiteral("Cat 3")));
  // Every tenth row is Cat 3, which makes 10,000, and the session's edit of Cat 3 is one more. The
  // word "edit" then leaves that one, as the file holds deposits and expenses alone.
  EXPECT_EQ(table->model()->rowCount(), 10'001);
  QTest::keyClicks(history->TextFilter, QStringLiteral("edit"));
  EXPECT_EQ(table->model()->rowCount(), 1);
}

TEST_F(ReportsTest, AnUnreadableHistoryIsSaidAndTheSessionRowsStillShown) {
  // A folder in the file's place cannot be read as a file, whatever rights the user running the
  // tests has.
  std::filesystem::create_directory(folder / "History.csv");
  Open(MakeTable({{"A", 0, 100, 7}}));
  EditBalance(1, "4");
  HistoryWindow* history = OpenHistory();
  ASSERT_NE(history, nullptr);
  // Only the beginning is compared, because the reason after it is the system's own wording. The
  // session's row must still be shown below.
  EXPECT_TRUE(history->Status->text().startsWith(QStringLiteral("History.csv could not be read: ")))
      << history->Status->text().toStdString();
  EXPECT_EQ(history->Table->model()->rowCount(), 1);
}

// The older rows are counted away from the event loop: the window shows the newest rows and
// filters them before the count comes, then says how many were left out.
TEST_F(ReportsTest, AHistoryOverTheReadingLimitShowsItsNewestRowsAndSaysOlderOnesAreLeftOut) {
  // Reads made off the window's thread (the count) wait until the test lets them go on; the
  // window's thread reads no more than the last 64 MiB.
  const std::thread::id windowThread = std::this_thread::get_id();
  std::promise<void> goOn;
  const std::shared_future<void> mayGoOn = goOn.get_future().share();
  std::atomic<off_t> windowReadFrom = std::numeric_limits<off_t>::max();
  // Called with the offset of each read. Holding back the reads of other threads keeps the count
  // from ending early, so the first status text can be checked without a race.
  files.beforeReadAt = [&](off_t offset) {
    if (std::this_thread::get_id() != windowThread)
      mayGoOn.wait();
    else
      windowReadFrom = std::min<off_t>(windowReadFrom, offset);
  };
  // If an ASSERT leaves the test early, the destructor still releases the waiting thread, which
  // would otherwise wait for good. In a full run the value has been set already; setting it twice
  // throws, and the exception must not leave a destructor.
  struct LetGo {
    std::promise<void>& promise;
    ~LetGo() {
      try {
        promise.set_value();
      } catch (const std::future_error&) {
        // Let go already.
      }
    }
  } letGo{goOn};
  {
    // Older rows, then a hole that puts the file over 64 MiB, then the newest rows.
    std::ofstream file(folder / "History.csv", std::ios::binary);
    // These two rows lie outside the last 64 MiB. They are the "2 older rows" that the status line
    // names in the end.
    file << "Time,Action,Category,Amount,Balance,Total\r\n"
         << FormatHistoryRows({Row("2026-01-01T10:00:00", HistoryAction::Deposit, "Old", 5, 5),
                               Row("2026-01-02T10:00:00", HistoryAction::Edit, "Old", 7, 7)});
    // Writing after a seek past the end leaves a gap that reads as zero bytes, so the file gets
    // its size without 65 MiB being written. The line break that follows ends the gap's line, and
    // the Food row begins on a line of its own.
    file.seekp(std::streamoff{65} << 20);
    file << "\r\n"
         << FormatHistoryRows({Row("2026-03-01T10:00:00", HistoryAction::Deposit, "Food", 60, 60),
                               Row("2026-03-02T10:00:00", HistoryAction::Expense, "Rent", -9, 1)});
  }
  Open(MakeTable({{"A", 0, 100, 7}}));
  HistoryWindow* history = OpenHistory();
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(Column(*history, HistoryModel::CategoryColumn),
            (std::vector<std::string>{"Rent", "Food"}));
  // While the count is held back the window must already show and number the rows it has, and say
  // that the older ones are still being counted.
  EXPECT_EQ(history->Status->text().toStdString(),
            "History.csv is too long to show whole: its older rows, being counted, are left out. "
            "2 of 2 rows shown.");
  // The file is a little longer than 65 MiB, so its last 64 MiB begin just past 1 MiB. No read by
  // the window's thread may start before that.
  EXPECT_GE(windowReadFrom, std::streamoff{1} << 20);
  QTest::keyClicks(history->TextFilter, QStringLiteral("Rent"));
  EXPECT_EQ(Column(*history, HistoryModel::CategoryColumn), std::vector<std::string>{"Rent"});

  // From here the count can go on. The text filter stays set, which is why the final line says 1
  // of 2 rows shown.
  goOn.set_value();
  const std::string counted =
      "History.csv is too long to show whole: its 2 older rows are left out. 1 of 2 rows shown.";
  // The result can reach the window only while events are handled, so the loop does that between
  // short sleeps. It stops as soon as the text is right, or after 1000 tries with about 10 seconds
  // of sleep in all.
  for (int wait = 0; wait < 1000 && history->Status->text().toStdString() != counted; ++wait) {
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(history->Status->text().toStdString(), counted);
}

TEST_F(ReportsTest, AReportWindowIsOneOfItsOwnThatClosesByItselfAndOpensAgain) {
  Open(MakeTable({{"A", 0, 100, 7}}));
  ShowWindow();
  // Adds up the windows of all three kinds, so a result of 1 also rules out that choosing one
  // report left another open.
  const auto reportWindows = [this] {
    return window->findChildren<HistoryWindow*>().size() +
           window->findChildren<EnvelopeWindow*>().size() +
           window->findChildren<SpendingWindow*>().size();
  };
  const auto shownReport = [this]() -> QWidget* {
    if (auto* history = window->findChild<HistoryWindow*>()) return history;
    if (auto* envelopes = window->findChild<EnvelopeWindow*>()) return envelopes;
    return window->findChild<SpendingWindow*>();
  };
  for (const char* action : {"mnuHistory", "mnuEnvelopes", "mnuSpending"}) {
    SCOPED_TRACE(action);
    Choose(action);
    ASSERT_EQ(reportWindows(), 1);
    // A QPointer turns null when its object is destroyed, which lets the test see the deletion
    // without touching a dead window.
    QPointer<QWidget> opened = shownReport();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->isWindow());
    EXPECT_TRUE(opened->isVisible());
    Choose(action);  // the open one comes to the front
    EXPECT_EQ(reportWindows(), 1);
    opened->close();
    // The closed window is deleted through a deferred-delete event. This sends such events at
    // once, since the test never returns to an event loop that would do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(forms::Application::TerminateRequested());
    Choose(action);
    EXPECT_EQ(reportWindows(), 1);
    QPointer<QWidget> again = shownReport();
    // Closed again, so that the next pass starts without a report window and its count of 1 holds.
    again->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

struct CloseKey {
  // Also ends the name of the test case, so it has to be unique in the list and made of letters,
  // digits or underscores.
  const char* name;
  const char* action;  // opens the window
  const char* window;
  QKeySequence key;
};

// GoogleTest finds this by the argument's type and prints the name in its messages; without it a
// parameter would be shown as raw bytes.
void PrintTo(const CloseKey& key, std::ostream* out) { *out << key.name; }

// ReportsTest already brings in the test base class, so only the parameter interface is added.
// Deriving from TestWithParam as well would bring that base in twice.
class ReportCloseKeyTest : public ReportsTest, public testing::WithParamInterface<CloseKey> {};

// On the shown, active report window, wherever its focus is.
TEST_P(ReportCloseKeyTest, ClosesTheReportWindowAndNothingElse) {
  const CloseKey& close = GetParam();
  Open(MakeTable({{"A", 0, 100, 7}}));
  ShowWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Choose(close.action);
  QPointer<QWidget> report = window->findChild<QWidget*>(QString::fromLatin1(close.window));
  ASSERT_TRUE(report);
  // Activation comes from the window system some time after the window is shown. Keys sent earlier
  // could reach the work window and prove nothing about the report.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == report; }));
  QWidget* focus = QApplication::focusWidget();
  ASSERT_TRUE(focus && focus->window() == report) << "the focus is not in the report window";
  // The keys go to the widget that has the focus, as typing would send them, so that widget must
  // not swallow the shortcut.
  QTest::keySequence(focus, close.key);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(report);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(forms::Application::TerminateRequested());
}

INSTANTIATE_TEST_SUITE_P(
    EachReport, ReportCloseKeyTest,
    testing::Values(
        CloseKey{"HistoryEscape", "mnuHistory", "HistoryWindow", QKeySequence(Qt::Key_Escape)},
        CloseKey{"HistoryCtrlW", "mnuHistory", "HistoryWindow", QKeySequence(Qt::CTRL | Qt::Key_W)},
        CloseKey{"EnvelopesEscape", "mnuEnvelopes", "EnvelopeWindow", QKeySequence(Qt::Key_Escape)},
        CloseKey{"EnvelopesCtrlW", "mnuEnvelopes", "EnvelopeWindow",
                 QKeySequence(Qt::CTRL | Qt::Key_W)},
        CloseKey{"SpendingEscape", "mnuSpending", "SpendingWindow", QKeySequence(Qt::Key_Escape)},
        CloseKey{"SpendingCtrlW", "mnuSpending", "SpendingWindow",
                 QKeySequence(Qt::CTRL | Qt::Key_W)}),
    [](const testing::TestParamInfo<CloseKey>& row) { return row.param.name; });

// --- Envelopes ---

struct EnvelopeCase {
  Entry entry;
  // The balance as it stands, negative when overdrawn; unlike the budget it is not converted to
  // the totals period.
  qreal balanceBar;
  qreal budgetBar;  // in the totals period
  const char* label;
  // A dash stands for no answer: the budget is 0 or negative, or its period is 0. Food has 120 at
  // 50 per 7 days, which lasts 16.8 days and is cut to 16. A negative balance reads "overdrawn",
  // and a balance of 0 lasts 0 days.
  const char* days;
};

TEST_F(ReportsTest, TheEnvelopeBarsAndDaysFollowTheTableFromTheFile) {
  const EnvelopeCase cases[] = {
      {{"Food", 120, 50, WeeklyDays}, 120, 218, "1. Food", "16 days"},
      {{"Rent", -15, 400, Monthly}, -15, 400, "2. Rent", "overdrawn"},
      {{"Gift", 30, 0, Annual}, 30, 0, "3. Gift", "\u2013"},
      {{"Lent", 30, -5, WeeklyDays}, 30, -22, "4. Lent", "\u2013"},
      {{"Odd", 5, 10, 0.0f}, 5, 0, "5. Odd", "\u2013"},
      {{"Bus", 1, 7, WeeklyDays}, 1, 30, "6. Bus", "1 day"},
      {{"Caf\xE9", 0, 7, WeeklyDays}, 0, 30, "7. Caf\xC3\xA9", "0 days"},
  };
  std::vector<Entry> entries;
  for (const EnvelopeCase& c : cases) entries.push_back(c.entry);
  // A period of 0 reaches the table only from a file.
  WriteFile(folder / "Budget.dta", FormatBudget(MakeTable(entries, Monthly)));
  // The table is read from the file just written, and the work window is then built on it
  // directly, because handing a table to Open would leave out the loading under test.
  state.File.LoadBudgetAtStart(state.Table);
  // The table counts from 1, so this is Odd, the fifth case. It makes sure that loading kept the 0
  // and did not replace it, or the case would test nothing.
  ASSERT_EQ(state.Table.CatPeriod[5], 0.0f);
  window = std::make_unique<TBudgetData>(state, dialogs);
  EnvelopeWindow* envelopes = OpenEnvelopes();
  ASSERT_NE(envelopes, nullptr);
  ASSERT_EQ(envelopes->Balances->count(), static_cast<int>(std::size(cases)));
  const auto axes = envelopes->View->chart()->axes(Qt::Vertical);
  ASSERT_EQ(axes.size(), 1);
  const QStringList labels = static_cast<QBarCategoryAxis*>(axes[0])->categories();
  const QAbstractItemModel* figures = envelopes->Figures->model();
  const int count = static_cast<int>(std::size(cases));
  ASSERT_EQ(figures->rowCount(), count);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(cases[i].label);
    // The first category is drawn at the top, which is the last bar.
    const int bar = count - 1 - i;
    // With seven cases, the first is bar 6 and the last is bar 0. The figures table below runs the
    // usual way, from i = 0 at the top.
    EXPECT_EQ(envelopes->Balances->at(bar), cases[i].balanceBar);
    EXPECT_EQ(envelopes->Budgets->at(bar), cases[i].budgetBar);
    EXPECT_EQ(labels.at(bar).toStdString(), cases[i].label);
    EXPECT_EQ(figures->index(i, 3).data().toString().toStdString(), cases[i].days);
    // Column 0 holds the name and is left out; the columns after it are figures and line up at the
    // right.
    for (int col = 1; col < EnvelopeWindow::FigureColumns; ++col)
      EXPECT_EQ(figures->index(i, col).data(Qt::TextAlignmentRole).toInt(),
                Qt::AlignRight | Qt::AlignVCenter);
  }
  // Overdrawn balances are marked by selecting their bars. Rent, the second case, is the one
  // overdrawn, and its bar is 5 of 0 to 6.
  EXPECT_EQ(envelopes->Balances->selectedBars(), QList<int>{count - 2});
  EXPECT_EQ(envelopes->View->chart()->title(), QStringLiteral("Balance and budget per month"));
}

// Pixels of pure red in the drawn chart.
int RedPixels(EnvelopeWindow& envelopes) {
  // Grabbing renders the view into an image. Colours are compared exactly, so blended pixels at
  // the edges do not count, and callers ask for none or for well over 100, not for an exact area.
  const QImage image = envelopes.View->grab().toImage();
  int red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == QColor(Qt::red)) ++red;
  return red;
}

// Pixels of colour in the drawn chart of view.
int PixelsOf(QChartView& view, QColor colour) {
  const QImage image = view.grab().toImage();
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour) ++count;
  return count;
}

// A budget per month is drawn in one colour in both charts, and what stands beside it in
// another, whichever place each set has in its chart.
TEST_F(ReportsTest, TheBudgetBarsHaveOneColourInEveryChart) {
  Open(MakeTable({{"Food", 120, 50, Monthly}, {"Rent", 40, 400, Monthly}}, Monthly));
  // The expense gives the spending chart an amount to draw in its Spent bars. Each answer is
  // queued just ahead of the press that uses it.
  dialogs.Answer("30");
  Press(window->btnExpense);
  dialogs.Answer("30");
  Press(window->btnEnterDepExp);
  EnvelopeWindow* envelopes = OpenEnvelopes();
  auto* spending = Opened<SpendingWindow>("mnuSpending");
  ASSERT_NE(envelopes, nullptr);
  ASSERT_NE(spending, nullptr);
  const QColor budget(0x99, 0xca, 0x53), amount(0x20, 0x9f, 0xdf);
  EXPECT_EQ(envelopes->Budgets->color(), budget);
  EXPECT_EQ(spending->Budgets->color(), budget);
  EXPECT_EQ(envelopes->Balances->color(), amount);
  EXPECT_EQ(spending->Spent->color(), amount);
  // The colour set on the bars does not prove what is painted, so the drawn pixels of both charts
  // are counted too.
  for (QChartView* view : {envelopes->View, spending->View}) {
    SCOPED_TRACE(view->objectName().toStdString());
    EXPECT_GT(PixelsOf(*view, budget), 100);
    EXPECT_GT(PixelsOf(*view, amount), 100);
  }
}

TEST_F(ReportsTest, AnOverdrawnBalanceIsDrawnInRedAndThePictureFollowsEditsAndUndo) {
  Open(MakeTable({{"Food", 120, 50, WeeklyDays}, {"Rent", 40, 400, Monthly}}, Monthly));
  EnvelopeWindow* envelopes = OpenEnvelopes();
  ASSERT_NE(envelopes, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(envelopes));
  EXPECT_EQ(RedPixels(*envelopes), 0);
  EditBalance(2, "-300");
  // Rent is the second of two categories, and the bars run from the bottom up, so it is bar 0.
  EXPECT_EQ(envelopes->Balances->at(0), -300);
  EXPECT_EQ(envelopes->Balances->selectedBars(), QList<int>{0});
  EXPECT_GT(RedPixels(*envelopes), 100);
  EditBalance(2, "300");
  EXPECT_EQ(envelopes->Balances->at(0), 300);
  EXPECT_EQ(RedPixels(*envelopes), 0);
  // Takes back the change from -300 to 300, so the bar must be negative and red again.
  Choose("mnuUndo");
  EXPECT_EQ(envelopes->Balances->at(0), -300);
  EXPECT_GT(RedPixels(*envelopes), 100);
}

// The balance bars top to bottom (the chart lists them bottom up), the axis's labels the same
// way, and the figures table's balance and days columns.
struct EnvelopesShown {
  std::vector<qreal> bars;
  std::vector<std::string> labels, balances, days;
  // Lets a test compare the whole picture in one expectation, so bars, labels and figures cannot
  // drift apart unnoticed.
  bool operator==(const EnvelopesShown&) const = default;
};

EnvelopesShown Shown(const EnvelopeWindow& envelopes) {
  EnvelopesShown shown;
  auto* axis = static_cast<QBarCategoryAxis*>(envelopes.View->chart()->axes(Qt::Vertical).at(0));
  for (int bar = envelopes.Balances->count() - 1; bar >= 0; --bar) {
    shown.bars.push_back(envelopes.Balances->at(bar));
    // value() gives an empty text when there are fewer labels than bars, so a mismatch shows up as
    // a failed comparison and not as a crash.
    shown.labels.push_back(axis->categories().value(bar).toStdString());
  }
  const QAbstractItemModel* figures = envelopes.Figures->model();
  for (int row = 0; row < figures->rowCount(); ++row) {
    shown.balances.push_back(figures->index(row, 1).data().toString().toStdString());
    shown.days.push_back(figures->index(row, 3).data().toString().toStdString());
  }
  return shown;
}

TEST_F(ReportsTest, TheEnvelopeChartFollowsDepositsNewCategoriesAndUndoInPlace) {
  Open(MakeTable({{"Food", 0, 100, WeeklyDays}, {"Rent", 0, 300, WeeklyDays}}));
  EnvelopeWindow* envelopes = OpenEnvelopes();
  ASSERT_NE(envelopes, nullptr);
  // The chart and the model are remembered here and compared at the end: updates must change them
  // in place and not put new ones in the window.
  const QChart* chart = envelopes->View->chart();
  const QAbstractItemModel* figures = envelopes->Figures->model();
  const EnvelopesShown before{{0, 0}, {"1. Food", "2. Rent"}, {"0", "0"}, {"0 days", "0 days"}};
  EXPECT_EQ(Shown(*envelopes), before);

  // The 400 is shared out by budgets of 100 and 300, so Food gets 100 and Rent 300. Each then
  // holds one full weekly budget, which lasts 7 days.
  Deposit("400");
  Pick(window->grpDistribute, 0);
  ASSERT_EQ(state.Table.CatBalance[2], 300);
  const EnvelopesShown deposited{
      {100, 300}, {"1. Food", "2. Rent"}, {"100", "300"}, {"7 days", "7 days"}};
  EXPECT_EQ(Shown(*envelopes), deposited);
  // The value axis reaches the largest bar.
  EXPECT_GE(static_cast<QValueAxis*>(envelopes->View->chart()->axes(Qt::Horizontal).at(0))->max(),
            300);

  // Bus goes in at row 1, above Food, and the numbers in the labels move along. It has no budget
  // yet, hence the dash for its days.
  window->BudData->SetRow(1);
  dialogs.Answer("Bus");
  Press(window->CatAdd);
  EXPECT_EQ(Shown(*envelopes), (EnvelopesShown{{0, 100, 300},
                                               {"1. Bus", "2. Food", "3. Rent"},
                                               {"0", "100", "300"},
                                               {"\u2013", "7 days", "7 days"}}));

  // The first undo removes Bus; the second takes back the deposit with its whole distribution in
  // one step.
  Choose("mnuUndo");
  EXPECT_EQ(Shown(*envelopes), deposited);
  Choose("mnuUndo");
  EXPECT_EQ(Shown(*envelopes), before);
  EXPECT_EQ(envelopes->View->chart(), chart);
  EXPECT_EQ(envelopes->Figures->model(), figures);
}

// The placeholder rows of a folder without Budget.dta hold budgets of 0 and 1: the value axis
// still labels each of its ticks with a number of its own.
TEST_F(ReportsTest, TheEnvelopeValueAxisOfThePlaceholderRowsShowsWholeNumbers) {
  CategoryTable placeholder;
  InstallPlaceholderRows(placeholder);
  Open(placeholder);
  EnvelopeWindow* envelopes = OpenEnvelopes();
  ASSERT_NE(envelopes, nullptr);
  const auto* axis =
      static_cast<const QValueAxis*>(envelopes->View->chart()->axes(Qt::Horizontal).at(0));
  // On an axis from 0 to 1 two ticks give the labels 0 and 1. Further ticks would fall on
  // fractions, and in whole numbers neighbours would read the same.
  EXPECT_EQ(axis->min(), 0);
  EXPECT_EQ(axis->max(), 1);
  EXPECT_EQ(axis->tickCount(), 2);
}

// Where the screen has room, the window opens with nothing to scroll: every row of the table
// and the whole chart.
TEST_F(ReportsTest, TheEnvelopeWindowOpensWithEveryRowAndTheWholeChartInView) {
  Open(MakeTable({{"Groceries", 62, 100, WeeklyDays},
                  {"Rent", 0, 900, Monthly},
                  {"Transport", -18, 25, WeeklyDays},
                  {"Eating out", 5, 60, Monthly},
                  {"Gifts", 40, 50, Annual},
                  {"Savings", 300, 200, Monthly},
                  {"Phone", 12, 30, Monthly}}));
  EnvelopeWindow* envelopes = OpenEnvelopes();
  ASSERT_NE(envelopes, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(envelopes));
  QCoreApplication::processEvents();
  ExpectAllInView(*envelopes->Figures, *envelopes->View);
}

// Each column of the figures as wide as Qt's own fitting makes it, after every change.
void ExpectColumnsFitted(QTableView& figures) {
  for (int col = 0; col < figures.model()->columnCount(); ++col) {
    SCOPED_TRACE(col);
    // The width is taken before the column is resized, as the call below overwrites it. Equal
    // widths mean that the window had already fitted the column by itself.
    const int shown = figures.columnWidth(col);
    figures.resizeColumnToContents(col);
    EXPECT_EQ(shown, figures.columnWidth(col));
  }
}

TEST_F(ReportsTest, TheEnvelopeFiguresColumnsWidenAndNarrowWithTheirWidestText) {
  Open(MakeTable({{"Food", 5, 100, WeeklyDays}, {"Rent", 7, 1, Annual}}));
  EnvelopeWindow* envelopes = OpenEnvelopes();
  ASSERT_NE(envelopes, nullptr);
  // The width with the first texts, "0 days" and "2555 days", kept so that the end of the test can
  // show that the column shrinks back.
  const int narrow = envelopes->Figures->columnWidth(3);
  // "overdrawn", then 10950000 days, wider than the column's header; then the first texts.
  EditBalance(1, "-30000");
  ExpectColumnsFitted(*envelopes->Figures);
  EditBalance(2, "30000");
  ExpectColumnsFitted(*envelopes->Figures);
  // This shows that the long text really widened the column; without it the final comparison could
  // pass with a width that never changed.
  EXPECT_GT(envelopes->Figures->columnWidth(3), narrow);
  EditBalance(1, "5");
  EditBalance(2, "7");
  ExpectColumnsFitted(*envelopes->Figures);
  EXPECT_EQ(envelopes->Figures->columnWidth(3), narrow);
}

// --- Export ---

TEST_F(ReportsTest, TheExportWritesTheTableAsCsvWhereTheUserChooses) {
  // The name needs each kind of care in a CSV file: an accented letter to encode, a comma, and
  // quotation marks. The 400 per month comes out as 92 per week, as the totals period is weekly.
  Open(MakeTable({{"Caf\xE9, \"Bar\"", -15, 400, Monthly}}, WeeklyDays));
  const auto chosen = folder / "out.csv";
  dialogs.Choose(chosen);
  Choose("mnuExportCsv");
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.fileDialogs[0].first, "Export to CSV");
  // The suggested place is Budget.csv in the home folder, while the test's own answer leads
  // elsewhere.
  EXPECT_EQ(dialogs.fileDialogs[0].second,
            std::filesystem::path(QDir::homePath().toStdString()) / "Budget.csv");
  // The name is written as UTF-8, put in quotes because of its comma and marks, and each inner
  // mark is doubled. Lines end in CR LF.
  EXPECT_EQ(ReadFile(chosen),
            "Category,Balance,Budget,Period,Budget per week,Days covered\r\n"
            "\"Caf\xC3\xA9, \"\"Bar\"\"\",-15,400,Monthly,92,overdrawn\r\n");
  EXPECT_TRUE(reports.empty());
  // The notice line says where it wrote, under the name chosen.
  EXPECT_EQ(window->lblNotice->text(), QStringLiteral("Wrote 1 row to out.csv."));
  // The reply is queued for the question that loading the default data asks. The 20 categories it
  // brings are then used to check the plural "rows" and an accented file name in the notice.
  dialogs.Reply(forms::Dialogs::Answer::Yes);
  Choose("mnuDefaultData");
  ASSERT_EQ(state.Table.CatCount, 20);
  dialogs.Choose(folder / "Bud\u00e7et.csv");
  Choose("mnuExportCsv");
  EXPECT_EQ(window->lblNotice->text(), QStringLiteral("Wrote 20 rows to Bud\u00e7et.csv."));
}

TEST_F(ReportsTest, AFailedExportSaysWhyAndACancelWritesNothing) {
  Open(MakeTable({{"Food", 1, 7, WeeklyDays}}));
  // The folder "missing" was never made, so the file cannot be created there.
  dialogs.Choose(folder / "missing" / "out.csv");
  Choose("mnuExportCsv");
  ASSERT_EQ(reports.size(), 1u);
  // rfind with position 0 looks at the start of the text only, so a result of 0 means that the
  // report begins with these words.
  EXPECT_EQ(reports[0].rfind("out.csv could not be written: ", 0), 0u) << reports[0];
  // The report is longer than its fixed words and the full stop, so some reason stands between
  // them. Its wording is left to the system.
  EXPECT_GT(reports[0].size(), std::string("out.csv could not be written: .").size());
  // An empty choice stands for a cancelled dialog. The number of reports stays at 1 below, as a
  // cancel is not a failure.
  dialogs.Choose(std::nullopt);
  Choose("mnuExportCsv");
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
  // Asks whether the notice would be visible if the work window were shown, so the check holds
  // although this test never shows it.
  EXPECT_FALSE(window->lblNotice->isVisibleTo(window.get()));
}

}  // namespace
