// SPDX-License-Identifier: GPL-3.0-or-later
// Budget.dta on disk: the all-or-nothing read, the crash-safe save with faults injected
// through the file-system interface, Budget.bad, and the start-up placeholder rows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/BudgetFile.h"
#include "storage/BudgetFormat.h"
#include "storage/EInOutError.h"
#include "tests/storage/FaultyFileSystem.h"
#include "tests/storage/StorageFolder.h"

using namespace ledger;
using namespace storage;

namespace fs = std::filesystem;

namespace {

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

using BudgetFileTest = StorageFolderTest;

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

// The index of the first call of the kind at or after from; the log's size when there is none.
std::size_t IndexOf(const std::vector<LoggedCall>& log, Call call, std::size_t from = 0) {
  while (from < log.size() && log[from].call != call) ++from;
  return from;
}

bool IsTemporaryName(const std::string& name) {
  return name.size() == std::string("Budget.dta.XXXXXX.tmp").size() &&
         name.starts_with("Budget.dta.") && name.ends_with(".tmp");
}

TEST_F(BudgetFileTest, SaveWritesThroughATemporaryFileSyncedBeforeTheRename) {
  FaultyFileSystem faulty;
  BudgetFile(folder_, faulty).WriteBudgetFile(FoodAndRent);
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(FoodAndRent));
  EXPECT_EQ(Entries(), std::vector<std::string>{"Budget.dta"});

  const std::vector<LoggedCall>& log = faulty.log;
  const std::size_t open = IndexOf(log, Call::Open);
  ASSERT_LT(open, log.size());
  const fs::path temporary = log[open].path;
  EXPECT_EQ(temporary.parent_path(), folder_);
  EXPECT_TRUE(IsTemporaryName(temporary.filename())) << temporary;
  EXPECT_EQ(log[open].flags & (O_CREAT | O_EXCL | O_WRONLY), O_CREAT | O_EXCL | O_WRONLY);
  const int fd = log[open].fd;
  const std::size_t write = IndexOf(log, Call::Write, open);
  const std::size_t fsync = IndexOf(log, Call::Fsync, write);
  const std::size_t close = IndexOf(log, Call::Close, fsync);
  const std::size_t rename = IndexOf(log, Call::Rename, close);
  ASSERT_LT(rename, log.size());
  EXPECT_EQ(log[write].fd, fd);
  EXPECT_EQ(log[fsync].fd, fd);
  EXPECT_EQ(log[close].fd, fd);
  EXPECT_EQ(log[rename].path, DataPath());
  // Then the folder, so that the rename itself survives a crash.
  const std::size_t folderOpen = IndexOf(log, Call::Open, rename);
  ASSERT_LT(folderOpen, log.size());
  EXPECT_EQ(log[folderOpen].path, folder_);
  EXPECT_EQ(IndexOf(log, Call::Fsync, folderOpen), folderOpen + 1);
  EXPECT_EQ(log[folderOpen + 1].fd, log[folderOpen].fd);
}

// The copy of the replaced file is made once the new one is complete, and is durable before
// the new file is swapped into its place.
TEST_F(BudgetFileTest, TheReplacedFileIsLinkedIntoTheBackupsBeforeTheSwap) {
  WriteFile(DataPath(), FormatBudget(Other));
  FaultyFileSystem faulty;
  BudgetFile(folder_, faulty).WriteBudgetFile(FoodAndRent);
  const std::vector<LoggedCall>& log = faulty.log;
  const std::size_t fsync = IndexOf(log, Call::Fsync);
  const std::size_t link = IndexOf(log, Call::Link);
  const std::size_t swap = IndexOf(log, Call::Exchange);
  ASSERT_LT(swap, log.size());
  EXPECT_LT(fsync, link);
  EXPECT_LT(link, swap);
  EXPECT_EQ(log[link].path.parent_path(), BackupsPath());
  const std::size_t backupsSync = IndexOf(log, Call::Open, link);
  EXPECT_EQ(log[backupsSync].path, BackupsPath());
  EXPECT_LT(IndexOf(log, Call::Fsync, backupsSync), swap);
  EXPECT_EQ(ReadFile(log[link].path), FormatBudget(Other));
}

// Each save has a file of its own: a file of another save at work in the folder is neither
// removed nor renamed.
TEST_F(BudgetFileTest, ASaveLeavesTheTemporaryFilesOfOtherSavesAlone) {
  const fs::path others = folder_ / "Budget.dta.abcdef.tmp";
  WriteFile(others, "another save at work");
  BudgetFile file(folder_);
  file.WriteBudgetFile(FoodAndRent);
  file.WriteBudgetFile(Other);
  EXPECT_EQ(ReadFile(others), "another save at work");
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(Other));
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"Budget.backups", "Budget.dta", "Budget.dta.abcdef.tmp"}));
}

// What killed saves left behind goes once the folder's lock is held, and only then; files that
// merely look alike stay.
TEST_F(BudgetFileTest, LeftoversOfKilledSavesGoOnlyUnderTheLock) {
  const std::vector<std::string> leftovers = {"Budget.dta.tmp", "Budget.dta.Zq81xA.tmp",
                                              "Budget.bad.tmp"};
  const std::vector<std::string> others = {"Budget.dta.tmp-1", "Budget.dta.abc.tmp",
                                           "Other.dta.tmp", "notes.txt"};
  for (const auto& name : leftovers) WriteFile(folder_ / name, "left over");
  for (const auto& name : others) WriteFile(folder_ / name, "left over");
  ::chmod((folder_ / "Budget.dta.tmp").c_str(), 0400);

  BudgetFile(folder_).WriteBudgetFile(FoodAndRent);
  for (const auto& name : leftovers) EXPECT_TRUE(fs::exists(folder_ / name)) << name;

  DataFolder lockedFolder{folder_};
  BudgetFile locked(folder_);
  ASSERT_TRUE(LockFolder(lockedFolder, locked));
  for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(folder_ / name)) << name;
  for (const auto& name : others) EXPECT_TRUE(fs::exists(folder_ / name)) << name;
}

// A leftover that is the only name of its bytes (a file swapped out of Budget.dta by a save
// killed before it kept it) is kept as found; an empty one, or one with another name, goes.
TEST_F(BudgetFileTest, ALeftoverThatIsTheOnlyCopyOfItsBytesIsKeptAsFound) {
  WriteFile(folder_ / "Budget.dta.Lone01.tmp", "put in place at the last moment");
  WriteFile(folder_ / "Budget.dta.Empty1.tmp", "");
  WriteFile(folder_ / "elsewhere", "kept under another name");
  ASSERT_EQ(::link((folder_ / "elsewhere").c_str(), (folder_ / "Budget.dta.Linkd1.tmp").c_str()),
            0);

  DataFolder lockedFolder{folder_};
  BudgetFile locked(folder_);
  ASSERT_TRUE(LockFolder(lockedFolder, locked));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Budget.backups", "Budget.lock", "elsewhere"}));
  const std::vector<std::string> kept = Entries(folder_ / "Budget.backups");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(kept[0].ends_with("-as-found.dta")) << kept[0];
  EXPECT_EQ(ReadFile(folder_ / "Budget.backups" / kept[0]), "put in place at the last moment");
}

// Budget.lock takes the budget's mode without the bits of others, who could otherwise hold it
// and keep the budget's users out; one of the user's own that others may open loses them.
TEST_F(BudgetFileTest, OnlyTheBudgetsUsersMayOpenTheLockFile) {
  WriteFile(DataPath(), FormatBudget(FoodAndRent));
  ::chmod(DataPath().c_str(), 0664);
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "one there" : "none there");
    fs::remove(folder_ / LockFileName);
    if (existing) {
      WriteFile(folder_ / LockFileName, "");
      ::chmod((folder_ / LockFileName).c_str(), 0666);
    }
    DataFolder data{folder_};
    BudgetFile file(folder_);
    ASSERT_TRUE(LockFolder(data, file));
    EXPECT_EQ(ModeOf(folder_ / LockFileName), 0660u);
  }
}

// A lock that a copy of this user holds is a running window of Brindlow's.
TEST_F(BudgetFileTest, ALockHeldByTheSameUserIsAnotherWindow) {
  DataFolder runningFolder{folder_};
  BudgetFile running(folder_);
  ASSERT_TRUE(LockFolder(runningFolder, running));
  DataFolder secondFolder{folder_};
  BudgetFile second(folder_);
  EXPECT_FALSE(LockFolder(secondFolder, second));
  EXPECT_EQ(LockRefusal(secondFolder), AlreadyOpenMessage);
}

// The lock's own failures: held elsewhere refuses the start; a folder that cannot be locked
// falls back to Budget.lock; where no lock can be had at all the program runs without one,
// says so, and leaves the leftovers alone, as another copy may be saving.
TEST_F(BudgetFileTest, TheLockIsRefusedOnlyWhenAnotherCopyHoldsIt) {
  enum class Outcome { Refused, Held, Unlocked };
  struct LockFault {
    const char* what;
    Call call;
    int number;  // 0: every call of the kind
    int errnum;
    Outcome outcome;
  };
  for (const LockFault& fault : {
           LockFault{"folder held by another copy", Call::Lock, 1, EWOULDBLOCK, Outcome::Refused},
           LockFault{"folder not lockable", Call::Lock, 1, ENOLCK, Outcome::Held},
           LockFault{"folder not readable", Call::Open, 1, EACCES, Outcome::Held},
           LockFault{"lock file held by an older copy", Call::Lock, 2, EWOULDBLOCK,
                     Outcome::Refused},
           LockFault{"lock file not lockable", Call::Lock, 2, EIO, Outcome::Held},
           LockFault{"no locks at all", Call::Lock, 0, ENOLCK, Outcome::Unlocked},
       }) {
    SCOPED_TRACE(fault.what);
    WriteFile(folder_ / "Budget.dta.tmp", "left over");
    fs::remove(folder_ / LockFileName);
    FaultyFileSystem faulty;
    if (fault.number == 0)
      faulty.FailAlways(fault.call, fault.errnum);
    else
      faulty.FailAt(fault.call, fault.number, fault.errnum);
    DataFolder fileFolder{folder_, &faulty};
    BudgetFile file(folder_, faulty);
    EXPECT_EQ(LockFolder(fileFolder, file), fault.outcome != Outcome::Refused);
    EXPECT_EQ(fileFolder.LockUnavailable(), fault.outcome == Outcome::Unlocked);
    EXPECT_EQ(fs::exists(folder_ / "Budget.dta.tmp"), fault.outcome != Outcome::Held);
  }
}

TEST_F(BudgetFileTest, ShortAndInterruptedWritesStillWriteEverything) {
  FaultyFileSystem faulty;
  faulty.maxWrite = 7;
  faulty.interruptEveryOtherWrite = true;
  BudgetFile(folder_, faulty).WriteBudgetFile(FoodAndRent);
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(FoodAndRent));
  EXPECT_GT(faulty.Count(Call::Write), 2 * 109 / 7);
}

struct SaveFault {
  const char* what;
  Call call;
  int number;
  int errnum;
  const char* message;
};

void PrintTo(const SaveFault& fault, std::ostream* out) { *out << fault.what; }

class BudgetFileSaveFault : public BudgetFileTest, public testing::WithParamInterface<SaveFault> {};

// No temporary file stays behind; a copy of the old file in the backups may.
TEST_P(BudgetFileSaveFault, FailsWithItsMessageAndLeavesTheOldFile) {
  const std::string old = FormatBudget(Other);
  WriteFile(DataPath(), old);
  FaultyFileSystem faulty;
  faulty.FailAt(GetParam().call, GetParam().number, GetParam().errnum);
  faulty.maxWrite = 10;  // so that a later write fails with part of the file written

  BudgetFile file(folder_, faulty);
  EXPECT_EQ(MessageOf([&] { file.WriteBudgetFile(FoodAndRent); }), GetParam().message);
  EXPECT_EQ(ReadFile(DataPath()), old);
  for (const std::string& name : Entries()) EXPECT_FALSE(IsTemporaryName(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BudgetFileSaveFault,
    testing::Values(
        SaveFault{"disk full at the first write", Call::Write, 1, ENOSPC, "Disk full"},
        SaveFault{"disk full half-way", Call::Write, 4, ENOSPC, "Disk full"},
        SaveFault{"quota at a write", Call::Write, 2, EDQUOT, "Disk full"},
        SaveFault{"write that takes nothing", Call::Write, 3, 0, "Disk full"},
        SaveFault{"write error", Call::Write, 1, EIO, "Budget.dta: Input/output error"},
        SaveFault{"fsync error", Call::Fsync, 1, EIO, "Budget.dta: Input/output error"},
        SaveFault{"disk full at close", Call::Close, 1, ENOSPC, "Disk full"},
        SaveFault{"close error", Call::Close, 1, EIO, "Budget.dta: Input/output error"},
        SaveFault{"swap refused", Call::Exchange, 1, EACCES, "File access denied"},
        SaveFault{"mode not kept", Call::Fchmod, 1, EIO, "Budget.dta: Input/output error"},
        SaveFault{"no room for the backups folder", Call::MakeFolder, 1, ENOSPC,
                  "Budget.backups: Disk full"},
        SaveFault{"backup link refused", Call::Link, 1, EACCES,
                  "Budget.backups: File access denied"},
        SaveFault{"backup link error", Call::Link, 1, EIO, "Budget.backups: Input/output error"},
        SaveFault{"file looked at", Call::Lstat, 1, EIO, "Budget.dta: Input/output error"},
        // A folder where the temporary file cannot be created.
        SaveFault{"folder not writable", Call::Open, 1, EACCES, "File access denied"},
        SaveFault{"read-only file system", Call::Open, 1, EROFS, "File access denied"},
        SaveFault{"too many open files", Call::Open, 1, EMFILE, "Too many open files"}));

// The old file as a save finds it: as Brindlow writes it, read but not as written, unreadable.
struct OldFile {
  const char* what;
  std::string bytes;
};

void PrintTo(const OldFile& old, std::ostream* out) { *out << old.what; }

class BudgetFileEveryCallFails : public BudgetFileTest,
                                 public testing::WithParamInterface<OldFile> {
 protected:
  void PutOldFiles() {
    WriteFile(DataPath(), GetParam().bytes);
    WriteFile(BadPath(), "an older unreadable file");
  }
};

// Every call of a read and the save after it fails in turn: the save either fails with a
// message that names the file and leaves the old one, or completes; either way every byte of
// the old files is still in the folder and no temporary file is left.
TEST_P(BudgetFileEveryCallFails, AndNoVersionIsLost) {
  PutOldFiles();
  FaultyFileSystem dryRun;
  std::size_t saveStart = 0;
  {
    BudgetFile file(folder_, dryRun);
    CategoryTable table;
    file.LoadBudgetAtStart(table);
    saveStart = dryRun.log.size();
    file.WriteBudgetFile(FoodAndRent);
  }
  ASSERT_GT(dryRun.log.size(), saveStart);

  for (std::size_t k = saveStart; k < dryRun.log.size(); ++k) {
    const Call call = dryRun.log[k].call;
    int number = 0;
    for (std::size_t i = 0; i <= k; ++i) number += dryRun.log[i].call == call;
    SCOPED_TRACE(std::string("failing ") + NameOf(call) + " #" + std::to_string(number) + " (" +
                 dryRun.log[k].path.string() + ")");
    TearDown();
    SetUp();
    PutOldFiles();
    FaultyFileSystem faulty;
    faulty.FailAt(call, number, EIO);
    BudgetFile file(folder_, faulty);
    CategoryTable table;
    file.LoadBudgetAtStart(table);
    const std::string message = MessageOf([&] { file.WriteBudgetFile(FoodAndRent); });
    if (message.empty()) {
      EXPECT_EQ(ReadFile(DataPath()), FormatBudget(FoodAndRent));
    } else {
      EXPECT_TRUE(message == "Budget.dta: Input/output error" ||
                  message == "Budget.bad: Input/output error" ||
                  message == "Budget.backups: Input/output error")
          << message;
      EXPECT_EQ(ReadFile(DataPath()), GetParam().bytes);
    }
    EXPECT_TRUE(HoldsContent(GetParam().bytes));
    EXPECT_TRUE(HoldsContent("an older unreadable file"));
    // The swapped-out old file, when its removal fails, stays under its temporary name (it is
    // kept in Budget.backups as well) for the next start to remove.
    const bool removalFailed =
        call == Call::Unlink && IsTemporaryName(dryRun.log[k].path.filename().string());
    for (const std::string& name : Entries())
      EXPECT_TRUE(removalFailed || !IsTemporaryName(name)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(OldFiles, BudgetFileEveryCallFails,
                         testing::Values(OldFile{"as written", FormatBudget(Other)},
                                         OldFile{"not as written",
                                                 CrLfLines({"1", "365", "Other", "1", "2", "14"})},
                                         OldFile{"unreadable", BadBytes}));

TEST_F(BudgetFileTest, FailedFirstSaveLeavesNoFile) {
  FaultyFileSystem faulty;
  faulty.FailAt(Call::Write, 1, ENOSPC);
  BudgetFile file(folder_, faulty);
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

// A run as root gives the file back to its owner instead of taking it over.
TEST_F(BudgetFileTest, SaveAsRootKeepsTheOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process can give a file away";
  WriteFile(DataPath(), FormatBudget(Other));
  ASSERT_EQ(::chown(DataPath().c_str(), 4321, 8765), 0);
  ::chmod(DataPath().c_str(), 04640);
  BudgetFile(folder_).WriteBudgetFile(FoodAndRent);
  struct stat status {};
  ASSERT_EQ(::stat(DataPath().c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 4321u);
  EXPECT_EQ(status.st_gid, 8765u);
  EXPECT_EQ(status.st_mode & 07777, 04640u);
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(FoodAndRent));
}

// Where the owner may not be kept (not root), the save still goes through.
TEST_F(BudgetFileTest, AnOwnerThatCannotBeKeptDoesNotFailTheSave) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another owner";
  WriteFile(DataPath(), FormatBudget(Other));
  ASSERT_EQ(::chown(DataPath().c_str(), 4321, 8765), 0);
  FaultyFileSystem faulty;
  faulty.FailAt(Call::Fchown, 1, EPERM);
  BudgetFile(folder_, faulty).WriteBudgetFile(FoodAndRent);
  // The new file's owner, refused, then its group alone; Budget.backups given the group.
  EXPECT_EQ(faulty.Count(Call::Fchown), 3);
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(FoodAndRent));
}

TEST_F(BudgetFileTest, UnreadableFileIsKeptAsBudgetBadAndAnOlderOneMovesToTheBackups) {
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
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Budget.backups", "Budget.bad", "Budget.dta"}));
  const std::vector<std::string> backups = Entries(BackupsPath());
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_TRUE(backups[0].starts_with("Budget-") && backups[0].ends_with(".bad")) << backups[0];
  EXPECT_EQ(ReadFile(BackupsPath() / backups[0]), "an older unreadable file");

  // The file now on disk is our own: the next save leaves Budget.bad alone.
  file.WriteBudgetFile(Other);
  EXPECT_EQ(ReadFile(BadPath()), BadBytes);
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(Other));
}

TEST_F(BudgetFileTest, FailedKeepingAsBudgetBadFailsTheSaveWithNothingReplaced) {
  WriteFile(DataPath(), BadBytes);
  FaultyFileSystem faulty;
  BudgetFile file(folder_, faulty);
  CategoryTable table;
  file.LoadBudgetAtStart(table);
  ASSERT_TRUE(file.KeepsUnreadableFile());

  faulty.FailAt(Call::Link, faulty.Count(Call::Link) + 1, ENOSPC);
  EXPECT_EQ(CodeOf([&] { file.WriteBudgetFile(FoodAndRent); }), IoCode::DiskFull);
  EXPECT_EQ(ReadFile(DataPath()), BadBytes);
  EXPECT_EQ(Entries(), std::vector<std::string>{"Budget.dta"});
  EXPECT_TRUE(file.KeepsUnreadableFile());

  // Once the disk has room the save goes through, keeping the file first.
  file.WriteBudgetFile(FoodAndRent);
  EXPECT_EQ(ReadFile(BadPath()), BadBytes);
  EXPECT_EQ(ReadFile(DataPath()), FormatBudget(FoodAndRent));
}

TEST_F(BudgetFileTest, GoodReadAfterABadOneKeepsAPlainCopyOnly) {
  WriteFile(DataPath(), BadBytes);
  BudgetFile file(folder_);
  CategoryTable table;
  EXPECT_EQ(CodeOf([&] { file.ReadBudgetFile(table); }), IoCode::InvalidNumericInput);
  WriteFile(DataPath(), FormatBudget(Other));
  file.ReadBudgetFile(table);
  EXPECT_FALSE(file.KeepsUnreadableFile());
  file.WriteBudgetFile(FoodAndRent);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Budget.backups", "Budget.dta"}));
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
