// SPDX-License-Identifier: GPL-3.0-or-later
// A process killed at random points of its saves: Budget.dta always reads as the table it
// held before or the table being saved, History.csv holds the row of every save that landed
// once and none of one that did not, the side file is the one of the save that landed, and
// the next run takes the killed one's lock and leaves no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ledger/PeriodTable.h"
#include "storage/BudgetFile.h"
#include "storage/BudgetFormat.h"
#include "storage/EInOutError.h"
#include "storage/HistoryFile.h"
#include "storage/HistoryJournal.h"
#include "tests/storage/FaultyFileSystem.h"
#include "tests/support/Files.h"
#include "tests/support/HistoryRows.h"

using namespace ledger;
using namespace storage;

namespace fs = std::filesystem;

namespace {

constexpr int Kills = 220;

// The k-th table a saver writes. Its count changes from one to the next, so that a file cut
// anywhere, or mixing two saves, reads as neither.
CategoryTable SaveNumber(std::int64_t k) {
  CategoryTable table;
  table.CatCount = static_cast<std::int16_t>(1 + k * 37 % MaxCategories);
  table.TotalsPeriod = PeriodTable[static_cast<std::size_t>(k % 7)].days;
  for (int p = 1; p <= table.CatCount; ++p) {
    const auto i = static_cast<std::size_t>(p);
    table.CatName[i] = "Save " + std::to_string(k) + " row " + std::to_string(p);
    table.CatBalance[i] = static_cast<Amount>((k + p) % 30000);
    table.CatBudget[i] = static_cast<Amount>(p);
    table.CatPeriod[i] = PeriodTable[static_cast<std::size_t>((k + p) % 7)].days;
  }
  return table;
}

// The history row of the k-th save.
HistoryRow RowOfSave(std::int64_t k) {
  return {"2026-03-02T08:15:00",          HistoryAction::Deposit,
          "Save " + std::to_string(k),    1,
          static_cast<Amount>(k % 30000), std::nullopt};
}

// The identities of imported lines as the k-th save has them.
std::string LinesOfSave(std::int64_t k) { return "lines of save " + std::to_string(k) + "\r\n"; }

// Saves the k-th table with its row and side file, as " Exit with Save" does.
void Save(BudgetFile& file, const fs::path& folder, std::int64_t k,
          FileSystem& fs = PosixFileSystem()) {
  HistoryJournal journal(folder, fs);
  if (SaveBudgetWithHistory(file, journal, SaveNumber(k), {RowOfSave(k)},
                            {{"Import.lines", LinesOfSave(k)}}))
    throw EInOutError(IoCode::DiskFull, "History.csv could not be written");
}

// What the saver has got to, in memory it shares with the test: the number of the save under
// way and of the last one that returned.
struct Progress {
  std::atomic<std::int64_t> started{0};
  std::atomic<std::int64_t> finished{0};
};

Progress* SharedProgress() {
  void* memory =
      ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  return new (memory) Progress;
}

// Slowed syncs widen the moments between the steps of a save, where a kill tells most: the
// budget renamed into place and its rows not yet in History.csv above all.
constexpr std::chrono::microseconds SyncDelay{300};

// The child: says it is ready, then saves one table after the other until it is killed.
[[noreturn]] void SaveUntilKilled(const fs::path& folder, Progress& progress, int readyFd) {
  FaultyFileSystem slow;
  slow.syncDelay = SyncDelay;
  DataFolder fileFolder{folder, &slow};
  BudgetFile file(folder, slow);
  if (!LockFolder(fileFolder, file)) ::_exit(4);
  const char ready = 1;
  if (::write(readyFd, &ready, 1) != 1) ::_exit(3);
  ::close(readyFd);
  for (std::int64_t k = progress.finished + 1;; ++k) {
    progress.started = k;
    try {
      Save(file, folder, k, slow);
      slow.log.clear();
    } catch (const EInOutError&) {
      ::_exit(2);
    }
    progress.finished = k;
  }
}

std::uint64_t SeedOfRun() {
  if (const char* replay = std::getenv("BRINDLOW_SEED")) return std::strtoull(replay, nullptr, 10);
  return std::random_device{}();
}

bool IsTemporary(const std::string& name) { return name.ends_with(".tmp"); }

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class SaveCrashTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = FreshFolder("crash");
    progress_ = SharedProgress();
    ASSERT_NE(progress_, nullptr);
  }
  void TearDown() override {
    if (progress_) ::munmap(progress_, sizeof(Progress));
    fs::remove_all(folder_);
  }

  // The mean time of one save here, so that the kills spread over whole saves.
  std::chrono::microseconds MeanSaveTime() {
    constexpr int saves = 20;
    FaultyFileSystem slow;
    slow.syncDelay = SyncDelay;
    BudgetFile file(folder_, slow);
    const auto start = std::chrono::steady_clock::now();
    for (int k = 1; k <= saves; ++k) Save(file, folder_, k, slow);
    progress_->started = progress_->finished = saves;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start) /
           saves;
  }

  // Starts a saver and returns its process id once it is about to save.
  pid_t StartSaver() {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      SaveUntilKilled(folder_, *progress_, ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = child > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    return started ? child : -1;
  }

  fs::path folder_;
  Progress* progress_ = nullptr;
};

TEST_F(SaveCrashTest, BudgetFileIsAlwaysTheOldOrTheNewTable) {
  const std::uint64_t seed = SeedOfRun();
  std::cout << "save crash seed " << seed << " (BRINDLOW_SEED=" << seed
            << " repeats the kill delays)\n";
  RecordProperty("seed", std::to_string(seed));
  std::mt19937_64 random(seed);

  const auto saveTime = MeanSaveTime();
  std::uniform_int_distribution<std::int64_t> delay(
      0, 2 * std::max<std::int64_t>(saveTime.count(), 20));
  int killsMidSave = 0, killsAfterRename = 0, killsWithJournal = 0, killsBeforeTheAppend = 0;

  for (int kill = 1; kill <= Kills; ++kill) {
    const pid_t saver = StartSaver();
    ASSERT_GT(saver, 0) << "the saver did not start";
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(saver, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saver ended by itself (a save failed) before kill " << kill;

    const std::int64_t old = progress_->finished, saving = progress_->started;
    CategoryTable read;
    try {
      read = ParseBudget(ReadFile(folder_ / BudgetFileName));
    } catch (const EInOutError& error) {
      FAIL() << "after kill " << kill << " Budget.dta does not read: " << error.what();
    }
    const bool holdsOld = read == SaveNumber(old),
               holdsNew = saving != old && read == SaveNumber(saving);
    ASSERT_TRUE(holdsOld || holdsNew)
        << "after kill " << kill << " Budget.dta is neither save " << old << " nor save " << saving;
    killsAfterRename += holdsNew;
    const std::vector<std::string> entries = Entries(folder_);
    killsMidSave += std::any_of(entries.begin(), entries.end(), IsTemporary);
    const bool journalLeft = fs::exists(folder_ / JournalFileName);
    killsWithJournal += journalLeft;
    killsBeforeTheAppend += journalLeft && holdsNew &&
                            HistoryFile(folder_).Read().size() < static_cast<std::size_t>(saving);

    // As the program would after a restart: it takes the lock the killed saver held, which
    // clears its leftovers, and the next save completes.
    const std::int64_t landed = holdsNew ? saving : old, next = landed + 1;
    {
      DataFolder restartedFolder{folder_};
      BudgetFile restarted(folder_);
      ASSERT_TRUE(LockFolder(restartedFolder, restarted))
          << "the killed saver's lock is still held";
      CategoryTable loaded;
      restarted.LoadBudgetAtStart(loaded);
      std::vector<HistoryRow> rows;
      for (std::int64_t k = 1; k <= landed; ++k) rows.push_back(RowOfSave(k));
      ASSERT_EQ(HistoryFile(folder_).Read(), rows)
          << "after kill " << kill << " History.csv is not the rows of saves 1 to " << landed;
      ASSERT_EQ(ReadFile(folder_ / "Import.lines"), LinesOfSave(landed))
          << "after kill " << kill << " Import.lines is not that of save " << landed;
      Save(restarted, folder_, next);
    }
    ASSERT_EQ(Entries(folder_),
              (std::vector<std::string>{"Budget.backups", BudgetFileName, LockFileName,
                                        HistoryFileName, "Import.lines"}))
        << "a temporary file is left after the save that followed kill " << kill;
    ASSERT_EQ(ParseBudget(ReadFile(folder_ / BudgetFileName)), SaveNumber(next));
    progress_->started = progress_->finished = next;
  }
  std::cout << Kills << " kills (mean save " << saveTime.count() << " us): " << killsMidSave
            << " left a temporary file, " << killsAfterRename
            << " came after the rename of the new file, " << killsWithJournal
            << " left the history journal, " << killsBeforeTheAppend
            << " between the rename and the rows' append\n";
  // Without kills inside saves the test would show nothing.
  EXPECT_GT(killsMidSave, 0);
  EXPECT_GT(killsWithJournal, 0);
  EXPECT_GT(killsBeforeTheAppend, 0);
}

}  // namespace
