// SPDX-License-Identifier: GPL-3.0-or-later
// The work window killed (SIGKILL) at random moments of a scripted session of a few hundred
// commands (the categories' commands, deposits and expenses, undo and redo, entry notes,
// accounts and statements imported): at the next start, Bring Back gives the table, the
// history rows, the accounts and the import record as they were after the last command that
// had returned, or after the one in progress. The session runs in a process of its own, this
// test program started again for its one disabled test.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ledger/EntryNotes.h"
#include "storage/AccountsFile.h"
#include "storage/BudgetFormat.h"
#include "storage/HistoryFile.h"
#include "storage/ImportFiles.h"
#include "tests/support/ModalDialogs.h"
#include "tests/ui/WorkWindowFixture.h"
#include "ui/ImportWindow.h"
#include "ui/SessionHistory.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace fs = std::filesystem;

namespace {

constexpr int Steps = 300;
constexpr int Kills = 25;

std::uint64_t SeedOfRun() {
  if (const char* replay = std::getenv("BRINDLOW_SEED")) return std::strtoull(replay, nullptr, 10);
  return std::random_device{}();
}

const CategoryTable StartTable =
    MakeTable({{"Food", 100, 50, 7}, {"Rent", 200, 400, 30.5f}, {"Car", 30, 60, 14}});

// What the session shows after a step: the budget as saved, its rows as History.csv would
// hold them (with their entry notes), its accounts once changed and its import record once an
// import changed it, as their files would hold them.
struct Seen {
  std::string table, rows, accounts, imports;
  bool operator==(const Seen&) const = default;
};

Seen SeenIn(const BudgetState& s) {
  Seen seen{FormatBudget(s.Table), FormatHistoryRows(s.PendingHistory), {}, {}};
  if (s.Accounts.Changed) seen.accounts = FormatAccounts(s.Accounts.List);
  if (s.Imports)
    for (const auto& [name, bytes] : ImportRecordFiles(*s.Imports))
      seen.imports += name + ":\n" + bytes;
  return seen;
}

class RecoveryKillTest : public WorkWindowTest {
 protected:
  void SetUp() override {
    WorkWindowTest::SetUp();
    clock.now = TestClock::LocalTime(2027, 1, 4, 9, 0, 0);  // the same rows in every process
  }

  // Runs the session of seed on the window over s, a start as the program's, calling
  // afterStep with the number of steps that have returned.
  void RunScript(BudgetState& s, std::uint64_t seed, const std::function<void(int)>& afterStep) {
    s.File.LoadBudgetAtStart(s.Table);
    s.Recovery.StartFrom(s.File.BytesSeen(), s.Table);
    window = std::make_unique<TBudgetData>(s, dialogs);
    window->show();
    std::mt19937_64 random(seed);
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int step = 1; step <= Steps; ++step) {
      const int count = s.Table.CatCount;
      const int row = 1 + below(count);
      switch (below(13)) {
        case 0:
          if (count >= 20) break;
          window->BudData->SetRow(row);
          dialogs.Answer("Step " + std::to_string(step));
          Press(window->CatAdd);
          break;
        case 1:
          window->BudData->SetRow(row);
          Press(window->CatDelete);
          break;
        case 2:
          window->BudData->SetRow(row);
          dialogs.Answer("Renamed " + std::to_string(step));
          Press(window->btnRename);
          break;
        case 3:
          window->BudData->SetRow(row);
          Press(below(2) ? window->btnUP : window->btnDOWN);
          break;
        case 4:
          Deposit(std::to_string(1 + below(200)));
          Pick(window->grpDistribute, 0);
          break;
        case 5:
          Expense("7");
          ByHandEntry(row, "7");
          break;
        case 6:
          ClickCell(window->BudData, 1, row);
          dialogs.Answer(std::to_string(below(500) - 100));
          DoubleClickCell(1, row);
          break;
        case 7:
        case 8:
          Choose("mnuUndo");
          break;
        case 9:
          if (!LastTypedEntry(s.PendingHistory)) break;
          dialogs.Answer("2026-12-" + std::to_string(10 + below(20)));
          dialogs.Answer("Note " + std::to_string(step));
          Choose("mnuDateAndNote");
          break;
        case 10: {
          const std::string balance = std::to_string(below(900)) + "." + std::to_string(below(10));
          WhenModal([step, balance](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("AccountName")
                ->setText(QString::fromStdString("Account " + std::to_string(step)));
            dialog->findChild<QLineEdit*>("AccountBalance")
                ->setText(QString::fromStdString(balance));
            dialog->findChild<QPushButton*>("AccountAdd")->click();
            dialog->findChild<QDialogButtonBox*>("AccountsClose")
                ->button(QDialogButtonBox::Close)
                ->click();
          });
          Choose("mnuAccounts");
          break;
        }
        case 11: {
          // A statement of one salary, which goes to All Categories as it is offered.
          const fs::path statement = s.Folder.path / ("Step" + std::to_string(step) + ".qif");
          WriteFile(statement, "!Type:Bank\r\nD12/" + std::to_string(13 + below(15)) +
                                   "/2026\r\nT" + std::to_string(1 + below(90)) + ".50\r\nPPayer " +
                                   std::to_string(step) + "\r\n^\r\n");
          dialogs.Open({statement});
          WhenModal([](QWidget* dialog) {
            QTest::keyClick(qobject_cast<ImportWindow*>(dialog)->Table, Qt::Key_Return);
          });
          Choose("mnuImportStatement");
          break;
        }
        default:
          Choose("mnuRedo");
      }
      afterStep(step);
    }
  }

  // The start after a kill in folder: the budget read and the session left brought back.
  Seen BroughtBack(const fs::path& session) {
    BudgetState s{DataFolder{session, &PosixFileSystem(), &clock}};
    s.File.LoadBudgetAtStart(s.Table);
    LoadAccounts(s);
    s.Recovery.StartFrom(s.File.BytesSeen(), s.Table);
    ScriptedDialogs answers;
    answers.Reply(forms::Dialogs::Answer::Yes);
    s.Recovery.OfferLeftSession(s, answers);
    return SeenIn(s);
  }
};

// Started with the session's folder and seed; writes after each step how many have returned.
TEST_F(RecoveryKillTest, DISABLED_Session) {
  const char* where = std::getenv("BRINDLOW_KILL_FOLDER");
  ASSERT_NE(where, nullptr);
  const fs::path session = where;
  BudgetState s{DataFolder{session, &PosixFileSystem(), &clock}};
  const int progress = ::open((session / "progress").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(progress, 0);
  RunScript(s, std::strtoull(std::getenv("BRINDLOW_SEED"), nullptr, 10), [&](int step) {
    ASSERT_EQ(::pwrite(progress, &step, sizeof step, 0), static_cast<ssize_t>(sizeof step));
  });
  ::close(progress);
}

// The session of seed in folder, in a process of its own.
pid_t StartSession(const fs::path& folder, std::uint64_t seed) {
  const std::string self = fs::read_symlink("/proc/self/exe");
  const std::string folderVar = "BRINDLOW_KILL_FOLDER=" + folder.string();
  const std::string seedVar = "BRINDLOW_SEED=" + std::to_string(seed);
  const pid_t child = ::fork();
  if (child == 0) {
    ::putenv(const_cast<char*>(folderVar.c_str()));
    ::putenv(const_cast<char*>(seedVar.c_str()));
    ::execl(self.c_str(), self.c_str(), "--gtest_also_run_disabled_tests",
            "--gtest_filter=RecoveryKillTest.DISABLED_Session", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

int StepsReturned(const fs::path& folder) {
  int step = 0;
  const int progress = ::open((folder / "progress").c_str(), O_RDONLY);
  if (progress < 0) return 0;
  if (::read(progress, &step, sizeof step) != static_cast<ssize_t>(sizeof step)) step = 0;
  ::close(progress);
  return step;
}

TEST_F(RecoveryKillTest, BringBackGivesTheSessionAsTheLastCommandLeftIt) {
  const std::uint64_t seed = SeedOfRun();
  std::cout << "recovery kill seed " << seed << " (BRINDLOW_SEED=" << seed << " replays it)\n";
  RecordProperty("seed", std::to_string(seed));

  // What the session shows after each step, run here once on a folder of its own.
  WriteFile(folder / "Budget.dta", FormatBudget(StartTable));
  files.syncsNothing = true;
  std::vector<Seen> expected;
  RunScript(state, seed, [&](int) { expected.push_back(SeenIn(state)); });
  window.reset();
  ASSERT_TRUE(dialogs.AllUsed());
  expected.insert(expected.begin(), Seen{FormatBudget(StartTable), "", "", ""});

  const auto freshSession = [&](int run) {
    const fs::path session = folder / ("run" + std::to_string(run));
    fs::create_directory(session);
    WriteFile(session / "Budget.dta", FormatBudget(StartTable));
    return session;
  };
  // One session to its end: its file brings back its end.
  const fs::path whole = freshSession(0);
  const pid_t first = StartSession(whole, seed);
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the session failed";
  ASSERT_EQ(StepsReturned(whole), Steps);
  EXPECT_EQ(BroughtBack(whole), expected[Steps]);

  std::mt19937_64 random(seed);
  int brokenOff = 0;
  for (int kill = 1; kill <= Kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const fs::path session = freshSession(kill);
    const pid_t child = StartSession(session, seed);
    // Once a step picked at random has returned, within the next millisecond or two.
    const int target = static_cast<int>(random() % Steps);
    bool ended = false;
    while (!ended && StepsReturned(session) < target) {
      ended = ::waitpid(child, &status, WNOHANG) == child;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    if (!ended) {
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
      ASSERT_EQ(::kill(child, SIGKILL), 0);
      ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    if (WIFSIGNALED(status)) ++brokenOff;
    const int returned = StepsReturned(session);
    const Seen seen = BroughtBack(session);
    const Seen* last = &expected[static_cast<std::size_t>(returned)];
    const Seen* inProgress =
        returned < Steps ? &expected[static_cast<std::size_t>(returned) + 1] : last;
    EXPECT_TRUE(seen == *last || seen == *inProgress)
        << "after " << returned << " steps the table brought back is\n"
        << seen.table << "\nwith its rows\n"
        << seen.rows << "\naccounts\n"
        << seen.accounts << "\nand import record\n"
        << seen.imports << "\nnot\n"
        << last->table << "\nwith\n"
        << last->rows << "\n"
        << last->accounts << "\n"
        << last->imports;
  }
  // Most kills fall within the session, not after its end.
  std::cout << brokenOff << " of " << Kills << " kills fell within the session\n";
  EXPECT_GT(brokenOff, Kills / 2);
}

}  // namespace
