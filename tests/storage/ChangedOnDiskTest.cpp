// SPDX-License-Identifier: GPL-3.0-or-later
// Noticing that Budget.dta is no longer the file this run read or last wrote.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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

const std::string Written =
    FormatBudget(TableOf(2, 30.5f, {{"Food", 120, 50, 7.0f}, {"Rent", -15, 400, 30.5f}}));
const std::string Other = FormatBudget(TableOf(1, 7.0f, {{"Other", 1, 2, 14.0f}}));

struct Change {
  const char* what;
  bool fileAtStart;
  std::function<void(const fs::path& file)> change;
  bool noticed;
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.what; }

class ChangedOnDisk : public StorageFolderTest, public testing::WithParamInterface<Change> {};

TEST_P(ChangedOnDisk, IsNoticedWhenTheFileIsAnotherOne) {
  if (GetParam().fileAtStart) WriteFile(DataPath(), Written);
  BudgetFile file(folder_);
  CategoryTable table;
  file.LoadBudgetAtStart(table);
  EXPECT_FALSE(file.ChangedOnDisk());
  GetParam().change(DataPath());
  EXPECT_EQ(file.ChangedOnDisk(), GetParam().noticed);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedOnDisk,
    testing::Values(
        Change{"appeared", false, [](const fs::path& p) { WriteFile(p, Written); }, true},
        Change{"replaced by a sync tool", true,
               [](const fs::path& p) {
                 WriteFile(p.string() + ".new", Other);
                 fs::rename(p.string() + ".new", p);
               },
               true},
        Change{"rewritten in place", true, [](const fs::path& p) { WriteFile(p, Other); }, true},
        Change{"removed", true, [](const fs::path& p) { fs::remove(p); }, true},
        Change{"put back with the same bytes", true,
               [](const fs::path& p) {
                 fs::remove(p);
                 WriteFile(p, Written);
               },
               false},
        Change{"touched", true,
               [](const fs::path& p) {
                 fs::last_write_time(p, fs::last_write_time(p) + std::chrono::hours(1));
               },
               false},
        Change{"still missing", false, [](const fs::path&) {}, false}));

TEST_F(ChangedOnDisk, OurOwnSaveIsNotAChangeButALaterOneIs) {
  BudgetFile file(folder_);
  CategoryTable table;
  file.LoadBudgetAtStart(table);
  file.WriteBudgetFile(table);
  EXPECT_FALSE(file.ChangedOnDisk());
  WriteFile(DataPath(), Other);
  EXPECT_TRUE(file.ChangedOnDisk());
  // Reading again makes the file on disk the one this run knows.
  file.ReadBudgetFile(table);
  EXPECT_FALSE(file.ChangedOnDisk());
}

// Replacing a file that changed keeps that version too, sorted by what it holds.
TEST_F(ChangedOnDisk, TheOtherVersionIsKeptWhenItIsReplaced) {
  BudgetFile file(folder_);
  CategoryTable table;
  file.LoadBudgetAtStart(table);   // no file: the placeholder rows
  WriteFile(DataPath(), Written);  // the real budget arrives
  ASSERT_TRUE(file.ChangedOnDisk());
  file.WriteBudgetFile(table);
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(table));
  EXPECT_TRUE(HoldsContent(Written));
}

// Where the times cannot tell (FAT and exFAT keep them to two seconds, and no change time), a
// change in the same moment, of the same size, is noticed by the content.
TEST_F(StorageFolderTest, AChangeThatLeavesSizeAndTimesIsNoticedByTheContent) {
  WriteFile(DataPath(), Written);
  FaultyFileSystem coarse;
  coarse.timesStandStill = true;
  BudgetFile file(folder_, coarse);
  CategoryTable table;
  file.LoadBudgetAtStart(table);
  std::string same = Written;
  same[same.find("120")] = '9';
  WriteFile(DataPath(), same);
  EXPECT_TRUE(file.ChangedOnDisk());
}

// A Budget.dta that another program put there after the read, replaced once the person said
// Yes, is kept as found, never removed however many saves follow, and named at the next start.
TEST_F(StorageFolderTest, AnotherProgramsVersionIsKeptAsFoundAndNamedAtTheNextStart) {
  WriteFile(DataPath(), Written);
  BudgetFile file(folder_);
  CategoryTable table;
  file.LoadBudgetAtStart(table);
  WriteFile(DataPath(), Other);
  file.WriteBudgetFile(table);
  const std::vector<std::string> kept = Entries(BackupsPath());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(kept[0].ends_with("-as-found.dta")) << kept[0];
  EXPECT_EQ(ReadFile(BackupsPath() / kept[0]), Other);

  BudgetFile next(folder_);
  next.LoadBudgetAtStart(table);
  EXPECT_EQ(next.TakeStartNotices(),
            std::vector<std::string>{"Another program's Budget.dta was kept as Budget.backups/" +
                                     kept[0]});
  EXPECT_EQ(next.TakeStartNotices(), std::vector<std::string>{});
  for (int save = 0; save < 25; ++save) next.WriteBudgetFile(table);
  EXPECT_EQ(ReadFile(BackupsPath() / kept[0]), Other);
}

}  // namespace
