// SPDX-License-Identifier: GPL-3.0-or-later
// A session kept for recovery: brought back at the next start after a crash, or set aside;
// the changes an exit without a save dropped, restored in the next session; a recovery file
// that cannot be written said once.
#include <QAction>
#include <QDialogButtonBox>
#include <QUndoStack>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "storage/BudgetFormat.h"
#include "storage/HistoryFile.h"
#include "storage/ImportFiles.h"
#include "storage/RecoveryFile.h"
#include "tests/support/HistoryRows.h"
#include "tests/support/ModalDialogs.h"
#include "tests/ui/WorkWindowFixture.h"
#include "ui/ImportWindow.h"
#include "ui/SessionHistory.h"
#include "ui/Title.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace fs = std::filesystem;

namespace {

// A coffee and a salary, as a bank's QIF file gives them.
const std::string Statement =
    "!Type:Bank\r\n"
    "D12/30/2026\r\nT-4.50\r\nPKiosk\r\n^\r\n"
    "D12/31/2026\r\nT120.00\r\nPEmployer\r\n^\r\n";

class RecoveryTest : public WorkWindowTest {
 protected:
  void SetUp() override {
    WorkWindowTest::SetUp();
    WriteFile(folder / "Budget.dta",
              FormatBudget(MakeTable({{"Food", 10, 50, 7}, {"Rent", 20, 400, 30.5f}})));
    clock.now = TestClock::LocalTime(2027, 1, 4, 14, 32, 10);
  }
  void TearDown() override {
    title.reset();
    window.reset();
    next.reset();
    WorkWindowTest::TearDown();
  }

  // Starts a session on s as the program does: the budget read, a session left by a crash
  // offered, both windows built.
  void Start(BudgetState& s) {
    title.reset();
    window.reset();
    s.File.LoadBudgetAtStart(s.Table);
    LoadAccounts(s);
    s.Recovery.StartFrom(s.File.BytesSeen(), s.Table);
    broughtBack = s.Recovery.OfferLeftSession(s, dialogs);
    title = std::make_unique<TTitlePage>();
    window = std::make_unique<TBudgetData>(s, dialogs);
    title->WorkWindow = window.get();
    title->Recovery = &s.Recovery;
  }
  // The next start in the folder, with a state of its own.
  BudgetState& StartNext() {
    window.reset();
    next = std::make_unique<BudgetState>(DataFolder{folder, &files, &clock});
    Start(*next);
    return *next;
  }

  // Three changes in effect, in five records: a deposit shared out, a rename, an expense by
  // hand, undone and done again.
  void MakeChanges() {
    Deposit("100");
    Pick(window->grpDistribute, 0);
    dialogs.Answer("Groceries");
    Press(window->btnRename);
    Expense("30");
    ByHandEntry(2, "30");
    Choose("mnuUndo");
    Choose("mnuRedo");
    ASSERT_TRUE(dialogs.AllUsed());
  }

  // The side state a session changes beside the table: a statement imported (a coffee by the
  // rule of Import.rules, a salary to All Categories), an account added, and the note of a
  // deposit: four changes.
  void MakeSideChanges() {
    ShowWindow();
    ImportStatement(true);
    WhenModal([](QWidget* dialog) {
      dialog->findChild<QLineEdit*>("AccountName")->setText(QStringLiteral("Giro"));
      dialog->findChild<QLineEdit*>("AccountBalance")->setText(QStringLiteral("3210.5"));
      dialog->findChild<QPushButton*>("AccountAdd")->click();
      dialog->findChild<QDialogButtonBox*>("AccountsClose")
          ->button(QDialogButtonBox::Close)
          ->click();
    });
    Choose("mnuAccounts");
    Deposit("100");
    Pick(window->grpDistribute, 0);
    dialogs.Answer("2027-01-02");
    dialogs.Answer("Paycheck");
    Choose("mnuDateAndNote");
    ASSERT_TRUE(dialogs.AllUsed());
    ASSERT_EQ(reports, std::vector<std::string>{});
  }
  // Chooses the statement in "Import Statement..." and imports its lines, or only looks at
  // them and cancels, expecting each to have been imported already.
  void ImportStatement(bool import) {
    WriteFile(folder / "January.qif", Statement);
    dialogs.Open({folder / "January.qif"});
    bool answered = false;
    WhenModal([&](QWidget* dialog) {
      auto* review = qobject_cast<ImportWindow*>(dialog);
      ASSERT_NE(review, nullptr) << "the import window did not open";
      answered = true;
      if (import) {
        QTest::keyClick(review->Table, Qt::Key_Return);
        return;
      }
      for (int line = 0; line < review->Model->rowCount(); ++line)
        EXPECT_EQ(review->Model->index(line, ImportModel::Status).data().toString(),
                  "already imported");
      EXPECT_FALSE(review->ImportButton->isEnabled());
      review->CancelButton->click();
    });
    Choose("mnuImportStatement");
    EXPECT_TRUE(answered);
  }
  std::string ExitDescription() const {
    return window->btnExitNoSave->accessibleDescription().toStdString();
  }

  QAction* Item(const char* name) const {
    return window->findChild<QAction*>(QString::fromLatin1(name));
  }
  std::vector<std::string> Backups() const {
    std::vector<std::string> names;
    if (fs::exists(folder / "Budget.backups"))
      for (const auto& entry : fs::directory_iterator(folder / "Budget.backups"))
        names.push_back(entry.path().filename());
    return names;
  }
  bool RecoveryThere() const { return fs::exists(folder / "Budget.recovery"); }

  std::unique_ptr<TTitlePage> title;
  std::unique_ptr<BudgetState> next;
  bool broughtBack = false;
};

const char* const Offer =
    "Brindlow was not ended by one of its exits (last change 14:32 today). 3 changes made after "
    "the last save can be brought back. [Bring Back] [Keep the Saved Budget]";

TEST_F(RecoveryTest, AfterACrashBringBackGivesTheTableAndRowsUnsaved) {
  Start(state);
  MakeChanges();
  const CategoryTable table = state.Table;
  const std::vector<HistoryRow> rows = state.PendingHistory;
  ASSERT_EQ(rows.size(), 4u);  // two shares, a rename, one by-hand part
  const std::string saved = ReadFile(folder / "Budget.dta");
  // The process ends here with nothing more done, as a kill leaves it.

  dialogs.Reply(forms::Dialogs::Answer::Yes);
  BudgetState& after = StartNext();
  EXPECT_EQ(dialogs.questions, std::vector<std::string>{Offer});
  EXPECT_TRUE(broughtBack);
  EXPECT_EQ(after.Table, table);
  EXPECT_EQ(after.PendingHistory, rows);
  EXPECT_EQ(Cell(0, 1), "Groceries");
  EXPECT_EQ(window->findChild<QUndoStack*>()->count(), 0);
  EXPECT_EQ(ReadFile(folder / "Budget.dta"), saved);  // unsaved, as if just made
  EXPECT_EQ(reports, std::vector<std::string>{});

  Press(window->Exit);
  EXPECT_EQ(ReadFile(folder / "Budget.dta"), FormatBudget(table));
  EXPECT_EQ(ParseHistory(ReadFile(folder / "History.csv")), rows);
  EXPECT_FALSE(RecoveryThere());
}

// Changes made after the session was brought back are kept with it: a second crash brings
// back both.
TEST_F(RecoveryTest, ABroughtBackSessionGoesOnBeingKept) {
  Start(state);
  MakeChanges();
  dialogs.Reply(forms::Dialogs::Answer::Yes);
  BudgetState& second = StartNext();
  Deposit("20");
  Pick(window->grpDistribute, 0);
  const CategoryTable table = second.Table;
  const std::vector<HistoryRow> rows = second.PendingHistory;

  dialogs.Reply(forms::Dialogs::Answer::Yes);
  dialogs.questions.clear();
  BudgetState& third = StartNext();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_NE(dialogs.questions[0].find(" 4 changes made after the last save"), std::string::npos)
      << dialogs.questions[0];
  EXPECT_EQ(third.Table, table);
  EXPECT_EQ(third.PendingHistory, rows);
}

TEST_F(RecoveryTest, KeepTheSavedBudgetSetsTheChangesAsideUnderANameOfTheirOwn) {
  Start(state);
  MakeChanges();
  const std::string kept = ReadFile(folder / "Budget.recovery");
  dialogs.Reply(forms::Dialogs::Answer::No);
  BudgetState& after = StartNext();
  EXPECT_FALSE(broughtBack);
  EXPECT_EQ(FormatBudget(after.Table), ReadFile(folder / "Budget.dta"));
  EXPECT_TRUE(after.PendingHistory.empty());
  EXPECT_FALSE(RecoveryThere());
  const std::vector<std::string> names = Backups();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].ends_with("-changes-not-brought-back.recovery")) << names[0];
  EXPECT_EQ(ReadFile(folder / "Budget.backups" / names[0]), kept);
  EXPECT_EQ(reports, std::vector<std::string>{});
}

// Changes made to a Budget.dta that another program has replaced since are not put over it.
TEST_F(RecoveryTest, ChangesToABudgetChangedSinceAreSetAsideAndSaidWhere) {
  Start(state);
  MakeChanges();
  const std::string replaced = FormatBudget(MakeTable({{"Synced", 1, 2, 7}}));
  WriteFile(folder / "Budget.dta", replaced);
  BudgetState& after = StartNext();
  EXPECT_EQ(dialogs.questions, std::vector<std::string>{});
  EXPECT_EQ(FormatBudget(after.Table), replaced);
  const std::vector<std::string> names = Backups();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].ends_with("-changes-to-another-budget.recovery")) << names[0];
  EXPECT_EQ(reports, std::vector<std::string>{
                         "Brindlow was not ended by one of its exits, but Budget.dta has changed "
                         "since, so the 3 changes made after the last save were not brought "
                         "back. They are kept in Budget.backups as " +
                         names[0] + "."});
  EXPECT_FALSE(RecoveryThere());
}

// A file cut by the crash brings back its whole changes and says how many were lost.
TEST_F(RecoveryTest, ADamagedFileBringsBackTheWholeChangesAndSaysWhatWasLost) {
  Start(state);
  MakeChanges();
  // The last record cut short, as a crash in its write leaves it, the room after it gone.
  const std::string bytes = ReadFile(folder / "Budget.recovery");
  WriteFile(folder / "Budget.recovery", bytes.substr(0, bytes.find_last_not_of('\0') + 1 - 3));
  dialogs.Reply(forms::Dialogs::Answer::Yes);
  StartNext();
  EXPECT_EQ(dialogs.questions,
            std::vector<std::string>{
                "Brindlow was not ended by one of its exits (last change 14:32 today). 2 changes "
                "made after the last save can be brought back. 1 change after them could not be "
                "read and is lost. [Bring Back] [Keep the Saved Budget]"});
  EXPECT_EQ(Cell(0, 1), "Groceries");
}

TEST_F(RecoveryTest, AFileThatIsNotOneOfTheBudgetsIsRefusedAndTheStartGoesOn) {
  fs::create_directory(folder / "Budget.recovery");
  Start(state);
  EXPECT_EQ(reports, std::vector<std::string>{"Budget.recovery: Is a directory."});
  EXPECT_EQ(Cell(0, 1), "Food");
  EXPECT_TRUE(fs::is_directory(folder / "Budget.recovery"));
}

TEST_F(RecoveryTest, AFileThatCannotBeWrittenIsSaidOnceAndTheSessionGoesOn) {
  files.FailOpenOf(folder / "Budget.recovery", EROFS);
  Start(state);
  MakeChanges();
  EXPECT_EQ(reports, std::vector<std::string>{
                         "Changes cannot be kept for recovery: File access denied. Save with "
                         "Exit with Save to keep them."});
  EXPECT_EQ(Cell(0, 1), "Groceries");
  Press(window->Exit);
  EXPECT_EQ(ReadFile(folder / "Budget.dta"), FormatBudget(state.Table));
}

// The side state comes back with the table: the import's identities (the same statement again
// adds nothing), its rules, the accounts and the entry note on the rows; Exit with Save then
// saves all of it.
TEST_F(RecoveryTest, BringBackGivesTheImportTheAccountsAndTheNotesAndTheSaveKeepsThem) {
  WriteFile(folder / "Import.rules", "Payee,Kiosk,Food\r\n");
  Start(state);
  MakeSideChanges();
  const CategoryTable table = state.Table;
  const std::vector<HistoryRow> rows = state.PendingHistory;
  ASSERT_NE(state.Imports, nullptr);
  const ImportRecord imports = *state.Imports;
  ASSERT_EQ(imports.Imported.size(), 2u);
  EXPECT_EQ(imports.Rules.Envelopes.at("Employer"), "All Categories");
  const AccountBook accounts = state.Accounts;
  const std::vector<EntryNote> notes = state.Notes;
  ASSERT_EQ(notes.size(), 1u);

  dialogs.Reply(forms::Dialogs::Answer::Yes);
  BudgetState& after = StartNext();
  ASSERT_TRUE(broughtBack);
  EXPECT_NE(dialogs.questions.at(0).find(" 4 changes made after"), std::string::npos);
  EXPECT_EQ(after.Table, table);
  EXPECT_EQ(after.PendingHistory, rows);
  ASSERT_NE(after.Imports, nullptr);
  EXPECT_EQ(*after.Imports, imports);
  EXPECT_EQ(after.Accounts, accounts);
  EXPECT_EQ(after.Notes, notes);
  EXPECT_EQ(after.PendingHistory.back().Payee, "Paycheck");
  EXPECT_EQ(after.PendingHistory.back().Date, "2027-01-02");
  EXPECT_EQ(window->lblAccounts->text().toStdString(),
            "Accounts 3210 \xE2\x88\x92 envelopes " + std::to_string(table.TotalBalance) + " = " +
                std::to_string(3210 - table.TotalBalance) + " not in any envelope");

  ShowWindow();
  ImportStatement(false);
  EXPECT_EQ(after.Table, table);
  EXPECT_EQ(after.PendingHistory, rows);

  Press(window->Exit);
  EXPECT_EQ(reports, std::vector<std::string>{});
  EXPECT_EQ(ReadFile(folder / "Budget.dta"), FormatBudget(table));
  EXPECT_EQ(ParseHistory(ReadFile(folder / "History.csv")), rows);
  EXPECT_EQ(ReadImportRecord(folder, PosixFileSystem()), imports);
  EXPECT_EQ(ReadFile(folder / "Accounts.list"), "Account,,Giro,bank,3210.5,2027-01-04\r\n");
  EXPECT_FALSE(RecoveryThere());
}

// What an exit without a save dropped comes back with its side state as one undo step, which
// takes all of it back.
TEST_F(RecoveryTest, RestoredDroppedChangesBringTheirImportAccountsAndNotes) {
  WriteFile(folder / "Import.rules", "Payee,Kiosk,Food\r\n");
  Start(state);
  MakeSideChanges();
  const SessionState session = state;
  const std::vector<HistoryRow> rows = state.PendingHistory;
  Press(window->btnExitNoSave);

  BudgetState& after = StartNext();
  const SessionState saved = after;
  Choose("mnuRestoreDropped");
  EXPECT_EQ(after.Table, session.Table);
  EXPECT_EQ(after.PendingHistory, rows);
  ASSERT_NE(after.Imports, nullptr);
  EXPECT_EQ(*after.Imports, *session.Imports);
  EXPECT_EQ(after.Accounts, session.Accounts);
  EXPECT_EQ(after.Notes, session.Notes);
  EXPECT_EQ(ExitDescription(), "Ends without saving 4 changes.");
  Choose("mnuUndo");
  EXPECT_EQ(static_cast<const SessionState&>(after), saved);
  EXPECT_TRUE(after.PendingHistory.empty());
  EXPECT_EQ(ExitDescription(), "");
  Choose("mnuRedo");
  EXPECT_EQ(after.Accounts, session.Accounts);
  EXPECT_EQ(after.PendingHistory, rows);

  // Kept for recovery like any command: a crash now brings it back.
  dialogs.Reply(forms::Dialogs::Answer::Yes);
  BudgetState& third = StartNext();
  EXPECT_EQ(third.PendingHistory, rows);
  ASSERT_NE(third.Imports, nullptr);
  EXPECT_EQ(*third.Imports, *session.Imports);
  EXPECT_EQ(third.Accounts, session.Accounts);
  EXPECT_EQ(reports, std::vector<std::string>{});
}

// The exit's description and the offer count the changes in effect: an undo takes one away, a
// redo puts it back, and the changes brought back count from the start.
TEST_F(RecoveryTest, TheChangesCountedAreThoseInEffectBroughtBackOnesToo) {
  Start(state);
  EXPECT_EQ(ExitDescription(), "");
  MakeChanges();
  EXPECT_EQ(ExitDescription(), "Ends without saving 3 changes.");
  dialogs.Reply(forms::Dialogs::Answer::Yes);
  StartNext();
  EXPECT_EQ(dialogs.questions, std::vector<std::string>{Offer});
  EXPECT_EQ(ExitDescription(), "Ends without saving 3 changes.");
  dialogs.Answer("New");
  Press(window->CatAdd);
  EXPECT_EQ(ExitDescription(), "Ends without saving 4 changes.");
  Choose("mnuUndo");
  EXPECT_EQ(ExitDescription(), "Ends without saving 3 changes.");
  Choose("mnuUndo");  // nothing left to undo: the brought-back changes stay
  EXPECT_EQ(ExitDescription(), "Ends without saving 3 changes.");
}

// A session whose every change was taken back leaves the saved budget as it was: nothing is
// offered, and its file is kept aside all the same.
TEST_F(RecoveryTest, ASessionWhoseChangesWereAllTakenBackIsSetAsideUnasked) {
  Start(state);
  dialogs.Answer("New");
  Press(window->CatAdd);
  Choose("mnuUndo");
  ASSERT_TRUE(RecoveryThere());
  StartNext();
  EXPECT_FALSE(broughtBack);
  EXPECT_EQ(dialogs.questions, std::vector<std::string>{});
  EXPECT_EQ(reports, std::vector<std::string>{});
  const std::vector<std::string> names = Backups();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].ends_with("-changes-not-brought-back.recovery")) << names[0];
}

// A deposit after an import and an account writes none of the side files again: what a
// command costs does not grow with what the session imported.
TEST_F(RecoveryTest, ACommandThatChangesNoSideFileWritesNone) {
  WriteFile(folder / "Import.rules", "Payee,Kiosk,Food\r\n");
  Start(state);
  MakeSideChanges();
  // The records, without the room of zeros after them.
  const auto records = [&] {
    std::string bytes = ReadFile(folder / "Budget.recovery");
    bytes.resize(bytes.find_last_not_of('\0') + 1);
    return bytes;
  };
  const std::size_t before = records().size();
  Deposit("10");
  Pick(window->grpDistribute, 0);
  const std::string appended = records().substr(before);
  EXPECT_NE(appended.find("\r\nnotes 0\r\nside 0\r\n"), std::string::npos) << appended;
  for (const char* name : {"Import.", "Accounts.list", "joined", "Paycheck"})
    EXPECT_EQ(appended.find(name), std::string::npos) << name;
}

// Each of the ends without a save asks nothing; what it dropped, the next session restores.
struct DroppingExit {
  const char* what;
  void (*end)(TBudgetData& window, TTitlePage& title);
};

void PrintTo(const DroppingExit& c, std::ostream* out) { *out << c.what; }

class DroppedChanges : public RecoveryTest, public testing::WithParamInterface<DroppingExit> {};

TEST_P(DroppedChanges, AreRestoredInTheNextSessionAsOneUndoStep) {
  Start(state);
  MakeChanges();
  const CategoryTable table = state.Table;
  const std::vector<HistoryRow> rows = state.PendingHistory;
  const std::string saved = ReadFile(folder / "Budget.dta");
  GetParam().end(*window, *title);
  EXPECT_TRUE(forms::Application::TerminateRequested());
  EXPECT_FALSE(RecoveryThere());
  ASSERT_EQ(Backups().size(), 1u);
  EXPECT_TRUE(Backups()[0].ends_with("-dropped-changes.recovery")) << Backups()[0];

  BudgetState& after = StartNext();
  EXPECT_EQ(dialogs.questions, std::vector<std::string>{});
  EXPECT_EQ(FormatBudget(after.Table), ReadFile(folder / "Budget.dta"));
  ASSERT_TRUE(Item("mnuRestoreDropped")->isEnabled());
  Choose("mnuRestoreDropped");
  EXPECT_EQ(after.Table, table);
  EXPECT_EQ(after.PendingHistory, rows);
  EXPECT_EQ(Cell(0, 1), "Groceries");
  EXPECT_FALSE(Item("mnuRestoreDropped")->isEnabled());
  EXPECT_EQ(Item("mnuUndo")->text(), QStringLiteral("&Undo Restore Dropped Changes"));
  EXPECT_EQ(ReadFile(folder / "Budget.dta"), saved);
  Choose("mnuUndo");
  EXPECT_EQ(Cell(0, 1), "Food");
  EXPECT_TRUE(after.PendingHistory.empty());
  EXPECT_EQ(reports, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Exits, DroppedChanges,
                         testing::Values(DroppingExit{"ExitWithoutSave",
                                                      [](TBudgetData& w, TTitlePage&) {
                                                        QTest::mouseClick(w.btnExitNoSave,
                                                                          Qt::LeftButton);
                                                      }},
                                         DroppingExit{"StartWindowsExit",
                                                      [](TBudgetData& w, TTitlePage& start) {
                                                        w.hide();
                                                        QTest::mouseClick(start.Exit,
                                                                          Qt::LeftButton);
                                                      }},
                                         DroppingExit{"StartWindowClosedByItsFrame",
                                                      [](TBudgetData& w, TTitlePage& start) {
                                                        w.hide();
                                                        start.show();
                                                        start.close();
                                                      }}),
                         [](const testing::TestParamInfo<DroppingExit>& param) {
                           return std::string(param.param.what);
                         });

TEST_F(RecoveryTest, DroppedChangesAreNotOfferedOnceBudgetDtaChangedOrACommandRan) {
  Start(state);
  MakeChanges();
  Press(window->btnExitNoSave);

  StartNext();
  ASSERT_TRUE(Item("mnuRestoreDropped")->isEnabled());
  dialogs.Answer("New");
  Press(window->CatAdd);
  EXPECT_FALSE(Item("mnuRestoreDropped")->isEnabled());
  Choose("mnuUndo");
  EXPECT_FALSE(Item("mnuRestoreDropped")->isEnabled());

  WriteFile(folder / "Budget.dta", FormatBudget(MakeTable({{"Synced", 1, 2, 7}})));
  StartNext();
  EXPECT_FALSE(Item("mnuRestoreDropped")->isEnabled());
}

TEST_F(RecoveryTest, ExitWithSaveLeavesNoRecoveryFileAndNothingToRestore) {
  Start(state);
  MakeChanges();
  ASSERT_TRUE(RecoveryThere());
  Press(window->Exit);
  EXPECT_FALSE(RecoveryThere());
  EXPECT_EQ(Backups().size(), 1u);  // the copy of the budget replaced
  StartNext();
  EXPECT_EQ(dialogs.questions, std::vector<std::string>{});
  EXPECT_FALSE(Item("mnuRestoreDropped")->isEnabled());
}

}  // namespace
