// SPDX-License-Identifier: GPL-3.0-or-later
// A file that takes Budget.dta's place in the last moment of a save, after the old one was
// kept: the swap that puts the new file in keeps it too, and where the file system cannot
// swap the save still goes through by rename.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/BudgetFile.h"
#include "storage/BudgetFormat.h"
#include "tests/storage/FaultyFileSystem.h"
#include "tests/storage/StorageFolder.h"

using namespace ledger;
using namespace storage;

namespace fs = std::filesystem;

namespace {

const std::string Old = FormatBudget(TableOf(1, 7.0f, {{"Old", 1, 1, 7.0f}}));
const std::string LastMoment = "put there by a sync tool\r\n";

class LastMomentTest : public StorageFolderTest {
 protected:
  // As the swap begins, another program puts its own file at Budget.dta.
  void ReplaceAtTheLastMoment(FaultyFileSystem& faulty) {
    faulty.beforeExchange = [this] {
      const fs::path other = folder_ / "other";
      WriteFile(other, LastMoment);
      fs::rename(other, DataPath());
    };
  }

  bool NoTemporaryLeft() const {
    for (const std::string& name : Entries())
      if (name.ends_with(".tmp")) return false;
    return true;
  }
};

TEST_F(LastMomentTest, AFileThatReplacedTheOldOneIsKeptAsWell) {
  WriteFile(DataPath(), Old);
  FaultyFileSystem faulty;
  ReplaceAtTheLastMoment(faulty);
  BudgetFile file(folder_, faulty);
  CategoryTable table;
  file.ReadBudgetFile(table);
  file.WriteBudgetFile(FoodAndRent);
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(FoodAndRent));
  EXPECT_TRUE(HoldsContent(Old));
  EXPECT_TRUE(HoldsContent(LastMoment));
  EXPECT_EQ(Entries(BackupsPath()).size(), 2u);
  EXPECT_TRUE(NoTemporaryLeft());
}

TEST_F(LastMomentTest, AFileThatAppearedBeforeTheFirstSaveIsKept) {
  FaultyFileSystem faulty;
  ReplaceAtTheLastMoment(faulty);
  BudgetFile(folder_, faulty).WriteBudgetFile(FoodAndRent);
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(FoodAndRent));
  EXPECT_TRUE(HoldsContent(LastMoment));
  EXPECT_TRUE(NoTemporaryLeft());
}

// When the late file cannot be kept, it is swapped back: the save fails and changes nothing.
TEST_F(LastMomentTest, AFileThatCannotBeKeptIsPutBackAndTheSaveFails) {
  WriteFile(DataPath(), Old);
  FaultyFileSystem faulty;
  ReplaceAtTheLastMoment(faulty);
  faulty.FailAt(Call::Link, 2, EIO);  // the first keeps the old file, the second the late one
  BudgetFile file(folder_, faulty);
  EXPECT_EQ(MessageOf([&] { file.WriteBudgetFile(FoodAndRent); }),
            "Budget.backups: Input/output error");
  EXPECT_EQ(ReadFile(DataPath()), LastMoment);
  EXPECT_TRUE(HoldsContent(Old));
  EXPECT_FALSE(HoldsContent(FormatBudget(FoodAndRent)));
  EXPECT_TRUE(NoTemporaryLeft());
}

TEST_F(LastMomentTest, WhereTheFileSystemCannotSwapTheFileIsRenamedInPlace) {
  for (const int refusal : {EINVAL, ENOSYS, ENOTSUP}) {
    SCOPED_TRACE(refusal);
    fs::remove_all(BackupsPath());
    WriteFile(DataPath(), Old);
    FaultyFileSystem faulty;
    faulty.FailAt(Call::Exchange, 1, refusal);
    BudgetFile(folder_, faulty).WriteBudgetFile(FoodAndRent);
    EXPECT_EQ(ReadFile(DataPath()), FormatBudget(FoodAndRent));
    EXPECT_EQ(faulty.Count(Call::Rename), 1);
    const std::vector<std::string> copies = Entries(BackupsPath());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(BackupsPath() / copies[0]), Old);
    EXPECT_TRUE(NoTemporaryLeft());
  }
}

TEST_F(LastMomentTest, TheFileThisRunReadIsKeptOnceAndTheSwapUsed) {
  WriteFile(DataPath(), Old);
  FaultyFileSystem faulty;
  BudgetFile(folder_, faulty).WriteBudgetFile(FoodAndRent);
  EXPECT_EQ(faulty.Count(Call::Exchange), 1);
  EXPECT_EQ(faulty.Count(Call::Rename), 0);
  EXPECT_EQ(Entries(BackupsPath()).size(), 1u);
  EXPECT_TRUE(NoTemporaryLeft());
}

}  // namespace
