// SPDX-License-Identifier: GPL-3.0-or-later
// The data folder's lock: flock on the folder itself, which nothing placed in the folder can
// take away, where only the budget's users may open it, and on Budget.lock beside it, which
// only they may open either: the lock where the folder cannot be locked, and the one that
// keeps out copies that only know the file. Who holds a lock is read from /proc/locks.
#include "storage/FolderLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <string>

#include "storage/BudgetFile.h"
#include "storage/EInOutError.h"
#include "storage/NewFiles.h"
#include "storage/WholeFile.h"

namespace storage {

namespace {

// A lock file replaced at each try is not one this program can rely on.
constexpr int LockAttempts = 3;
// /proc/locks of a busy machine holds a line per lock of every process; far below this.
constexpr std::size_t MaxLockTableBytes = 16 * 1024 * 1024;

// Whether none but the budget's users may open the folder, so that no one else can hold its
// lock and keep them out: others may not read it, and its group, where it may, is the budget's.
bool OnlyBudgetUsersOpen(const struct stat& folder, const CreationMode& budget) {
  if ((folder.st_mode & S_IROTH) != 0) return false;
  return (folder.st_mode & S_IRGRP) == 0 || !budget.group || folder.st_gid == *budget.group;
}

// The process that holds the flock of the file with status, from the system's table of locks
// (lines such as "1: FLOCK  ADVISORY  WRITE 1234 fd:01:5678 0 EOF"); none when it is not there.
std::optional<pid_t> LockHolderPid(FileSystem& fs, const struct stat& status) {
  std::optional<std::string> table;
  try {
    table = ReadWholeFileUpTo("/proc/locks", MaxLockTableBytes, fs);
  } catch (const EInOutError&) {
    return std::nullopt;
  }
  if (!table) return std::nullopt;
  char file[64];
  std::snprintf(file, sizeof file, "%02x:%02x:%llu", major(status.st_dev), minor(status.st_dev),
                static_cast<unsigned long long>(status.st_ino));
  std::istringstream lines(*table);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string number, kind, advisory, access, pid, where;
    words >> number >> kind;
    // A process waiting for the lock, not holding it.
    if (kind == "->") continue;
    words >> advisory >> access >> pid >> where;
    if (kind != "FLOCK" || where != file) continue;
    try {
      return static_cast<pid_t>(std::stol(pid));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The user whose process holds the lock of the open file fd; none when the system does not say.
std::optional<uid_t> LockHolder(FileSystem& fs, int fd) {
  struct stat locked {};
  if (fs.Fstat(fd, locked) != 0) return std::nullopt;
  const std::optional<pid_t> pid = LockHolderPid(fs, locked);
  if (!pid) return std::nullopt;
  struct stat process {};
  if (fs.Stat("/proc/" + std::to_string(*pid), process) != 0) return std::nullopt;
  return process.st_uid;
}

// Locks the regular file at path, created with like's mode and group when missing, and checks
// after locking that the name still stands for the locked file: one removed or replaced in
// between (by a sync tool, by another copy) is tried again. A link there is never followed.
FolderLock::Outcome LockFile(FileSystem& fs, const std::filesystem::path& path,
                             const CreationMode& like, Descriptor& held,
                             std::optional<uid_t>& holder) {
  // O_NONBLOCK: a FIFO in its place opens at once, and is refused below.
  constexpr int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  for (int attempt = 0; attempt < LockAttempts; ++attempt) {
    Descriptor file = OpenCreating(fs, path, O_RDWR | flags, like);
    // A lock file that may not be written can still be locked.
    if (!file.IsOpen()) file = Descriptor(fs, path, O_RDONLY | flags);
    if (!file.IsOpen()) return FolderLock::Outcome::Unavailable;
    if (fs.Lock(file.Get()) != 0) {
      if (errno != EWOULDBLOCK) return FolderLock::Outcome::Unavailable;
      holder = LockHolder(fs, file.Get());
      return FolderLock::Outcome::HeldElsewhere;
    }
    struct stat locked {
    }, named{};
    if (fs.Fstat(file.Get(), locked) != 0 || !S_ISREG(locked.st_mode))
      return FolderLock::Outcome::Unavailable;
    // Only the budget's users may open it, so only they can hold it: one made before that
    // rule, or under a wide umask, loses the bits of others where this user owns it.
    if ((locked.st_mode & S_IRWXO) != 0 && locked.st_uid == ::geteuid())
      fs.Fchmod(file.Get(), locked.st_mode & 07770);
    if (fs.Lstat(path, named) == 0 && named.st_dev == locked.st_dev &&
        named.st_ino == locked.st_ino) {
      held = std::move(file);
      return FolderLock::Outcome::Held;
    }
  }
  return FolderLock::Outcome::Unavailable;
}

}  // namespace

FolderLock::FolderLock(FileSystem& fs, const std::filesystem::path& folder)
    : folder_(fs, -1), file_(fs, -1) {
  CreationMode like = CreationModeOf(fs, folder / BudgetFileName);
  if (like.mode) *like.mode &= 0660;
  Descriptor folderFd(fs, folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat folderStatus {};
  const bool folderOpen = folderFd.IsOpen() && fs.Fstat(folderFd.Get(), folderStatus) == 0;
  const bool folderPrivate = folderOpen && OnlyBudgetUsersOpen(folderStatus, like);
  // Locks the folder: false, with the outcome set, when another process holds it.
  const auto lockFolder = [&] {
    if (fs.Lock(folderFd.Get()) == 0) return true;
    if (errno == EWOULDBLOCK) {
      holder_ = LockHolder(fs, folderFd.Get());
      outcome_ = Outcome::HeldElsewhere;
    }
    return false;
  };
  const bool folderLocked = folderPrivate && lockFolder();
  if (outcome_ == Outcome::HeldElsewhere) return;
  // Where the folder is locked, the file only keeps out copies that lock nothing else; it is
  // the lock where the folder cannot be locked (some network file systems), or may be opened
  // by others than the budget's users.
  const Outcome file = LockFile(fs, folder / LockFileName, like, file_, holder_);
  if (file == Outcome::HeldElsewhere || folderLocked || file == Outcome::Held) {
    outcome_ = file == Outcome::HeldElsewhere ? file : Outcome::Held;
    if (folderLocked && file != Outcome::HeldElsewhere) folder_ = std::move(folderFd);
    return;
  }
  // No lock file to be had (another user's, say): the folder, though others may open it, is
  // the last lock there is, and better than two copies at once.
  if (folderOpen && !folderPrivate && lockFolder()) {
    folder_ = std::move(folderFd);
    outcome_ = Outcome::Held;
  }
}

}  // namespace storage
