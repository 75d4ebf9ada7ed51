// SPDX-License-Identifier: GPL-3.0-or-later
// A budget folder that two real users share through their group: what the other user plants
// there (a link in place of a file, a journal of rows) never makes the victim's Brindlow write
// outside the folder, apply rows it did not record, or say anything but the truth.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "storage/BudgetFile.h"
#include "storage/BudgetFormat.h"
#include "storage/HistoryFile.h"
#include "storage/HistoryJournal.h"
#include "tests/storage/StorageFolder.h"
#include "tests/support/Files.h"
#include "tests/support/TwoUsers.h"

using namespace ledger;
using namespace storage;

namespace fs = std::filesystem;

namespace {

const std::string Bashrc = "alias ll='ls -l'\n";
const CategoryTable Other = TableOf(1, 7.0f, {{"Other", 1, 2, 14.0f}});
// A name that a shell would run, had its row gone into a shell's start file.
const std::string Hostile = "$(id>~/pwned)";

std::vector<HistoryRow> HostileRows() {
  return {{"2026-03-02T08:15:00", HistoryAction::Deposit, Hostile, 5, 125, {}}};
}

class SharedFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!users_.Ready()) GTEST_SKIP() << "two real users: " << users_.Why();
    base_ = FreshFolder("shared");
    fs::permissions(base_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // The victim's own start file, in a home only the victim may enter.
    home_ = base_ / "home";
    fs::create_directory(home_);
    WriteFile(Bashrc_(), Bashrc);
    Own(Bashrc_(), users_.Victim());
    Own(home_, users_.Victim());
    ::chmod(home_.c_str(), 0700);
    // The household's folder: the victim's, shared with the group, new files in that group.
    folder_ = base_ / "budget";
    fs::create_directory(folder_);
    Own(folder_, users_.Victim());
    ::chmod(folder_.c_str(), 02775);
    WriteFile(folder_ / BudgetFileName, FormatBudget(FoodAndRent));
    Own(folder_ / BudgetFileName, users_.Victim());
    ::chmod((folder_ / BudgetFileName).c_str(), 0664);
  }

  void TearDown() override {
    std::error_code ignored;
    if (!base_.empty()) fs::remove_all(base_, ignored);
  }

  void Own(const fs::path& path, uid_t user) const {
    ASSERT_EQ(::lchown(path.c_str(), user, users_.Group()), 0) << path;
  }

  fs::path Bashrc_() const { return home_ / ".bashrc"; }

  // The other user plants a link at name in the folder, to target.
  void PlantLink(const std::string& name, const fs::path& target) const {
    EXPECT_EQ(users_.RunAs(users_.Other(),
                           [&] {
                             fs::remove(folder_ / name);
                             fs::create_symlink(target, folder_ / name);
                             return std::string("planted");
                           }),
              "planted");
  }

  // The victim starts Brindlow and saves the budget with rows: what the save said, or
  // "saved".
  std::string VictimSaves(const std::vector<HistoryRow>& rows) const {
    return users_.RunAs(users_.Victim(), [&] {
      BudgetFile file(folder_);
      CategoryTable table;
      file.LoadBudgetAtStart(table);
      HistoryJournal journal(folder_);
      try {
        const auto failure = SaveBudgetWithHistory(file, journal, FoodAndRent, rows);
        return failure ? std::string(failure->what()) : std::string("saved");
      } catch (const EInOutError& error) {
        return std::string(error.what());
      }
    });
  }

  // The victim starts Brindlow and leaves without saving: what the start said.
  std::string VictimStarts() const {
    return users_.RunAs(users_.Victim(), [&] {
      BudgetFile file(folder_);
      CategoryTable table;
      file.LoadBudgetAtStart(table);
      std::string said;
      for (const std::string& notice : file.TakeStartNotices()) said += notice + ".";
      return said;
    });
  }

  TwoUsers users_;
  fs::path base_, home_, folder_;
};

TEST_F(SharedFolderTest, AHistoryLinkOfTheOtherUserIsNotWrittenThrough) {
  PlantLink(HistoryFileName, Bashrc_());
  EXPECT_EQ(VictimSaves(HostileRows()),
            "History.csv: A link that belongs to another user; it was not followed");
  EXPECT_EQ(ReadFile(Bashrc_()), Bashrc);
  // Saved all the same, with the rows kept for a History.csv that can take them.
  EXPECT_EQ(ReadFile(folder_ / BudgetFileName), FormatBudget(FoodAndRent));
  EXPECT_EQ(HistoryJournal(folder_).Waiting(), HostileRows());
}

TEST_F(SharedFolderTest, ABudgetLinkOfTheOtherUserIsNotSavedThrough) {
  PlantLink(BudgetFileName, Bashrc_());
  EXPECT_EQ(VictimSaves(HostileRows()),
            "Budget.dta: A link that belongs to another user; it was not followed");
  EXPECT_EQ(ReadFile(Bashrc_()), Bashrc);
  EXPECT_TRUE(fs::is_symlink(folder_ / BudgetFileName));
}

// A link of the victim's own that names a file of someone else's is refused too; one that
// names the victim's own file is written through.
TEST_F(SharedFolderTest, AnOwnLinkIsFollowedOnlyToAnOwnFile) {
  const fs::path others = folder_ / "others.dta";
  WriteFile(others, FormatBudget(FoodAndRent));
  Own(others, users_.Other());
  const std::string made = users_.RunAs(users_.Victim(), [&] {
    fs::remove(folder_ / BudgetFileName);
    fs::create_symlink(others, folder_ / BudgetFileName);
    return std::string("made");
  });
  ASSERT_EQ(made, "made");
  EXPECT_EQ(VictimSaves({}),
            "Budget.dta: A link that belongs to another user; it was not followed");

  const fs::path own = folder_ / "own.dta";
  WriteFile(own, FormatBudget(Other));
  Own(own, users_.Victim());
  users_.RunAs(users_.Victim(), [&] {
    fs::remove(folder_ / BudgetFileName);
    fs::create_symlink(own, folder_ / BudgetFileName);
    return std::string();
  });
  EXPECT_EQ(VictimSaves({}), "saved");
  EXPECT_EQ(ReadFile(own), FormatBudget(FoodAndRent));
}

// The other user's journal of rows, beside a History.csv that anyone of the group may write,
// or a link of theirs in its place: its rows never reach a file, and the start says why.
TEST_F(SharedFolderTest, AJournalOfTheOtherUserIsSetAsideAndSaid) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "History.csv a link" : "History.csv shared");
    fs::remove(folder_ / HistoryFileName);
    fs::remove(folder_ / UnreadJournalFileName);
    if (linked) {
      PlantLink(HistoryFileName, Bashrc_());
    } else {
      WriteFile(folder_ / HistoryFileName, std::string(HistoryHeader) + "\r\n");
      Own(folder_ / HistoryFileName, users_.Victim());
      ::chmod((folder_ / HistoryFileName).c_str(), 0664);
    }
    const std::string history = ReadFile(folder_ / HistoryFileName);
    users_.RunAs(users_.Other(), [&] {
      WriteFile(folder_ / JournalFileName,
                FormatJournal(Journal{std::nullopt, 0, HostileRows(), {}, std::nullopt, 0}));
      return std::string();
    });
    EXPECT_EQ(VictimStarts(),
              "History.journal could have been written by another user, so its rows were not "
              "added to History.csv; it was kept as History.journal.bad.");
    EXPECT_EQ(ReadFile(Bashrc_()), Bashrc);
    EXPECT_EQ(ReadFile(folder_ / HistoryFileName), history);
    EXPECT_FALSE(fs::exists(folder_ / JournalFileName));
    EXPECT_TRUE(fs::exists(folder_ / UnreadJournalFileName));
  }
}

// The other user locks what stands at path and holds it.
pid_t HoldLock(const TwoUsers& users, const fs::path& path) {
  return users.StartAs(users.Other(), [&] {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  });
}

// A folder that others may read is no lock of the budget's: the other user holding it keeps
// no one out.
TEST_F(SharedFolderTest, TheOtherUsersLockOnTheFolderKeepsNoOneOut) {
  const pid_t holder = HoldLock(users_, folder_);
  ASSERT_GT(holder, 0);
  const std::string started = users_.RunAs(users_.Victim(), [&] {
    DataFolder fileFolder{folder_};
    BudgetFile file(folder_);
    return std::string(LockFolder(fileFolder, file) ? "held" : LockRefusal(fileFolder));
  });
  TwoUsers::Stop(holder);
  EXPECT_EQ(started, "held");
}

// Budget.lock may be opened only by the budget's users; when one of them holds it, the start
// names that user rather than a running window of Brindlow's.
TEST_F(SharedFolderTest, TheOtherUsersLockOnTheLockFileIsNamed) {
  ASSERT_EQ(users_.RunAs(users_.Victim(),
                         [&] {
                           DataFolder data{folder_};
                           BudgetFile file(folder_);
                           return std::string(LockFolder(data, file) ? "held" : "refused");
                         }),
            "held");
  struct stat lock {};
  ASSERT_EQ(::stat((folder_ / LockFileName).c_str(), &lock), 0);
  EXPECT_EQ(lock.st_mode & 0777, 0660u);
  const pid_t holder = HoldLock(users_, folder_ / LockFileName);
  ASSERT_GT(holder, 0);
  const std::string started = users_.RunAs(users_.Victim(), [&] {
    DataFolder fileFolder{folder_};
    BudgetFile file(folder_);
    return std::string(LockFolder(fileFolder, file) ? "held" : LockRefusal(fileFolder));
  });
  TwoUsers::Stop(holder);
  EXPECT_EQ(started,
            "Budget.dta is locked by another user (uid " + std::to_string(users_.Other()) + ")");
}

}  // namespace
