// SPDX-License-Identifier: GPL-3.0-or-later
// The rows that the commands of a session leave in History.csv once " Exit with Save" has
// saved the budget, and what happens when the history file cannot be written.
#include <sys/stat.h>

#include <QDateTime>
#include <QRegularExpression>
#include <cerrno>
#include <functional>

#include "storage/BudgetFormat.h"
#include "storage/HistoryFile.h"
#include "tests/ui/WorkWindowFixture.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

using Answer = forms::Dialogs::Answer;

// The first line of a history file, byte for byte with its CR LF. Tests compare it with what was
// written and put it at the start of the files they prepare.
const std::string Header = "Time,Action,Category,Amount,Balance,Total\r\n";
// For rows of commands that spread no amount over categories, such as an edit, a delete or a
// clear.
constexpr std::optional<Amount> NoTotal;

// A row without its time, which the clock decides.
struct Saved {
  HistoryAction action;
  // The name before the command, so a Rename row carries the old name here and the new one in
  // newName.
  std::string category;
  // New balance less old balance, so an expense is negative: from -5 to -25 is -20.
  std::int32_t change;
  // The balance after the change.
  Amount balance;
  // The whole deposit or expense that the row is a part of, positive for both kinds.
  std::optional<Amount> total;
  std::string newName = {};  // of a Rename
  bool operator==(const Saved&) const = default;
};

// Lets GoogleTest print the rows of a failed comparison in readable form instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Saved& row) {
  out << "{" << ActionName(row.action) << " " << row.category << " " << row.change << " -> "
      << row.balance;
  if (row.total) out << " of " << *row.total;
  if (!row.newName.empty()) out << " to " << row.newName;
  return out << "}";
}

// Commands given to the window gather their rows in state.PendingHistory, and the file gets them
// when the session ends with a save. The helpers here drive the grid and the menu and end the
// session; the tests then compare the rows read back from the data folder with the expected ones.
class HistoryTest : public WorkWindowTest {
 protected:
  std::filesystem::path HistoryPath() const { return folder / "History.csv"; }

  // Column 1 holds the balances, and row 1 is the first category. The answer has to be queued
  // before the double click, since the dialog that takes it opens during that call.
  void EditBalance(int row, const std::string& typed) {
    ClickCell(window->BudData, 1, row);
    dialogs.Answer(typed);
    DoubleClickCell(1, row);
  }
  // For commands that ask for confirmation: the Yes is queued first, then the entry is chosen.
  // Undo and redo go through Choose, without a reply.
  void Menu(const char* action) {
    dialogs.Reply(Answer::Yes);
    Choose(action);
  }

  // Ends the session with " Exit with Save" and gives the rows History.csv holds then.
  std::vector<Saved> SaveAndRead() {
    // This closes the session, so a test calls it after its last command. The rows are then read
    // from disk by a new HistoryFile and not taken from the state.
    Press(window->Exit);
    EXPECT_TRUE(forms::Application::TerminateRequested());
    std::vector<Saved> rows;
    for (const HistoryRow& row : HistoryFile(folder).Read())
      rows.push_back({row.Action, row.Category, row.Change, row.Balance, row.Total, row.NewName});
    return rows;
  }
};

TEST_F(HistoryTest, AnAllCategoriesDepositLeavesARowPerCategoryAddingUpToTheTotal) {
  Open(MakeTable({{"Food", 0, 100, 7}, {"Rent", 20, 400, 30.5f}, {"Idle", 3, 0, 7}}, 30.5f));
  // Stamps hold whole seconds, so a row written in this same second could seem older than an exact
  // reading. Going one second back allows for that.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  Deposit("1000");
  Pick(window->grpDistribute, 0);
  const std::vector<Saved> rows = SaveAndRead();
  // Budgets are weighed per day: Food 100/7 = 14.29 and Rent 400/30.5 = 13.11, so 1000 splits into
  // 521.37 and 478.63, rounded to 521 and 479. Rent goes from 20 to 499. Idle has a budget of 0,
  // gets nothing and leaves no row. ASSERT guards the indexing below.
  ASSERT_EQ(rows, (std::vector<Saved>{{HistoryAction::Deposit, "Food", 521, 521, 1000},
                                      {HistoryAction::Deposit, "Rent", 479, 499, 1000}}));
  EXPECT_EQ(rows[0].change + rows[1].change, 1000);
  // The budget's arrays count categories from 1, so index 2 is Rent, while rows above counts from
  // 0.
  EXPECT_EQ(ParseBudget(ReadFile(folder / "Budget.dta")).CatBalance[2], 499);

  const std::string bytes = ReadFile(HistoryPath());
  ASSERT_EQ(bytes.substr(0, Header.size()), Header);
  // The back reference \1 demands the same time on both rows, as they come from one command. \A
  // and \z allow no bytes before or after them.
  const QRegularExpression lines(
      QStringLiteral("\\A(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d),Deposit,Food,521,521,1000\r\n"
                     "\\1,Deposit,Rent,479,499,1000\r\n\\z"));
  const QString body = QString::fromStdString(bytes.substr(Header.size()));
  const QRegularExpressionMatch match = lines.match(body);
  ASSERT_TRUE(match.hasMatch()) << body.toStdString();
  const QDateTime stamped = QDateTime::fromString(match.captured(1), Qt::ISODate);
  EXPECT_GE(stamped, before);
  EXPECT_LE(stamped, QDateTime::currentDateTime());
}

TEST_F(HistoryTest, NamesAreWrittenInUtf8AndQuotedWhereTheyHoldCommasOrQuotes) {
  // The budget holds names in a single-byte encoding: 0xE9 is é and 0x80 the euro sign. The file
  // must hold them as C3 A9 and E2 82 AC.
  Open(MakeTable({{"Caf\xE9, \x80 \"Bar\"", 0, 1, 7}}));
  EditBalance(1, "12");
  Press(window->Exit);
  const std::string bytes = ReadFile(HistoryPath());
  // The comma in the name puts the field in quotes, and each quote inside it is doubled. The row
  // ends in a comma because an edit has no total.
  EXPECT_NE(bytes.find(",Edit,\"Caf\xC3\xA9, \xE2\x82\xAC \"\"Bar\"\"\",12,12,\r\n"),
            std::string::npos)
      << bytes;
  ASSERT_EQ(HistoryFile(folder).Read().size(), 1u);
  // Reading turns UTF-8 back into the budget's encoding, so the name matches the original bytes.
  EXPECT_EQ(HistoryFile(folder).Read()[0].Category, "Caf\xE9, \x80 \"Bar\"");
}

// Declared ahead because the two types need each other: a case's steps take the fixture, and the
// fixture's base takes the case type as its parameter.
class HistoryOfCommandsTest;

struct SessionCase {
  const char* what;
  std::function<void(HistoryOfCommandsTest&)> steps;
  std::vector<Saved> expected;
};

// Without this, GoogleTest would describe a case by dumping the bytes of the struct.
void PrintTo(const SessionCase& c, std::ostream* out) { *out << c.what; }

// The steps of a case drive the fixture's window.
class HistoryOfCommandsTest : public HistoryTest, public testing::WithParamInterface<SessionCase> {
 public:
  using HistoryTest::ByHandEntry;
  using HistoryTest::ClickCell;
  using HistoryTest::Deposit;
  using HistoryTest::dialogs;
  using HistoryTest::DoubleClickCell;
  using HistoryTest::EditBalance;
  using HistoryTest::Expense;
  using HistoryTest::Menu;
  using HistoryTest::Pick;
  using HistoryTest::Press;
  using HistoryTest::window;
};

TEST_P(HistoryOfCommandsTest, LeaveTheirRows) {
  // The budget on disk differs from the one opened next, which is what the ReloadPriorData case
  // needs. Its rows compare old and new balances by name, and a name found on one side counts as 0
  // on the other: A goes from 10 to 0, Saved from 0 to 9, B from -5 to 0.
  WriteFile(folder / "Budget.dta", FormatBudget(MakeTable({{"Saved", 9, 2, 14}})));
  Open(MakeTable({{"A", 10, 100, 7}, {"B", -5, 400, 30.5f}}, 30.5f));
  GetParam().steps(*this);
  EXPECT_EQ(reports, std::vector<std::string>{});
  EXPECT_EQ(SaveAndRead(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryOfCommandsTest,
    testing::Values(SessionCase{"ByHandDepositSteps",
                                [](HistoryOfCommandsTest& s) {
                                  // After 30 of the 100, 70 are left, which is why 80 is refused
                                  // and 70 ends the deposit. A goes from 10 to 40 and B from -5 to
                                  // 65; both rows carry the full 100.
                                  s.Deposit("100");
                                  s.Pick(s.window->grpDistribute, 1);
                                  s.ByHandEntry(1, "30");
                                  s.ByHandEntry(2, "80");  // more than is left: refused, no row
                                  s.ByHandEntry(2, "70");
                                },
                                {{HistoryAction::Deposit, "A", 30, 40, 100},
                                 {HistoryAction::Deposit, "B", 70, 65, 100}}},
                    SessionCase{"ByHandExpenseSteps",
                                [](HistoryOfCommandsTest& s) {
                                  // The rows follow the order of entry, not of the table: B goes
                                  // from -5 to -25, then A from 10 to -20. No choice of
                                  // distribution is made first, unlike for a deposit.
                                  s.Expense("50");
                                  s.ByHandEntry(2, "20");
                                  s.ByHandEntry(1, "30");
                                },
                                {{HistoryAction::Expense, "B", -20, -25, 50},
                                 {HistoryAction::Expense, "A", -30, -20, 50}}},
                    SessionCase{"BalanceEditButNotABudgetEdit",
                                [](HistoryOfCommandsTest& s) {
                                  // The lowest 16-bit value, reached from -5 by a change of
                                  // -32763. The double click in column 2 then edits a budget,
                                  // which leaves no row.
                                  s.EditBalance(2, "-32768");
                                  s.ClickCell(s.window->BudData, 2, 1);
                                  s.dialogs.Answer("55");
                                  s.DoubleClickCell(2, 1);
                                },
                                {{HistoryAction::Edit, "B", -32763, -32768, NoTotal}}},
                    SessionCase{"Delete",
                                [](HistoryOfCommandsTest& s) {
                                  // Removing B takes its balance from -5 to 0, hence a change of
                                  // +5.
                                  s.window->BudData->SetRow(2);
                                  s.Press(s.window->CatDelete);
                                },
                                {{HistoryAction::Delete, "B", 5, 0, NoTotal}}},
                    // The guard makes the first budget 1: the row is still the deleted one's.
                    SessionCase{"DeleteWhereTheGuardSetsTheFirstBudget",
                                [](HistoryOfCommandsTest& s) {
                                  // With A's budget at 0, deleting B would leave the table without
                                  // any budget. The expected row is the same as in the plain
                                  // Delete case.
                                  s.ClickCell(s.window->BudData, 2, 1);
                                  s.dialogs.Answer("0");
                                  s.DoubleClickCell(2, 1);
                                  s.window->BudData->SetRow(2);
                                  s.Press(s.window->CatDelete);
                                },
                                {{HistoryAction::Delete, "B", 5, 0, NoTotal}}},
                    SessionCase{"ReloadPriorData",
                                [](HistoryOfCommandsTest& s) { s.Menu("mnuPriorData"); },
                                {{HistoryAction::Reload, "A", -10, 0, NoTotal},
                                 {HistoryAction::Reload, "Saved", 9, 9, NoTotal},
                                 {HistoryAction::Reload, "B", 5, 0, NoTotal}}},
                    SessionCase{"ReloadDefaultData",
                                [](HistoryOfCommandsTest& s) { s.Menu("mnuDefaultData"); },
                                {{HistoryAction::Reload, "A", -10, 0, NoTotal},
                                 {HistoryAction::Reload, "B", 5, 0, NoTotal}}},
                    SessionCase{"ClearAllData",
                                [](HistoryOfCommandsTest& s) { s.Menu("mnuClearData"); },
                                {{HistoryAction::Clear, "A", -10, 0, NoTotal},
                                 {HistoryAction::Clear, "B", 5, 0, NoTotal}}},
                    SessionCase{"ClearAllCategories",
                                [](HistoryOfCommandsTest& s) { s.Menu("mnuClearCatsData"); },
                                {{HistoryAction::Clear, "A", -10, 0, NoTotal},
                                 {HistoryAction::Clear, "B", 5, 0, NoTotal}}},
                    SessionCase{"RenameThenEdit",
                                [](HistoryOfCommandsTest& s) {
                                  // The rename row keeps the balance, with a change of 0. The edit
                                  // after it uses the new name and goes from -5 to 3, a change of
                                  // 8. The equals sign and the comma in the name must survive the
                                  // way through the file.
                                  s.window->BudData->SetRow(2);
                                  s.dialogs.Answer("=B, new");
                                  s.Press(s.window->btnRename);
                                  s.EditBalance(2, "3");
                                },
                                {{HistoryAction::Rename, "B", 0, -5, NoTotal, "=B, new"},
                                 {HistoryAction::Edit, "=B, new", 8, 3, NoTotal}}},
                    SessionCase{"CommandsThatChangeNoBalance",
                                [](HistoryOfCommandsTest& s) {
                                  s.dialogs.Answer("New");
                                  s.Press(s.window->CatAdd);
                                  s.window->BudData->SetRow(1);
                                  s.Press(s.window->CatDelete);  // the new category, balance 0
                                  s.Pick(s.window->grpBudgetPeriods, 2);
                                  // With the new category deleted, row 1 is A again at balance 10,
                                  // so typing 10 changes nothing.
                                  s.EditBalance(1, "10");  // the balance it has
                                },
                                {}}));

TEST_F(HistoryTest, ExitWithoutSaveLeavesNoRows) {
  // A row from an earlier session, so the test shows that the old content stays as well as that
  // nothing is added.
  const std::string earlier =
      Header + FormatHistoryRows({{"2026-01-05T10:00:00", HistoryAction::Edit, "A", 1, 1, {}}});
  WriteFile(HistoryPath(), earlier);
  Open(MakeTable({{"A", 1, 100, 7}, {"B", 0, 100, 7}}));
  Deposit("50");
  Pick(window->grpDistribute, 0);
  EditBalance(1, "7");
  // Makes sure there were rows to lose; otherwise the unchanged file would prove nothing.
  ASSERT_FALSE(state.PendingHistory.empty());
  Press(window->btnExitNoSave);
  EXPECT_TRUE(forms::Application::TerminateRequested());
  EXPECT_EQ(ReadFile(HistoryPath()), earlier);
}

TEST_F(HistoryTest, AStepTakenBackByUndoLeavesNoRowAndRedoBringsItBack) {
  Open(MakeTable({{"A", 1, 100, 7}, {"B", 0, 100, 7}}));
  Deposit("50");
  Pick(window->grpDistribute, 0);
  EditBalance(1, "7");
  Menu("mnuClearData");
  // The clear goes, the edit goes, the edit returns, the clear returns and goes again, so the
  // deposit and the edit remain. The deposit of 50 splits into 25 and 25, bringing A to 26, and
  // the edit to 7 is then a change of -19.
  Choose("mnuUndo");  // the clear
  Choose("mnuUndo");  // the edit
  Choose("mnuRedo");  // the edit again
  Choose("mnuRedo");  // the clear again
  Choose("mnuUndo");  // and back
  EXPECT_EQ(SaveAndRead(), (std::vector<Saved>{{HistoryAction::Deposit, "A", 25, 26, 50},
                                               {HistoryAction::Deposit, "B", 25, 25, 50},
                                               {HistoryAction::Edit, "A", -19, 7, NoTotal}}));
}

TEST_F(HistoryTest, AFailedSaveOfTheBudgetAppendsNothing) {
  // Mode 0444 bars writing for an ordinary user but not for root, so this test needs an account
  // without root's rights.
  WriteFile(folder / "Budget.dta", FormatBudget(MakeTable({{"A", 1, 100, 7}})));
  ::chmod((folder / "Budget.dta").c_str(), 0444);
  Open(MakeTable({{"A", 1, 100, 7}}));
  EditBalance(1, "7");
  Press(window->Exit);
  EXPECT_EQ(reports, std::vector<std::string>{"File access denied."});
  EXPECT_FALSE(std::filesystem::exists(HistoryPath()));
  // The row stays pending after the failed save instead of being dropped with it.
  EXPECT_EQ(state.PendingHistory.size(), 1u);
}

TEST_F(HistoryTest, AReadOnlyHistoryFileStillLetsTheBudgetBeSavedAndTheRowsComeAtTheNextStart) {
  WriteFile(HistoryPath(), Header);
  ::chmod(HistoryPath().c_str(), 0444);
  Open(MakeTable({{"A", 1, 100, 7}}));
  EditBalance(1, "7");
  Press(window->Exit);
  EXPECT_EQ(reports, std::vector<std::string>{
                         "History.csv could not be written: File access denied. Its rows are "
                         "kept and will be added when it can be written."});
  // The budget was saved, so the session still ends; a history that can't be written gives a
  // message and doesn't hold up the exit.
  EXPECT_TRUE(forms::Application::TerminateRequested());
  EXPECT_EQ(ParseBudget(ReadFile(folder / "Budget.dta")).CatBalance[1], 7);
  EXPECT_EQ(ReadFile(HistoryPath()), Header);

  ::chmod(HistoryPath().c_str(), 0644);
  // The first start adds the row that was kept, and the second must not add it again, so the file
  // holds one row after both.
  for (int start = 1; start <= 2; ++start) {
    BudgetState next(folder);
    next.File.LoadBudgetAtStart(next.Table);
    const std::vector<HistoryRow> rows = HistoryFile(folder).Read();
    ASSERT_EQ(rows.size(), 1u) << "after start " << start;
    EXPECT_EQ(rows[0].Balance, 7);
  }
}

// The windows reach History.csv through the data folder's file system and stamp rows with
// its clock: a full disk there keeps the rows, and they arrive with the set time once it can
// be written.
TEST_F(HistoryTest, TheRowsGoThroughTheDataFoldersFileSystemAndCarryItsTime) {
  clock.now = TestClock::LocalTime(2031, 7, 4, 12, 30, 5);
  // Fails the opening of this one file with the error of a full disk, while the budget beside it
  // can still be saved.
  files.FailOpenOf(HistoryPath(), ENOSPC);
  Open(MakeTable({{"A", 1, 100, 7}}));
  EditBalance(1, "7");
  Press(window->Exit);
  EXPECT_EQ(reports, std::vector<std::string>{
                         "History.csv could not be written: Disk full. Its rows are kept and "
                         "will be added when it can be written."});
  EXPECT_EQ(ParseBudget(ReadFile(folder / "Budget.dta")).CatBalance[1], 7);
  EXPECT_FALSE(std::filesystem::exists(HistoryPath()));

  // Lifts the failure before the next start tries the file again.
  files.FailOpenOf({}, 0);
  BudgetState next(storage::DataFolder{folder, &files, &clock});
  next.File.LoadBudgetAtStart(next.Table);
  const std::vector<HistoryRow> rows = HistoryFile(folder).Read();
  ASSERT_EQ(rows.size(), 1u);
  // Local time to the second, with no zone, as set on the test clock above.
  EXPECT_EQ(rows[0].Time, "2031-07-04T12:30:05");
  EXPECT_EQ(rows[0].Balance, 7);
}

TEST_F(HistoryTest, ASessionAfterACutOffLineAddsReadableRows) {
  const std::string complete =
      Header + FormatHistoryRows({{"2026-01-05T10:00:00", HistoryAction::Edit, "A", 1, 1, {}}});
  // The last line breaks off inside a quoted field and has no line end. A row appended straight
  // after it would become part of that open field.
  WriteFile(HistoryPath(), complete + "2026-01-05T10:00:01,Deposit,\"A");
  Open(MakeTable({{"A", 1, 100, 7}}));
  EditBalance(1, "7");
  // The broken line isn't read as a row, while the complete one before it and the new one after it
  // both are. The new row goes from 1 to 7, a change of 6.
  EXPECT_EQ(SaveAndRead(), (std::vector<Saved>{{HistoryAction::Edit, "A", 1, 1, std::nullopt},
                                               {HistoryAction::Edit, "A", 6, 7, std::nullopt}}));
}

}  // namespace
