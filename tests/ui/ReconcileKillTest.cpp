// SPDX-License-Identifier: GPL-3.0-or-later
// A reconcile saved with " Exit with Save", the process killed (SIGKILL) at random moments of
// that save: at the next start Budget.dta, History.csv and Accounts.list are all of the save
// that landed last, never one file of the new save beside another of the old. Each save runs
// in a process of its own, this test program started again for its one disabled test.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "storage/AccountsFile.h"
#include "storage/BudgetFormat.h"
#include "storage/HistoryFile.h"
#include "storage/HistoryJournal.h"
#include "tests/ui/ReconcileSteps.h"
#include "tests/ui/WorkWindowFixture.h"
#include "ui/SessionHistory.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace fs = std::filesystem;

namespace {

constexpr int Kills = 60;
constexpr const char* Time = "2027-01-04T09:00:00";
constexpr std::chrono::year_month_day Today{std::chrono::year{2027}, std::chrono::January,
                                            std::chrono::day{4}};
// Slowed syncs widen the moments between the steps of a save, where a kill tells most.
constexpr std::chrono::microseconds SyncDelay{1000};

std::uint64_t SeedOfRun() {
  if (const char* replay = std::getenv("BRINDLOW_SEED")) return std::strtoull(replay, nullptr, 10);
  return std::random_device{}();
}

// Save k: the bank shows 1 more than the envelopes each time, booked into Food.
CategoryTable TableOfSave(int k) {
  return MakeTable({{"Food", static_cast<Amount>(100 + k), 10}, {"Rent", 50, 20}});
}
AccountList AccountsOfSave(int k) { return {{"", "Giro", AccountKind::Bank, {150 + k, 0}, Today}}; }
std::vector<HistoryRow> RowsOfSaves(int landed) {
  std::vector<HistoryRow> rows;
  for (int k = 1; k <= landed; ++k) {
    rows.push_back({Time, HistoryAction::Adjust, "Food", 1, static_cast<Amount>(100 + k), 1});
    rows.push_back({Time, HistoryAction::Reconcile, "", 0, 0, 150 + k});
  }
  return rows;
}

// The progress file: the number of the save about to start, then of the one that returned.
struct Progress {
  int started = 0, finished = 0;
};
Progress ProgressIn(const fs::path& folder) {
  Progress progress;
  const int file = ::open((folder.parent_path() / "progress").c_str(), O_RDONLY);
  if (file < 0) return progress;
  if (::read(file, &progress, sizeof progress) != static_cast<ssize_t>(sizeof progress))
    progress = {};
  ::close(file);
  return progress;
}

class ReconcileKillTest : public WorkWindowTest {
 protected:
  void SetUp() override {
    WorkWindowTest::SetUp();
    clock.now = TestClock::LocalTime(2027, 1, 4, 9, 0, 0);
  }
};

// Started with the data folder: starts as the program does, reconciles and saves.
TEST_F(ReconcileKillTest, DISABLED_SaveAReconcile) {
  const char* where = std::getenv("BRINDLOW_KILL_FOLDER");
  ASSERT_NE(where, nullptr);
  const fs::path data = where;
  FaultyFileSystem slow;
  slow.syncDelay = SyncDelay;
  BudgetState s{DataFolder{data, &slow, &clock}};
  ASSERT_TRUE(LockFolder(s.Folder, s.File));
  s.File.LoadBudgetAtStart(s.Table);
  LoadAccounts(s);
  // The changes of a save that was killed are not offered here: this run only saves.
  fs::remove(data / RecoveryFileName);
  s.Recovery.StartFrom(s.File.BytesSeen(), s.Table);
  window = std::make_unique<TBudgetData>(s, dialogs);
  Progress progress{s.Table.CatBalance[1] - 100 + 1, 0};
  const std::string typed = std::to_string(s.Table.TotalBalance + 1);
  WhenReconcileOpens([&typed](ReconcileWindow& reconcile) {
    reconcile.Balances.at(0)->setText(QString::fromStdString(typed));
    RecordDifference(reconcile, [](DifferenceDialog& picker) { PickAndBook(picker, "Food"); });
  });
  Choose("mnuReconcile");
  ASSERT_EQ(reports, std::vector<std::string>{});
  ASSERT_EQ(s.PendingHistory.size(), 2u);
  const int file = ::open((data.parent_path() / "progress").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(file, 0);
  ASSERT_EQ(::pwrite(file, &progress, sizeof progress, 0), static_cast<ssize_t>(sizeof progress));
  Press(window->Exit);
  progress.finished = progress.started;
  ASSERT_EQ(::pwrite(file, &progress, sizeof progress, 0), static_cast<ssize_t>(sizeof progress));
  ::close(file);
  ASSERT_EQ(reports, std::vector<std::string>{});
}

// A save of a reconcile in data, in a process of its own.
pid_t StartSaver(const fs::path& data) {
  const std::string self = fs::read_symlink("/proc/self/exe");
  const std::string folderVar = "BRINDLOW_KILL_FOLDER=" + data.string();
  const pid_t child = ::fork();
  if (child == 0) {
    ::putenv(const_cast<char*>(folderVar.c_str()));
    ::execl(self.c_str(), self.c_str(), "--gtest_also_run_disabled_tests",
            "--gtest_filter=ReconcileKillTest.DISABLED_SaveAReconcile",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

// The files as the next start finds them, once it has settled what a killed save left.
struct Saved {
  std::string table;  // as Budget.dta holds it
  std::vector<HistoryRow> rows;
  AccountList accounts;
};
Saved AtNextStart(const fs::path& data) {
  BudgetState s{DataFolder{data}};
  EXPECT_TRUE(LockFolder(s.Folder, s.File));
  s.File.LoadBudgetAtStart(s.Table);
  return {FormatBudget(s.Table), HistoryFile(data).Read(), ReadAccounts(data, PosixFileSystem())};
}

TEST_F(ReconcileKillTest, BudgetHistoryAndAccountsAreOfTheSameSave) {
  const std::uint64_t seed = SeedOfRun();
  std::cout << "reconcile kill seed " << seed << " (BRINDLOW_SEED=" << seed << " replays it)\n";
  RecordProperty("seed", std::to_string(seed));
  std::mt19937_64 random(seed);

  const fs::path data = folder / "data";
  fs::create_directory(data);
  WriteFile(data / BudgetFileName, FormatBudget(TableOfSave(0)));
  WriteFile(data / AccountsFileName, FormatAccounts(AccountsOfSave(0)));

  // A few saves to their end, each timed from its start to its return and from its journal
  // to its return: the kills fall within the least of those times. A busy machine lengthens
  // some saves; the least is closest to a save's own time.
  using std::chrono::microseconds;
  microseconds saveTime = microseconds::max(), commitTime = microseconds::max();
  constexpr int TimedSaves = 3;
  for (int k = 1; k <= TimedSaves; ++k) {
    const pid_t saver = StartSaver(data);
    while (ProgressIn(data).started != k) std::this_thread::sleep_for(microseconds(20));
    const auto start = std::chrono::steady_clock::now();
    auto journal = start;
    while (!fs::exists(data / JournalFileName) && ProgressIn(data).finished != k) {
      std::this_thread::sleep_for(microseconds(20));
      journal = std::chrono::steady_clock::now();
    }
    while (ProgressIn(data).finished != k) std::this_thread::sleep_for(microseconds(20));
    const auto end = std::chrono::steady_clock::now();
    saveTime = std::min(saveTime, std::chrono::duration_cast<microseconds>(end - start));
    commitTime = std::min(commitTime, std::chrono::duration_cast<microseconds>(end - journal));
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "save " << k << " failed";
  }
  int status = 0;

  int landed = TimedSaves, killsMidSave = 0, killsAfterTheBudget = 0;
  for (int kill = 1; kill <= Kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const pid_t saver = StartSaver(data);
    bool ended = false;
    while (!ended && ProgressIn(data).started != landed + 1) {
      ended = ::waitpid(saver, &status, WNOHANG) == saver;
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    ASSERT_FALSE(ended) << "the saver ended before its save";
    // Every other kill waits for the journal, where the files of a save land one by one.
    const bool inCommit = kill % 2 == 0;
    while (inCommit && !ended && !fs::exists(data / JournalFileName)) {
      ended = ::waitpid(saver, &status, WNOHANG) == saver;
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    const auto within = static_cast<std::uint64_t>((inCommit ? commitTime : saveTime).count() + 1);
    std::this_thread::sleep_for(microseconds(random() % within));
    if (!ended) {
      ASSERT_EQ(::kill(saver, SIGKILL), 0);
      ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    }
    const bool journalLeft = fs::exists(data / JournalFileName);

    const Saved saved = AtNextStart(data);
    const bool holdsNew = saved.table == FormatBudget(TableOfSave(landed + 1));
    ASSERT_TRUE(holdsNew || saved.table == FormatBudget(TableOfSave(landed)))
        << "Budget.dta is neither save " << landed << " nor save " << landed + 1;
    killsMidSave += journalLeft;
    killsAfterTheBudget += journalLeft && holdsNew;
    landed += holdsNew;
    EXPECT_EQ(saved.rows, RowsOfSaves(landed)) << "History.csv is not of save " << landed;
    EXPECT_EQ(saved.accounts, AccountsOfSave(landed)) << "Accounts.list is not of save " << landed;
  }
  std::cout << Kills << " kills (a save takes " << saveTime.count() << " us, from its journal "
            << commitTime.count() << " us): " << killsMidSave << " left the journal, "
            << killsAfterTheBudget << " of them after Budget.dta landed; " << landed
            << " saves landed\n";
  // Without kills inside saves the test would show nothing.
  EXPECT_GT(killsMidSave, 0);
  EXPECT_GT(killsAfterTheBudget, 0);
}

}  // namespace
