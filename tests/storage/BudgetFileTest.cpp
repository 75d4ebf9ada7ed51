// SPDX-License-Identifier: GPL-3.0-or-later
// Budget.dta on disk: the all-or-nothing read, the crash-safe save with faults injected
// through the FileSystem seam, Budget.bad, and the start-up placeholder rows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/BudgetFile.h"
#include "storage/BudgetFormat.h"
#include "storage/EInOutError.h"
#include "tests/support/Files.h"
#include "tests/support/TableBuilder.h"

using namespace ledger;
using namespace storage;

namespace fs = std::filesystem;

namespace {

// The seam's state. Its calls are plain functions, so they reach it as a global that every
// test resets.
enum class Call { Open, Write, Fsync, Close, Rename };

struct LoggedCall {
  Call call;
  std::string path;  // what open and rename (its target) name
  int fd = -1;
  int flags = 0;
};

struct Seam {
  // The failing call: the n-th call of that kind (counting from 1) sets errnum and fails.
  // An errnum of 0 makes a write succeed with nothing written.
  Call failingCall = Call::Open;
  int failingNumber = 0;
  int errnum = 0;
  std::size_t maxWrite = static_cast<std::size_t>(-1);  // a write takes at most this many bytes
  bool interruptEveryOtherWrite = false;
  int counts[5] = {};
  std::vector<LoggedCall> log;
};

Seam seam;

// A seam whose n-th call of the kind fails with errnum.
Seam FailingAt(Call call, int number, int errnum) {
  Seam failing;
  failing.failingCall = call;
  failing.failingNumber = number;
  failing.errnum = errnum;
  return failing;
}

// True when this call is the one to fail; sets errno for it.
bool Fails(Call call) {
  const int number = ++seam.counts[static_cast<int>(call)];
  if (call != seam.failingCall || number != seam.failingNumber) return false;
  errno = seam.errnum;
  return true;
}

int SeamOpen(const char* path, int flags, mode_t mode) {
  seam.log.push_back({Call::Open, path, -1, flags});
  if (Fails(Call::Open)) return -1;
  const int fd = ::open(path, flags, mode);
  seam.log.back().fd = fd;
  return fd;
}

ssize_t SeamWrite(int fd, const void* buf, size_t count) {
  seam.log.push_back({Call::Write, "", fd});
  if (Fails(Call::Write)) return seam.errnum == 0 ? 0 : -1;
  if (seam.interruptEveryOtherWrite && seam.counts[static_cast<int>(Call::Write)] % 2 == 1) {
    errno = EINTR;
    return -1;
  }
  return ::write(fd, buf, std::min(count, seam.maxWrite));
}

int SeamFsync(int fd) {
  seam.log.push_back({Call::Fsync, "", fd});
  return Fails(Call::Fsync) ? -1 : ::fsync(fd);
}

int SeamClose(int fd) {
  seam.log.push_back({Call::Close, "", fd});
  // A failing close still releases the descriptor, as close does.
  const int result = ::close(fd);
  return Fails(Call::Close) ? -1 : result;
}

int SeamRename(const char* from, const char* to) {
  seam.log.push_back({Call::Rename, to, -1});
  return Fails(Call::Rename) ? -1 : ::rename(from, to);
}

const FileSystem SeamFileSystem{SeamOpen, SeamWrite, SeamFsync, SeamClose, SeamRename};

const CategoryTable FoodAndRent =
    TableOf(2, 30.5f, {{"Food", 120, 50, 7.0f}, {"Rent", -15, 400, 30.5f}});
const CategoryTable Other = TableOf(1, 365.0f, {{"Other", 1, 2, 14.0f}});
const std::string BadBytes = CrLfLines({"1", "7", "Food", "120$", "5", "7"});

const CategoryTable PlaceholderRows = TableOf(3, 7.0f,
                                              {{"Budget.dta file missing", 0, 1, 7.0f},
                                               {"Reload default and Exit", 0, 0, 7.0f},
                                               {"With Save. Then restart.", 0, 0, 7.0f}});

// Sets the umask for one test and puts the old one back.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

class BudgetFileTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = FreshFolder("storage");
    seam = Seam{};
  }

  void TearDown() override { fs::remove_all(folder_); }

  fs::path DataPath() const { return folder_ / "Budget.dta"; }
  fs::path BadPath() const { return folder_ / "Budget.bad"; }

  static mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
  }

  // The names in the folder, sorted: shows any temporary file left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The code of the EInOutError that action raises; 0 when it raises none.
  template <typename Action>
  static int CodeOf(Action action) {
    try {
      action();
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.what(), EInOutError::MessageOf(error.Code()));
      return error.Code();
    }
    return 0;
  }

  fs::path folder_;
};

TEST_F(BudgetFileTest, ReadsBackWhatItWrote) {
  BudgetFile file(folder_);
  file.WriteBudgetFile(FoodAndRent);
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(FoodAndRent));
  EXPECT_EQ(Entries(), std::vector<std::string>{"Budget.dta"});

  CategoryTable table;
  file.ReadBudgetFile(table);
  EXPECT_EQ(table, FoodAndRent);
}

TEST_F(BudgetFileTest, MissingFileIsNotFoundAndChangesNothing) {
  CategoryTable table = FoodAndRent;
  table.TotalBudget = 1234;
  const CategoryTable before = table;
  BudgetFile file(folder_);
  EXPECT_EQ(CodeOf([&] { file.ReadBudgetFile(table); }), IoCode::FileNotFound);
  EXPECT_EQ(table, before);
  EXPECT_FALSE(file.KeepsUnreadableFile());
}

TEST_F(BudgetFileTest, MissingFolderFailsTheSaveAsAnInvalidFilename) {
  BudgetFile file(folder_ / "nowhere");
  EXPECT_EQ(CodeOf([&] { file.WriteBudgetFile(FoodAndRent); }), IoCode::InvalidFilename);
}

TEST_F(BudgetFileTest, FailedReadLeavesTheTableExactlyAsBefore) {
  CategoryTable table =
      TableOf(3, 14.0f, {{"A", 1, 2, 7.0f}, {"B", 3, 4, 14.0f}, {"C", 5, 6, 365.0f}});
  table.CatName[50] = "past the count";
  table.TotalBalance = 9;
  table.TotalBudget = 12;
  const CategoryTable before = table;
  // The first category and the second one's balance are good; its budget is not.
  WriteFile(DataPath(),
            CrLfLines({"2", "7", "Food", "10", "5", "14", "Rent", "-3", "12.5", "30.5"}));

  BudgetFile file(folder_);
  EXPECT_EQ(CodeOf([&] { file.ReadBudgetFile(table); }), IoCode::InvalidNumericInput);
  EXPECT_EQ(table, before);
}

TEST_F(BudgetFileTest, SuccessfulReadReplacesTheWholeTable) {
  CategoryTable table = TableOf(5, 14.0f, {{"A"}, {"B"}, {"C"}, {"D"}, {"E", 5, 6, 365.0f}});
  table.TotalBalance = 9;
  table.TotalBudget = 12;
  WriteFile(DataPath(), FormatBudget(FoodAndRent));
  BudgetFile(folder_).ReadBudgetFile(table);
  EXPECT_EQ(table, FoodAndRent);  // slots 3 to 5 and both totals included
}

TEST_F(BudgetFileTest, StartUpInstallsThePlaceholderRowsForAnyFailure) {
  for (const bool fileExists : {false, true}) {
    SCOPED_TRACE(fileExists ? "unreadable file" : "no file");
    if (fileExists) WriteFile(DataPath(), BadBytes);
    CategoryTable table;
    BudgetFile file(folder_);
    file.LoadBudgetAtStart(table);
    EXPECT_EQ(table, PlaceholderRows);
    EXPECT_EQ(file.KeepsUnreadableFile(), fileExists);
  }
}

TEST_F(BudgetFileTest, StartUpReadsAGoodFile) {
  WriteFile(DataPath(), FormatBudget(FoodAndRent));
  CategoryTable table;
  BudgetFile(folder_).LoadBudgetAtStart(table);
  EXPECT_EQ(table, FoodAndRent);
}

// Mode 0444 counts as read-only even for root, who could write it anyway.
TEST_F(BudgetFileTest, ReadOnlyFileIsReadButNotReplaced) {
  WriteFile(DataPath(), FormatBudget(FoodAndRent));
  fs::permissions(DataPath(),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  BudgetFile file(folder_);
  CategoryTable table;
  file.ReadBudgetFile(table);
  EXPECT_EQ(table, FoodAndRent);

  EXPECT_EQ(CodeOf([&] { file.WriteBudgetFile(Other); }), IoCode::AccessDenied);
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(FoodAndRent));
  EXPECT_EQ(ModeOf(DataPath()), 0444u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"Budget.dta"});
}

TEST_F(BudgetFileTest, ReadOnlyUnreadableFileIsNotCopiedEither) {
  WriteFile(DataPath(), BadBytes);
  fs::permissions(DataPath(), fs::perms::owner_read);
  BudgetFile file(folder_);
  CategoryTable table;
  EXPECT_EQ(CodeOf([&] { file.ReadBudgetFile(table); }), IoCode::InvalidNumericInput);
  EXPECT_EQ(CodeOf([&] { file.WriteBudgetFile(Other); }), IoCode::AccessDenied);
  EXPECT_EQ(Entries(), std::vector<std::string>{"Budget.dta"});
}

TEST_F(BudgetFileTest, SaveWritesThroughATemporaryFileSyncedBeforeTheRename) {
  WriteFile(DataPath(), FormatBudget(Other));
  BudgetFile(folder_, SeamFileSystem).WriteBudgetFile(FoodAndRent);
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(FoodAndRent));
  EXPECT_EQ(Entries(), std::vector<std::string>{"Budget.dta"});

  const std::vector<LoggedCall>& log = seam.log;
  ASSERT_EQ(log.size(), 8u);
  const fs::path temporary = log[0].path;
  EXPECT_EQ(log[0].call, Call::Open);
  EXPECT_EQ(temporary.parent_path(), folder_);
  EXPECT_EQ(temporary.filename(), "Budget.dta.tmp");
  EXPECT_EQ(log[0].flags & (O_CREAT | O_EXCL | O_WRONLY), O_CREAT | O_EXCL | O_WRONLY);
  const int fd = log[0].fd;
  EXPECT_EQ(log[1].call, Call::Write);
  EXPECT_EQ(log[1].fd, fd);
  EXPECT_EQ(log[2].call, Call::Fsync);
  EXPECT_EQ(log[2].fd, fd);
  EXPECT_EQ(log[3].call, Call::Close);
  EXPECT_EQ(log[3].fd, fd);
  EXPECT_EQ(log[4].call, Call::Rename);
  EXPECT_EQ(log[4].path, DataPath());
  // Then the folder, so that the rename itself survives a crash.
  EXPECT_EQ(log[5].call, Call::Open);
  EXPECT_EQ(fs::path(log[5].path), folder_);
  EXPECT_EQ(log[6].call, Call::Fsync);
  EXPECT_EQ(log[6].fd, log[5].fd);
  EXPECT_EQ(log[7].call, Call::Close);
}

// What a save killed before its rename leaves behind goes with the next save; other files stay.
TEST_F(BudgetFileTest, SaveReplacesATemporaryFileLeftByAKilledSave) {
  for (const char* name : {"Budget.dta.tmp", "Budget.dta.tmp-1", "Other.dta.tmp", "notes.txt"}) {
    WriteFile(folder_ / name, "left over");
  }
  ::chmod((folder_ / "Budget.dta.tmp").c_str(), 0400);
  BudgetFile(folder_).WriteBudgetFile(FoodAndRent);
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(FoodAndRent));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Budget.dta", "Budget.dta.tmp-1", "Other.dta.tmp",
                                                 "notes.txt"}));
}

TEST_F(BudgetFileTest, ShortAndInterruptedWritesStillWriteEverything) {
  seam.maxWrite = 7;
  seam.interruptEveryOtherWrite = true;
  BudgetFile(folder_, SeamFileSystem).WriteBudgetFile(FoodAndRent);
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(FoodAndRent));
  EXPECT_GT(seam.counts[static_cast<int>(Call::Write)], 2 * 109 / 7);
}

struct SaveFault {
  const char* what;
  Call call;
  int number;
  int errnum;
  int code;
};

void PrintTo(const SaveFault& fault, std::ostream* out) { *out << fault.what; }

class BudgetFileSaveFault : public BudgetFileTest, public testing::WithParamInterface<SaveFault> {};

TEST_P(BudgetFileSaveFault, FailsWithItsCodeAndLeavesTheOldFile) {
  const std::string old = FormatBudget(Other);
  WriteFile(DataPath(), old);
  seam = FailingAt(GetParam().call, GetParam().number, GetParam().errnum);
  seam.maxWrite = 10;  // so that a later write fails with part of the file written

  BudgetFile file(folder_, SeamFileSystem);
  EXPECT_EQ(CodeOf([&] { file.WriteBudgetFile(FoodAndRent); }), GetParam().code);
  EXPECT_EQ(ReadFile(DataPath()), old);
  EXPECT_EQ(Entries(), std::vector<std::string>{"Budget.dta"});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BudgetFileSaveFault,
    testing::Values(
        SaveFault{"disk full at the first write", Call::Write, 1, ENOSPC, IoCode::DiskFull},
        SaveFault{"disk full half-way", Call::Write, 4, ENOSPC, IoCode::DiskFull},
        SaveFault{"quota at a write", Call::Write, 2, EDQUOT, IoCode::DiskFull},
        SaveFault{"write that takes nothing", Call::Write, 3, 0, IoCode::DiskFull},
        SaveFault{"write error", Call::Write, 1, EIO, 1000 + EIO},
        SaveFault{"fsync error", Call::Fsync, 1, EIO, 1000 + EIO},
        SaveFault{"disk full at close", Call::Close, 1, ENOSPC, IoCode::DiskFull},
        SaveFault{"close error", Call::Close, 1, EIO, 1000 + EIO},
        SaveFault{"rename refused", Call::Rename, 1, EACCES, IoCode::AccessDenied},
        // A folder where the temporary file cannot be created.
        SaveFault{"folder not writable", Call::Open, 1, EACCES, IoCode::AccessDenied},
        SaveFault{"read-only file system", Call::Open, 1, EROFS, IoCode::AccessDenied},
        SaveFault{"a leftover that cannot be removed", Call::Open, 1, EEXIST, IoCode::AccessDenied},
        SaveFault{"too many open files", Call::Open, 1, EMFILE, IoCode::TooManyOpenFiles}));

TEST_F(BudgetFileTest, FailedFirstSaveLeavesNoFile) {
  seam = FailingAt(Call::Write, 1, ENOSPC);
  BudgetFile file(folder_, SeamFileSystem);
  EXPECT_EQ(CodeOf([&] { file.WriteBudgetFile(FoodAndRent); }), IoCode::DiskFull);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(BudgetFileTest, SaveKeepsThePermissionBitsOfTheOldFile) {
  const ScopedUmask mask(077);
  WriteFile(DataPath(), FormatBudget(Other));
  ::chmod(DataPath().c_str(), 0645);
  BudgetFile(folder_).WriteBudgetFile(FoodAndRent);
  EXPECT_EQ(ModeOf(DataPath()), 0645u);
}

TEST_F(BudgetFileTest, NewFileGetsTheUsualModeUnderTheUmask) {
  for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}}) {
    const ScopedUmask scoped(mask);
    fs::remove(DataPath());
    BudgetFile(folder_).WriteBudgetFile(FoodAndRent);
    EXPECT_EQ(ModeOf(DataPath()), 0666u & ~mask) << std::oct << mask;
  }
}

TEST_F(BudgetFileTest, UnreadableFileIsKeptAsBudgetBadBeforeTheSave) {
  WriteFile(DataPath(), BadBytes);
  ::chmod(DataPath().c_str(), 0640);
  WriteFile(BadPath(), "an older unreadable file");
  BudgetFile file(folder_);
  CategoryTable table;
  EXPECT_EQ(CodeOf([&] { file.ReadBudgetFile(table); }), IoCode::InvalidNumericInput);
  EXPECT_TRUE(file.KeepsUnreadableFile());

  file.WriteBudgetFile(FoodAndRent);
  EXPECT_EQ(ReadFile(BadPath()), BadBytes);
  EXPECT_EQ(ModeOf(BadPath()), 0640u);
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(FoodAndRent));
  EXPECT_FALSE(file.KeepsUnreadableFile());
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Budget.bad", "Budget.dta"}));

  // The file now on disk is our own: the next save leaves Budget.bad alone.
  file.WriteBudgetFile(Other);
  EXPECT_EQ(ReadFile(BadPath()), BadBytes);
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(Other));
}

TEST_F(BudgetFileTest, FailedCopyToBudgetBadFailsTheSaveWithNothingReplaced) {
  WriteFile(DataPath(), BadBytes);
  WriteFile(BadPath(), "an older unreadable file");
  BudgetFile file(folder_, SeamFileSystem);
  CategoryTable table;
  file.LoadBudgetAtStart(table);
  ASSERT_TRUE(file.KeepsUnreadableFile());

  seam = FailingAt(Call::Write, 1, ENOSPC);
  EXPECT_EQ(CodeOf([&] { file.WriteBudgetFile(FoodAndRent); }), IoCode::DiskFull);
  ASSERT_EQ(seam.log.front().call, Call::Open);
  EXPECT_EQ(fs::path(seam.log.front().path).filename(), "Budget.bad.tmp");
  EXPECT_EQ(ReadFile(DataPath()), BadBytes);
  EXPECT_EQ(ReadFile(BadPath()), "an older unreadable file");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Budget.bad", "Budget.dta"}));
  EXPECT_TRUE(file.KeepsUnreadableFile());

  // Once the disk has room the save goes through, keeping the file first.
  seam = Seam{};
  file.WriteBudgetFile(FoodAndRent);
  EXPECT_EQ(ReadFile(BadPath()), BadBytes);
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(FoodAndRent));
}

TEST_F(BudgetFileTest, GoodReadAfterABadOneKeepsNothing) {
  WriteFile(DataPath(), BadBytes);
  BudgetFile file(folder_);
  CategoryTable table;
  EXPECT_EQ(CodeOf([&] { file.ReadBudgetFile(table); }), IoCode::InvalidNumericInput);
  WriteFile(DataPath(), FormatBudget(Other));
  file.ReadBudgetFile(table);
  EXPECT_FALSE(file.KeepsUnreadableFile());
  file.WriteBudgetFile(FoodAndRent);
  EXPECT_EQ(Entries(), std::vector<std::string>{"Budget.dta"});
}

TEST_F(BudgetFileTest, MissingFileLeavesNothingToKeep) {
  WriteFile(DataPath(), BadBytes);
  BudgetFile file(folder_);
  CategoryTable table;
  EXPECT_EQ(CodeOf([&] { file.ReadBudgetFile(table); }), IoCode::InvalidNumericInput);
  fs::remove(DataPath());
  EXPECT_EQ(CodeOf([&] { file.ReadBudgetFile(table); }), IoCode::FileNotFound);
  EXPECT_FALSE(file.KeepsUnreadableFile());
  file.WriteBudgetFile(FoodAndRent);
  EXPECT_EQ(Entries(), std::vector<std::string>{"Budget.dta"});
}

}  // namespace
