// SPDX-License-Identifier: GPL-3.0-or-later
// Budget.dta on disk: reading it whole into a fresh table, replacing it through a temporary
// file of its own after keeping the old one, noticing changes made by others, and the
// placeholder rows of the start-up.
#include "storage/BudgetFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "ledger/PeriodTable.h"
#include "storage/Backups.h"
#include "storage/BudgetFormat.h"
#include "storage/Descriptor.h"
#include "storage/EInOutError.h"
#include "storage/FileSteps.h"
#include "storage/FolderFiles.h"
#include "storage/HistoryJournal.h"
#include "storage/NewFiles.h"
#include "storage/Notices.h"
#include "storage/SideFiles.h"
#include "storage/WholeFile.h"

namespace storage {

using namespace ledger;

namespace {

constexpr int TemporaryNameAttempts = 100;
constexpr std::string_view TemporaryEnding = ".tmp";
constexpr std::size_t RandomLength = 6;

BudgetFile::Identity IdentityOf(const struct stat& status) {
  constexpr std::int64_t perSecond = 1'000'000'000;
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
          static_cast<std::uint64_t>(status.st_size),
          status.st_mtim.tv_sec * perSecond + status.st_mtim.tv_nsec,
          status.st_ctim.tv_sec * perSecond + status.st_ctim.tv_nsec};
}

// Everything one look at the file gives.
struct Examined {
  BudgetFile::Found found = BudgetFile::Found::Missing;
  std::optional<BudgetFile::Identity> identity;
  std::optional<std::string> bytes;
  std::optional<CategoryTable> table;
  std::optional<EInOutError> error;
};

// Reads path as the budget file. Failures are returned, not thrown, with what was found.
Examined Examine(FileSystem& fs, const std::filesystem::path& path) {
  Examined result;
  std::optional<struct stat> found;
  try {
    result.bytes = ReadWholeFileUpTo(path, MaxBudgetFileBytes, fs, &found);
    result.identity = IdentityOf(*found);
    result.found = BudgetFile::Found::Unreadable;
    if (!result.bytes) {
      result.error = EInOutError::FromErrno(EFBIG, BudgetFileName);
      return result;
    }
    result.table = ParseBudget(*result.bytes);
    result.found = BudgetFile::Found::Read;
  } catch (const EInOutError& error) {
    result.error = error;
    if (found) result.identity = IdentityOf(*found);
    result.found = !found && error.Code() == IoCode::FileNotFound ? BudgetFile::Found::Missing
                                                                  : BudgetFile::Found::Unreadable;
  }
  return result;
}

// Whether examined holds exactly the bytes that seen does: the same size and content, whatever
// the times say (FAT and exFAT keep them to a second or two).
bool SameContent(const Examined& examined, const std::optional<std::string>& seen) {
  return examined.bytes && seen && *examined.bytes == *seen;
}

// A file without any write permission bit is read-only even for a user who could
// override the bits, as read-only files behave where the format comes from.
bool IsReadOnly(FileSystem& fs, const std::filesystem::path& path, mode_t mode) {
  if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  if (fs.Access(path, W_OK) == 0) return false;
  if (errno == EACCES || errno == EPERM || errno == EROFS) return true;
  FailWithErrno(errno, BudgetFileName);
}

// Whether something stands at path, without following a link there.
bool Exists(FileSystem& fs, const std::filesystem::path& path) {
  struct stat status {};
  if (fs.Lstat(path, status) == 0) return true;
  if (errno != ENOENT) FailWithErrno(errno, path);
  return false;
}

std::string RandomPart() {
  static constexpr std::string_view letters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
  std::string part;
  for (std::size_t i = 0; i < RandomLength; ++i) part += letters[pick(device)];
  return part;
}

// Whether name is a temporary file of a save of stem: "<stem>.XXXXXX.tmp", or "<stem>.tmp"
// as saves wrote them before each had a name of its own.
bool IsTemporaryName(std::string_view name, std::string_view stem) {
  if (!name.starts_with(stem) || !name.ends_with(TemporaryEnding)) return false;
  std::string_view middle = name.substr(stem.size());
  middle.remove_suffix(TemporaryEnding.size());
  return middle.empty() || (middle.size() == RandomLength + 1 && middle.front() == '.');
}

// A new file of its own beside target, "<target>.XXXXXX.tmp", created exclusively, so that
// no other save can remove or rename it; written only through the file-system interface.
// Unless it has been renamed into place it is closed and removed when it goes out of scope.
class TemporaryFile {
 public:
  // Creates the file with the owner, group and mode of old, when given, or throws with
  // nothing created.
  TemporaryFile(FileSystem& fs, const std::filesystem::path& target, const struct stat* old)
      : fs_(fs), file_(fs, -1) {
    // Without a mode to keep, the kernel applies the umask to 0666, as for any new file.
    const mode_t createMode = old ? S_IRUSR | S_IWUSR : 0666;
    for (int attempt = 0; !file_.IsOpen() && attempt < TemporaryNameAttempts; ++attempt) {
      path_ = target.parent_path() /
              (target.filename().string() + "." + RandomPart() + std::string(TemporaryEnding));
      file_ = Descriptor(fs_, path_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
      if (!file_.IsOpen() && errno != EEXIST) break;
    }
    if (!file_.IsOpen()) {
      path_.clear();
      // A file cannot be created in a folder that does not exist: the name is invalid.
      FailWithErrno(errno == ENOENT ? ENOTDIR : errno, BudgetFileName);
    }
    if (old) {
      try {
        KeepOwnerAndMode(*old);
      } catch (...) {
        Discard();
        throw;
      }
    }
  }

  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  ~TemporaryFile() { Discard(); }

  void Write(std::string_view bytes) { WriteAll(fs_, file_.Get(), bytes, BudgetFileName); }

  // fsync and close; a failure of either fails the save.
  void Finish() {
    if (fs_.Fsync(file_.Get()) != 0) FailWithErrno(errno, BudgetFileName);
    if (file_.Close() != 0) FailWithErrno(errno, BudgetFileName);
  }

  // Swaps this file in at target in one step: true, with what stood there now at this file's
  // name. False where the file system cannot swap (older kernels, FAT, network file systems)
  // or nothing stands at target: RenameOver then replaces it as before, and only a file
  // changed in the moment between keeping the old one and the rename goes without a copy.
  bool SwapIn(const std::filesystem::path& target) {
    if (fs_.Exchange(path_, target) == 0) return true;
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP || errno == EOPNOTSUPP ||
        errno == ENOENT)
      return false;
    FailWithErrno(errno, BudgetFileName);
  }

  // Undoes SwapIn. Should that fail too, the file swapped out stays at this name rather than
  // being removed with it.
  void SwapBack(const std::filesystem::path& target) {
    if (fs_.Exchange(path_, target) != 0) renamed_ = true;
  }

  // After SwapIn: removes the file swapped out, which is kept elsewhere.
  void RemoveSwappedOut() {
    fs_.Unlink(path_);
    renamed_ = true;
  }

  void RenameOver(const std::filesystem::path& target) {
    if (fs_.Rename(path_, target) != 0) FailWithErrno(errno, BudgetFileName);
    renamed_ = true;
  }

  const std::filesystem::path& Path() const { return path_; }

 private:
  // Owner and group first: changing them may clear the set-id bits of the mode. Only a
  // privileged process may give a file away; others keep what they may. A file system that
  // keeps no owners or modes (FAT) refuses both, and the file keeps what it has.
  void KeepOwnerAndMode(const struct stat& old) {
    struct stat now {};
    if (fs_.Fstat(file_.Get(), now) != 0) FailWithErrno(errno, BudgetFileName);
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        fs_.Fchown(file_.Get(), old.st_uid, old.st_gid) != 0) {
      if (!IsUnsupportedChange(errno)) FailWithErrno(errno, BudgetFileName);
      // A member of the budget's group may still give the file that group, so that the
      // others who share the folder can go on saving it.
      if (now.st_gid != old.st_gid && fs_.Fchown(file_.Get(), -1, old.st_gid) != 0 &&
          !IsUnsupportedChange(errno))
        FailWithErrno(errno, BudgetFileName);
    }
    if (fs_.Fchmod(file_.Get(), old.st_mode & 07777) != 0 && !IsUnsupportedChange(errno))
      FailWithErrno(errno, BudgetFileName);
  }

  void Discard() {
    file_.Close();
    if (!renamed_ && !path_.empty()) fs_.Unlink(std::exchange(path_, {}));
  }

  FileSystem& fs_;
  std::filesystem::path path_;
  Descriptor file_;
  bool renamed_ = false;
};

}  // namespace

BudgetFile::BudgetFile(std::filesystem::path folder, FileSystem& fs, Clock& clock)
    : folder_(folder.empty() ? std::filesystem::path(".") : std::move(folder)),
      fs_(fs),
      clock_(clock) {}

BudgetFile::~BudgetFile() = default;

bool LockFolder(DataFolder& folder, BudgetFile& file) {
  folder.lock = std::make_shared<const FolderLock>(*folder.fs, folder.path);
  if (folder.lock->Result() == FolderLock::Outcome::HeldElsewhere) return false;
  if (folder.lock->Result() == FolderLock::Outcome::Held) file.RemoveLeftovers();
  return true;
}

std::string LockRefusal(const DataFolder& folder) {
  const std::optional<uid_t> holder = folder.lock ? folder.lock->Holder() : std::nullopt;
  if (!holder || *holder == ::geteuid()) return AlreadyOpenMessage;
  return std::string(BudgetFileName) + " is locked by another user (uid " +
         std::to_string(*holder) + ")";
}

void BudgetFile::RemoveLeftovers() {
  std::vector<std::filesystem::path> targets = {Path()};
  try {
    const std::filesystem::path linked = FollowOwnLinks(fs_, Path()).path;
    if (linked != Path()) targets.push_back(linked);
  } catch (const EInOutError&) {
    // A link loop or another user's link leaves only the data folder to clean; the save will
    // say what is wrong.
  }
  for (const std::filesystem::path& target : targets) {
    std::vector<std::string> names;
    if (fs_.ListFolder(target.parent_path(), names) != 0) continue;
    const std::string stem = target.filename().string();
    for (const std::string& name : names) {
      const std::filesystem::path leftover = target.parent_path() / name;
      if (IsTemporaryName(name, stem) || IsTemporaryName(name, UnreadableFileName)) {
        if (!KeepLoneLeftover(leftover)) continue;
      } else if (target != Path() ||
                 (name != std::string(JournalFileName) + ".tmp" && !IsSideFileTemporary(name))) {
        continue;
      }
      fs_.Unlink(leftover);
    }
  }
}

bool BudgetFile::KeepLoneLeftover(const std::filesystem::path& leftover) {
  // A leftover with content and no other name may be the only copy of a file: what a save
  // killed right after its swap had taken out of Budget.dta at the last moment, or the new
  // budget of a save killed before the swap. It is kept as found rather than lost.
  struct stat status {};
  if (fs_.Lstat(leftover, status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1 ||
      status.st_size == 0)
    return true;
  try {
    KeepInBackups(fs_, clock_, leftover, BackupKind::AsFound);
    return true;
  } catch (const EInOutError&) {
    // Left where it is, under its name, until a later start can keep it.
    return false;
  }
}

void BudgetFile::ReadBudgetFile(CategoryTable& table) {
  Examined examined = Examine(fs_, Path());
  seen_ = Seen{examined.found, examined.identity, std::move(examined.bytes)};
  if (examined.error) throw *examined.error;
  table = std::move(*examined.table);
}

bool BudgetFile::ChangedOnDisk() {
  if (!seen_) return false;
  const Examined now = Examine(fs_, Path());
  if (now.found == Found::Missing || seen_->found == Found::Missing)
    return now.found != seen_->found;
  if (now.bytes && seen_->bytes) return !SameContent(now, seen_->bytes);
  return now.identity != seen_->identity;
}

std::optional<KeptCopy> BudgetFile::KeepReplacedFile(const std::filesystem::path& target) {
  const Examined found = Examine(fs_, target);
  switch (found.found) {
    case Found::Missing:
      return {};
    case Found::Unreadable: {
      const std::filesystem::path bad = target.parent_path() / UnreadableFileName;
      if (Exists(fs_, bad)) KeepInBackups(fs_, clock_, bad, BackupKind::Bad);
      LinkOrCopy(fs_, target, bad);
      return {};
    }
    case Found::Read:
    case Found::Written:
      break;
  }
  // A version this run neither read nor wrote is another program's: kept as found, never pruned.
  if (seen_ && !SameContent(found, seen_->bytes)) {
    KeepOtherProgramsVersion(target);
    return {};
  }
  // Damaged, cut short or edited by hand: not what Brindlow writes for the table it gave.
  if (FormatBudget(*found.table) != *found.bytes) {
    KeepInBackups(fs_, clock_, target, BackupKind::AsFound);
    return {};
  }
  return KeepInBackups(fs_, clock_, target, BackupKind::Plain);
}

void BudgetFile::KeepOtherProgramsVersion(const std::filesystem::path& file) {
  const KeptCopy kept = KeepInBackups(fs_, clock_, file, BackupKind::AsFound);
  KeepNotice(fs_, folder_,
             std::string("Another program's ") + BudgetFileName + " was kept as " +
                 BackupsFolderName + "/" + kept.name);
}

void BudgetFile::WriteBudgetFile(const CategoryTable& table) {
  const FolderEntry entry = FollowOwnLinks(fs_, Path());
  const std::filesystem::path& target = entry.path;
  const bool exists = entry.status.has_value();
  struct stat old {};
  if (exists) old = *entry.status;
  if (exists) {
    RequireRegularFile(old, BudgetFileName);
    if (IsReadOnly(fs_, target, old.st_mode)) throw EInOutError(IoCode::AccessDenied);
  }

  std::string bytes = FormatBudget(table);
  TemporaryFile temporary(fs_, target, exists ? &old : nullptr);
  temporary.Write(bytes);
  temporary.Finish();
  const std::optional<KeptCopy> keptPlainCopy = exists ? KeepReplacedFile(target) : std::nullopt;
  if (temporary.SwapIn(target)) {
    // A file that took the old one's place after it was kept (a sync tool's, another
    // copy's) is kept too, as found: this run never read it.
    struct stat out {};
    const bool kept = exists && fs_.Lstat(temporary.Path(), out) == 0 && out.st_dev == old.st_dev &&
                      out.st_ino == old.st_ino;
    if (!kept) {
      try {
        KeepOtherProgramsVersion(temporary.Path());
      } catch (...) {
        temporary.SwapBack(target);
        throw;
      }
    }
    temporary.RemoveSwappedOut();
  } else {
    temporary.RenameOver(target);
  }
  // Once the rename is done a crash leaves either the old or the new complete file, so a
  // folder that cannot be synced loses nothing and does not fail a save that has already
  // replaced the file.
  SyncFolder(fs_, target.parent_path());

  // Budget.dta now holds the table.
  struct stat written {};
  seen_ = Seen{Found::Written,
               fs_.Stat(target, written) == 0 ? std::optional(IdentityOf(written)) : std::nullopt,
               std::move(bytes)};
  if (keptPlainCopy)
    RemoveOldBackups(fs_, target.parent_path() / BackupsFolderName, *keptPlainCopy);
}

void BudgetFile::LoadBudgetAtStart(CategoryTable& table) {
  try {
    ReadBudgetFile(table);
  } catch (const EInOutError&) {
    InstallPlaceholderRows(table);
  }
  try {
    // A History.csv that cannot be written now keeps the rows for the next save, which
    // reports it.
    HistoryJournal(folder_, fs_).Settle();
  } catch (const EInOutError&) {
    // The same for the journal: the next save tries again and says why it cannot.
  }
}

std::vector<std::string> BudgetFile::TakeStartNotices() { return TakeNotices(fs_, folder_); }

bool BudgetFile::KeepsUnreadableFile() const { return seen_ && seen_->found == Found::Unreadable; }

void InstallPlaceholderRows(CategoryTable& table) {
  static constexpr std::array<std::string_view, 3> names = {
      "Budget.dta file missing", "Reload default and Exit", "With Save. Then restart."};
  table.CatCount = 3;
  table.TotalsPeriod = WeeklyDays;
  for (std::size_t i = 1; i <= names.size(); ++i) {
    table.CatName[i] = std::string(names[i - 1]);
    table.CatBalance[i] = 0;
    table.CatBudget[i] = i == 1 ? 1 : 0;
    table.CatPeriod[i] = WeeklyDays;
  }
}

}  // namespace storage
