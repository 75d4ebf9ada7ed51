// SPDX-License-Identifier: GPL-3.0-or-later
// Budget.dta on disk: reading it whole into a fresh table, replacing it through a temporary
// file, keeping an unreadable one as Budget.bad, and the placeholder rows of the start-up.
#include "storage/BudgetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "ledger/PeriodTable.h"
#include "storage/BudgetFormat.h"
#include "storage/EInOutError.h"
#include "storage/WholeFile.h"

namespace storage {

using namespace ledger;

namespace {

[[noreturn]] void FailWithErrno(int errnum) { throw EInOutError::FromErrno(errnum); }

// The permission bits of an existing file; nothing when there is no file.
std::optional<mode_t> ExistingMode(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return std::nullopt;
    FailWithErrno(errno);
  }
  return status.st_mode & 07777;
}

// A file without any write permission bit is read-only even for a user who could
// override the bits, as read-only files behave where the format comes from.
bool IsReadOnly(const std::filesystem::path& path, mode_t mode) {
  return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// A new file beside target, "<target>.tmp", written only through the seam. Unless it has
// been renamed into place it is closed and removed when it goes out of scope. A save killed
// before its rename leaves that name behind; the next save removes it and starts afresh.
class TemporaryFile {
 public:
  // Creates the file, or throws with nothing created.
  TemporaryFile(const FileSystem& fs, const std::filesystem::path& target,
                std::optional<mode_t> mode)
      : fs_(fs), path_(target.string() + ".tmp") {
    ::unlink(path_.c_str());
    // Without a mode to keep, the kernel applies the umask to 0666, as for any new file.
    const mode_t createMode = mode ? S_IRUSR | S_IWUSR : 0666;
    fd_ = fs_.open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    // A file cannot be created in a folder that does not exist: the name is invalid. A
    // leftover that could not be removed stands for a folder we may not change.
    if (fd_ < 0) FailWithErrno(errno == ENOENT ? ENOTDIR : errno == EEXIST ? EACCES : errno);
  }

  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  ~TemporaryFile() {
    if (fd_ >= 0) fs_.close(fd_);
    if (!renamed_) ::unlink(path_.c_str());
  }

  // The permission bits of the file it replaces; umask plays no part in them.
  void KeepMode(mode_t mode) {
    if (::fchmod(fd_, mode) != 0) FailWithErrno(errno);
  }

  // All of bytes, however the writes come back short or interrupted.
  void Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = fs_.write(fd_, bytes.data(), bytes.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        FailWithErrno(errno);
      }
      // A regular file takes no further byte only when the disk is full.
      if (written == 0) FailWithErrno(ENOSPC);
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  // fsync and close; a failure of either fails the save.
  void Finish() {
    if (fs_.fsync(fd_) != 0) FailWithErrno(errno);
    const int fd = std::exchange(fd_, -1);
    if (fs_.close(fd) != 0) FailWithErrno(errno);
  }

  void RenameOver(const std::filesystem::path& target) {
    if (fs_.rename(path_.c_str(), target.c_str()) != 0) FailWithErrno(errno);
    renamed_ = true;
  }

 private:
  const FileSystem& fs_;
  std::filesystem::path path_;
  int fd_ = -1;
  bool renamed_ = false;
};

// Makes the rename itself durable. Once the rename is done a crash leaves either the old
// or the new complete file, so a folder that cannot be synced loses nothing and does not
// fail a save that has already replaced the file.
void SyncFolder(const FileSystem& fs, const std::filesystem::path& folder) {
  const int fd = fs.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  fs.fsync(fd);
  fs.close(fd);
}

// Puts bytes in place of target (or creates it) so that target is at every moment either
// the old file or the complete new one. The new file gets mode, when given.
void ReplaceFile(const FileSystem& fs, const std::filesystem::path& folder,
                 const std::filesystem::path& target, std::string_view bytes,
                 std::optional<mode_t> mode) {
  TemporaryFile temporary(fs, target, mode);
  if (mode) temporary.KeepMode(*mode);
  temporary.Write(bytes);
  temporary.Finish();
  temporary.RenameOver(target);
  SyncFolder(fs, folder);
}

}  // namespace

BudgetFile::BudgetFile(std::filesystem::path folder, const FileSystem& fs)
    : folder_(folder.empty() ? std::filesystem::path(".") : std::move(folder)), fs_(fs) {}

void BudgetFile::ReadBudgetFile(CategoryTable& table) {
  try {
    CategoryTable read = ParseBudget(ReadWholeFile(Path()));
    table = std::move(read);
    keepUnreadable_ = false;
  } catch (const EInOutError& error) {
    // Only a missing file leaves nothing to keep.
    keepUnreadable_ = error.Code() != IoCode::FileNotFound;
    throw;
  }
}

void BudgetFile::WriteBudgetFile(const CategoryTable& table) {
  const std::filesystem::path path = Path();
  const std::optional<mode_t> mode = ExistingMode(path);
  if (mode) {
    if (IsReadOnly(path, *mode)) throw EInOutError(IoCode::AccessDenied);
    if (keepUnreadable_)
      ReplaceFile(fs_, folder_, folder_ / UnreadableFileName, ReadWholeFile(path), mode);
  }
  ReplaceFile(fs_, folder_, path, FormatBudget(table), mode);
  keepUnreadable_ = false;
}

void BudgetFile::LoadBudgetAtStart(CategoryTable& table) {
  try {
    ReadBudgetFile(table);
  } catch (const EInOutError&) {
    InstallPlaceholderRows(table);
  }
}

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
