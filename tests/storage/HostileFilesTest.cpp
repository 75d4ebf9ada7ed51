// SPDX-License-Identifier: GPL-3.0-or-later
// A Budget.dta that is no regular file, or far too large: a message in words, no wait on a
// FIFO, no device opened, and no byte of a huge file read into memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "storage/BudgetFile.h"
#include "storage/BudgetFormat.h"
#include "tests/storage/FaultyFileSystem.h"
#include "tests/storage/StorageFolder.h"

using namespace ledger;
using namespace storage;

namespace fs = std::filesystem;

namespace {

constexpr off_t OneGigabyte = off_t{1} << 30;

struct Hostile {
  const char* what;
  std::function<void(const fs::path& file)> make;
  const char* message;
};

void PrintTo(const Hostile& hostile, std::ostream* out) { *out << hostile.what; }

class HostileBudgetFile : public StorageFolderTest, public testing::WithParamInterface<Hostile> {
 protected:
  // No call of the log reads from or opens the file itself.
  static void ExpectNotOpened(const FaultyFileSystem& faulty, const fs::path& path) {
    for (const LoggedCall& call : faulty.log)
      EXPECT_FALSE(call.call == Call::Open && call.path == path) << "opened " << path;
  }
};

TEST_P(HostileBudgetFile, IsRefusedWithAMessageAtStartAndAtSave) {
  GetParam().make(DataPath());
  FaultyFileSystem faulty;
  BudgetFile file(folder_, faulty);
  CategoryTable table;
  file.LoadBudgetAtStart(table);
  EXPECT_EQ(table.CatName[1], "Budget.dta file missing");
  EXPECT_EQ(MessageOf([&] { file.ReadBudgetFile(table); }), GetParam().message);
  EXPECT_EQ(MessageOf([&] { file.WriteBudgetFile(FoodAndRent); }), GetParam().message);
  ExpectNotOpened(faulty, DataPath());
  EXPECT_EQ(Entries(), std::vector<std::string>{"Budget.dta"});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HostileBudgetFile,
    testing::Values(
        Hostile{"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
                "Budget.dta: Not a regular file"},
        Hostile{"link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
                "Budget.dta: Not a regular file"},
        Hostile{"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
                "Budget.dta: Not a regular file"},
        Hostile{"folder", [](const fs::path& p) { fs::create_directory(p); },
                "Budget.dta: Is a directory"},
        Hostile{"link loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
                "Budget.dta: Too many levels of symbolic links"}));

// A file far beyond any budget fails its read like any unreadable file and is kept as
// Budget.bad by a link: none of its bytes is read, at start or at the save.
TEST_F(StorageFolderTest, AHugeFileIsUnreadableAndKeptWithoutReadingIt) {
  {
    const int fd = ::open(DataPath().c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, OneGigabyte), 0);  // sparse: takes no room on the disk
    ::close(fd);
  }
  struct stat huge {};
  ASSERT_EQ(::stat(DataPath().c_str(), &huge), 0);
  FaultyFileSystem faulty;
  BudgetFile file(folder_, faulty);
  CategoryTable table;
  EXPECT_EQ(MessageOf([&] { file.ReadBudgetFile(table); }), "Budget.dta: File too large");
  file.WriteBudgetFile(FoodAndRent);
  EXPECT_EQ(faulty.Count(Call::Read), 0);

  struct stat kept {};
  ASSERT_EQ(::stat(BadPath().c_str(), &kept), 0);
  EXPECT_EQ(kept.st_ino, huge.st_ino);
  EXPECT_EQ(kept.st_size, OneGigabyte);
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(FoodAndRent));
}

TEST_F(StorageFolderTest, AFileJustOverTheBoundIsUnreadableAndOneAtItReads) {
  CategoryTable table;
  const std::string written = FormatBudget(FoodAndRent);
  WriteFile(DataPath(), written + std::string(MaxBudgetFileBytes - written.size(), '\0'));
  BudgetFile file(folder_);
  EXPECT_EQ(MessageOf([&] { file.ReadBudgetFile(table); }), "");
  EXPECT_EQ(table, FoodAndRent);
  WriteFile(DataPath(), written + std::string(MaxBudgetFileBytes + 1 - written.size(), '\0'));
  EXPECT_EQ(MessageOf([&] { file.ReadBudgetFile(table); }), "Budget.dta: File too large");
}

}  // namespace
