// SPDX-License-Identifier: GPL-3.0-or-later
// The files Brindlow creates beside Budget.dta (History.csv, Budget.backups and its copies,
// Budget.lock) take the budget's mode and group whatever the umask, and a file system that
// keeps no modes or owners does not fail a save.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "storage/BudgetFile.h"
#include "storage/BudgetFormat.h"
#include "storage/HistoryFile.h"
#include "tests/storage/FaultyFileSystem.h"
#include "tests/storage/StorageFolder.h"

using namespace ledger;
using namespace storage;

namespace fs = std::filesystem;

namespace {

const std::vector<HistoryRow> OneRow = {
    {"2026-03-02T08:15:00", HistoryAction::Deposit, "Food", 5, 125, std::nullopt}};

struct ModeCase {
  const char* name;
  mode_t umask;
  mode_t budgetMode;
  mode_t folderMode;  // of Budget.backups
};

using CreatedFilesTest = StorageFolderTest;

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class NewFilesTest : public StorageFolderTest, public testing::WithParamInterface<ModeCase> {
 protected:
  void TearDown() override {
    if (previousUmask_) ::umask(*previousUmask_);
    StorageFolderTest::TearDown();
  }

  // Sets the umask for this test only.
  void UseUmask(mode_t mask) { previousUmask_ = ::umask(mask); }

  // A run that locks the folder, saves over the budget (so that a copy is kept) and appends
  // a row to the history: every file it creates is new.
  void RunSaveAndRecord(FileSystem& fs = PosixFileSystem()) {
    DataFolder fileFolder{folder_, &fs};
    BudgetFile file(folder_, fs);
    ASSERT_TRUE(LockFolder(fileFolder, file));
    CategoryTable table;
    file.LoadBudgetAtStart(table);
    file.WriteBudgetFile(FoodAndRent);
    HistoryFile(folder_, fs).Append(OneRow);
  }

  std::optional<mode_t> previousUmask_;
};

TEST_P(NewFilesTest, TakeTheModeOfTheBudgetWhateverTheUmask) {
  const ModeCase& c = GetParam();
  UseUmask(c.umask);
  WriteFile(DataPath(), FormatBudget(TableOf(1, 7.0f, {{"Old", 1, 1, 7.0f}})));
  ASSERT_EQ(::chmod(DataPath().c_str(), c.budgetMode), 0);
  RunSaveAndRecord();
  EXPECT_EQ(ModeOf(DataPath()), c.budgetMode);
  EXPECT_EQ(ModeOf(folder_ / "History.csv"), c.budgetMode);
  // Without the bits of others, who could otherwise hold it and keep the budget's users out.
  EXPECT_EQ(ModeOf(folder_ / "Budget.lock"), c.budgetMode & 0660);
  EXPECT_EQ(ModeOf(BackupsPath()), c.folderMode);
  const std::vector<std::string> copies = Entries(BackupsPath());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ModeOf(BackupsPath() / copies[0]), c.budgetMode);
}

INSTANTIATE_TEST_SUITE_P(
    Umasks, NewFilesTest,
    testing::Values(ModeCase{"PrivateBudgetUnderUmask022", 022, 0600, 0700},
                    ModeCase{"SharedBudgetUnderUmask077", 077, 0664, 0775},
                    ModeCase{"GroupReadableBudgetUnderUmask077", 077, 0640, 0750},
                    ModeCase{"PrivateBudgetUnderUmask077", 077, 0600, 0700}),
    [](const testing::TestParamInfo<ModeCase>& param) { return std::string(param.param.name); });

TEST_F(CreatedFilesTest, CopiesMadeByCopyingTakeTheBudgetsMode) {
  WriteFile(DataPath(), FormatBudget(FoodAndRent));
  ASSERT_EQ(::chmod(DataPath().c_str(), 0640), 0);
  FaultyFileSystem faulty;
  faulty.FailAlways(Call::Link, EPERM);
  BudgetFile(folder_, faulty).WriteBudgetFile(TableOf(1, 7.0f, {{"New", 1, 1, 7.0f}}));
  const std::vector<std::string> copies = Entries(BackupsPath());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ModeOf(BackupsPath() / copies[0]), 0640u);
  EXPECT_EQ(ReadFile(BackupsPath() / copies[0]), FormatBudget(FoodAndRent));
}

gid_t GroupOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return status.st_gid;
}

// A folder shared by a group: whoever saves first, the files belong to the budget's group and
// are writable for it.
TEST_F(CreatedFilesTest, NewFilesTakeTheGroupOfTheBudget) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the budget to another group";
  constexpr gid_t shared = 4242;
  WriteFile(DataPath(), FormatBudget(FoodAndRent));
  ASSERT_EQ(::chown(DataPath().c_str(), static_cast<uid_t>(-1), shared), 0);
  ASSERT_EQ(::chmod(DataPath().c_str(), 0660), 0);
  const mode_t previous = ::umask(077);
  {
    DataFolder fileFolder{folder_};
    BudgetFile file(folder_);
    ASSERT_TRUE(LockFolder(fileFolder, file));
    file.WriteBudgetFile(TableOf(1, 7.0f, {{"New", 1, 1, 7.0f}}));
    HistoryFile(folder_).Append(OneRow);
  }
  ::umask(previous);
  for (const fs::path& path : {DataPath(), folder_ / "History.csv", folder_ / "Budget.lock"}) {
    EXPECT_EQ(GroupOf(path), shared) << path;
    EXPECT_EQ(ModeOf(path), 0660u) << path;
  }
  EXPECT_EQ(GroupOf(BackupsPath()), shared);
  EXPECT_EQ(ModeOf(BackupsPath()), 0770u);
}

// A FUSE FAT: no call that changes a mode or an owner works, so every save after the first
// replaces a file whose mode cannot be kept.
TEST_F(CreatedFilesTest, AFileSystemWithoutModesOrOwnersStillSavesAndRecords) {
  for (const int refusal : {ENOSYS, ENOTSUP, EPERM}) {
    SCOPED_TRACE(refusal);
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    FaultyFileSystem faulty;
    faulty.FailAlways(Call::Fchmod, refusal);
    faulty.FailAlways(Call::Fchown, refusal);
    for (int save = 1; save <= 3; ++save) {
      const CategoryTable table = TableOf(1, 7.0f, {{"Save " + std::to_string(save), 1, 1, 7.0f}});
      DataFolder fileFolder{folder_, &faulty};
      BudgetFile file(folder_, faulty);
      ASSERT_TRUE(LockFolder(fileFolder, file));
      ASSERT_EQ(MessageOf([&] { file.WriteBudgetFile(table); }), "");
      ASSERT_EQ(MessageOf([&] { HistoryFile(folder_, faulty).Append(OneRow); }), "");
      EXPECT_EQ(ReadFile(DataPath()), FormatBudget(table));
    }
    EXPECT_GT(faulty.Count(Call::Fchmod), 0);
    EXPECT_EQ(Entries(BackupsPath()).size(), 2u);
  }
}

}  // namespace
