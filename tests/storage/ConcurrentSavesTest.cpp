// SPDX-License-Identifier: GPL-3.0-or-later
// Several processes on one folder: two savers at once while this process reads the file, and
// the folder's lock between running copies, a crashed holder included.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "storage/BudgetFile.h"
#include "storage/BudgetFormat.h"
#include "storage/EInOutError.h"
#include "storage/HistoryFile.h"
#include "tests/support/Files.h"

using namespace ledger;
using namespace storage;

namespace fs = std::filesystem;

namespace {

constexpr int Rounds = 60;
constexpr int SavesPerRound = 3;

// A table of its own for every save; the counts differ, so that a file cut short or mixed
// from two saves matches none of them.
CategoryTable TableOf(int saver, int round, int save) {
  const int number = (round * 2 + saver) * SavesPerRound + save;
  CategoryTable table;
  table.CatCount = static_cast<std::int16_t>(1 + number % MaxCategories);
  table.TotalsPeriod = 7.0f;
  for (int p = 1; p <= table.CatCount; ++p) {
    const auto i = static_cast<std::size_t>(p);
    table.CatName[i] = "Save " + std::to_string(number) + " row " + std::to_string(p);
    table.CatBalance[i] = static_cast<Amount>(number);
    table.CatBudget[i] = static_cast<Amount>(p);
    table.CatPeriod[i] = 30.5f;
  }
  return table;
}

class ProcessesOnOneFolder : public testing::Test {
 protected:
  void SetUp() override { folder_ = FreshFolder("processes"); }
  void TearDown() override { fs::remove_all(folder_); }

  // A saver that waits until goFd reports the end of the file, then makes the round's saves;
  // its exit status has bit k set when save k reported success. It takes no lock: it stands
  // for two copies where no lock can be had, which the save itself must survive.
  pid_t StartSaver(int saver, int round, int go[2]) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    ::close(go[1]);
    char byte = 0;
    if (::read(go[0], &byte, 1) != 0) ::_exit(100);
    BudgetFile file(folder_);
    int landed = 0;
    for (int save = 0; save < SavesPerRound; ++save) {
      try {
        file.WriteBudgetFile(TableOf(saver, round, save));
        landed |= 1 << save;
      } catch (const EInOutError&) {
      }
    }
    ::_exit(landed);
  }

  // Starts a copy that takes the folder's lock, says so on a pipe and then waits to be
  // killed; its exit status says what the lock gave when it is refused.
  pid_t StartHolder() {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      RunAsTheUser();
      DataFolder fileFolder{folder_};
      BudgetFile file(folder_);
      if (!LockFolder(fileFolder, file)) ::_exit(1);
      const char held = 1;
      if (::write(ready[1], &held, 1) != 1) ::_exit(2);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    const bool held = child > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    return held ? child : -1;
  }

  // What a second copy started now would get from the lock, in a process of its own.
  bool SecondCopyGetsTheLock() {
    const pid_t child = ::fork();
    if (child == 0) {
      RunAsTheUser();
      DataFolder data{folder_};
      BudgetFile file(folder_);
      ::_exit(LockFolder(data, file) ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_LE(WEXITSTATUS(status), 1) << "the copy did not get to the lock";
    return WEXITSTATUS(status) == 0;
  }

  // In a forked copy: takes on user_, when set, as a copy started by that user would run.
  void RunAsTheUser() const {
    if (user_ && (::setgid(*user_) != 0 || ::setuid(*user_) != 0)) ::_exit(3);
  }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
  std::optional<uid_t> user_;
};

// The reader only ever finds a complete file, the one before the round or one a save wrote;
// the file that stays after a round is one whose save reported success.
TEST_F(ProcessesOnOneFolder, TwoSaversAtOnceNeverLeaveAPartOrAWrongFile) {
  const fs::path data = folder_ / BudgetFileName;
  BudgetFile(folder_).WriteBudgetFile(TableOf(9, Rounds, 0));
  long reads = 0, failedSaves = 0;
  for (int round = 0; round < Rounds && !HasFailure(); ++round) {
    std::set<std::string> allowed = {ReadFile(data)};
    std::vector<std::string> landed, failed;
    for (int saver = 0; saver < 2; ++saver)
      for (int save = 0; save < SavesPerRound; ++save)
        allowed.insert(FormatBudget(TableOf(saver, round, save)));

    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t savers[2] = {StartSaver(0, round, go), StartSaver(1, round, go)};
    ::close(go[0]);
    ::close(go[1]);
    ASSERT_GT(savers[0], 0);
    ASSERT_GT(savers[1], 0);

    int running = 2;
    while (running > 0) {
      const std::string seen = ReadFile(data);
      ++reads;
      ASSERT_TRUE(allowed.count(seen)) << "round " << round << ": the reader found\n" << seen;
      for (int saver = 0; saver < 2; ++saver) {
        int status = 0;
        if (savers[saver] < 0 || ::waitpid(savers[saver], &status, WNOHANG) != savers[saver])
          continue;
        ASSERT_TRUE(WIFEXITED(status));
        for (int save = 0; save < SavesPerRound; ++save) {
          const std::string bytes = FormatBudget(TableOf(saver, round, save));
          (WEXITSTATUS(status) & (1 << save) ? landed : failed).push_back(bytes);
        }
        --running;
        savers[saver] = -1;
      }
    }
    failedSaves += static_cast<long>(failed.size());
    const std::string final = ReadFile(data);
    EXPECT_NE(std::find(landed.begin(), landed.end(), final), landed.end())
        << "round " << round << ": Budget.dta holds a save that did not report success:\n"
        << final;
    for (const std::string& name : Entries())
      EXPECT_FALSE(name.ends_with(".tmp")) << "round " << round << " left " << name;
  }
  std::cout << Rounds << " rounds of " << 2 * SavesPerRound << " saves, " << reads << " reads, "
            << failedSaves << " saves reported a failure\n";
}

TEST_F(ProcessesOnOneFolder, ASecondCopyIsRefusedAndWritesNothing) {
  fs::create_directory(folder_ / "Budget.backups");
  WriteFile(folder_ / BudgetFileName, "1\r\n");
  const pid_t holder = StartHolder();
  ASSERT_GT(holder, 0);
  const std::vector<std::string> before = Entries();
  EXPECT_FALSE(SecondCopyGetsTheLock());
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(ReadFile(folder_ / BudgetFileName), "1\r\n");
  ::kill(holder, SIGTERM);
  ::waitpid(holder, nullptr, 0);
}

// The system drops the lock of a copy that dies, however it dies: no stale lock is left.
TEST_F(ProcessesOnOneFolder, ACrashedCopysLockIsReleased) {
  const pid_t holder = StartHolder();
  ASSERT_GT(holder, 0);
  EXPECT_FALSE(SecondCopyGetsTheLock());
  ::kill(holder, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(fs::exists(folder_ / LockFileName));
  EXPECT_TRUE(SecondCopyGetsTheLock());
}

struct Tampering {
  const char* what;
  void (*before)(const fs::path& lock);  // before the first copy starts
  void (*during)(const fs::path& lock);  // while it runs
};

void PrintTo(const Tampering& t, std::ostream* out) { *out << t.what; }

void Nothing(const fs::path&) {}
void LinkElsewhere(const fs::path& lock) {
  fs::remove(lock);
  fs::create_symlink(lock.parent_path() / "elsewhere.lock", lock);
}
void Remove(const fs::path& lock) { fs::remove(lock); }
void Replace(const fs::path& lock) {
  const fs::path other = lock.parent_path() / "other.lock";
  WriteFile(other, "");
  fs::rename(other, lock);
}

class TamperedLock : public ProcessesOnOneFolder, public testing::WithParamInterface<Tampering> {};

// Nothing done to Budget.lock (as a sync tool or another user might) lets a second copy in.
TEST_P(TamperedLock, NeverLetsASecondCopyIn) {
  const fs::path lock = folder_ / LockFileName;
  GetParam().before(lock);
  const pid_t holder = StartHolder();
  ASSERT_GT(holder, 0);
  GetParam().during(lock);
  EXPECT_FALSE(SecondCopyGetsTheLock());
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_TRUE(SecondCopyGetsTheLock());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TamperedLock,
    testing::Values(Tampering{"a link to another file", LinkElsewhere, Nothing},
                    Tampering{"a dangling link",
                              [](const fs::path& lock) { fs::create_symlink("gone", lock); },
                              Nothing},
                    Tampering{"removed while a copy runs", Nothing, Remove},
                    Tampering{"replaced while a copy runs", Nothing, Replace},
                    Tampering{"made a link while a copy runs", Nothing, LinkElsewhere}));

// A Budget.lock of another user that the copies may not open: the folder is locked all the
// same.
TEST_F(ProcessesOnOneFolder, ALockFileOfAnotherUserNeverLetsASecondCopyIn) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the copies as a user of their own";
  const fs::path lock = folder_ / LockFileName;
  WriteFile(lock, "");
  ASSERT_EQ(::chown(lock.c_str(), 4321, 4321), 0);
  ASSERT_EQ(::chmod(lock.c_str(), 0600), 0);
  fs::permissions(folder_, fs::perms::all);
  user_ = 5432;
  const pid_t holder = StartHolder();
  ASSERT_GT(holder, 0);
  EXPECT_FALSE(SecondCopyGetsTheLock());
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_TRUE(SecondCopyGetsTheLock());
}

// Two users of one group share a folder whose budget is writable for the group: whoever saves
// first, each can save and record after the other, whatever their umask.
TEST_F(ProcessesOnOneFolder, TwoUsersOfOneGroupTakeTurnsSavingAndRecording) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the copies as two users of a group";
  constexpr gid_t shared = 4343;
  constexpr uid_t first = 5001, second = 5002;
  const fs::path budget = folder_ / BudgetFileName;
  WriteFile(budget, FormatBudget(TableOf(0, 0, 0)));
  ASSERT_EQ(::chown(budget.c_str(), first, shared), 0);
  ASSERT_EQ(::chmod(budget.c_str(), 0660), 0);
  ASSERT_EQ(::chown(folder_.c_str(), 0, shared), 0);
  ASSERT_EQ(::chmod(folder_.c_str(), 0770), 0);

  const std::vector<uid_t> turns = {first, second, first, second};
  for (std::size_t turn = 0; turn < turns.size(); ++turn) {
    const pid_t child = ::fork();
    if (child == 0) {
      // A user of their own with the shared group beside it, as a login gives them.
      if (::setgroups(1, &shared) != 0 || ::setgid(turns[turn]) != 0 || ::setuid(turns[turn]) != 0)
        ::_exit(10);
      ::umask(022);
      DataFolder fileFolder{folder_};
      BudgetFile file(folder_);
      if (!LockFolder(fileFolder, file)) ::_exit(11);
      CategoryTable table;
      file.LoadBudgetAtStart(table);
      try {
        file.WriteBudgetFile(TableOf(0, 1, static_cast<int>(turn)));
      } catch (const EInOutError& error) {
        std::fprintf(stderr, "save: %s\n", error.what());
        ::_exit(12);
      }
      try {
        HistoryFile(folder_).Append({{"2026-03-02T08:15:00", HistoryAction::Deposit, "Food",
                                      static_cast<std::int32_t>(turn), 1, std::nullopt}});
      } catch (const EInOutError& error) {
        std::fprintf(stderr, "history: %s\n", error.what());
        ::_exit(13);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "turn " << turn << " of user " << turns[turn];
  }
  EXPECT_EQ(ReadFile(budget), FormatBudget(TableOf(0, 1, 3)));
  EXPECT_EQ(HistoryFile(folder_).Read().size(), turns.size());
}

}  // namespace
