// SPDX-License-Identifier: GPL-3.0-or-later
// The data folder's lock: flock on the folder itself, which nothing placed in the folder can
// take away, and on Budget.lock beside it, which is the lock where a folder cannot be
// locked and keeps out copies that only know the file.
#include "storage/FolderLock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "storage/BudgetFile.h"
#include "storage/NewFiles.h"

namespace storage {

namespace {

// A lock file replaced at each try is not one this program can rely on.
constexpr int LockAttempts = 3;

// Locks the regular file at path, created with like's mode and group when missing, and checks
// after locking that the name still stands for the locked file: one removed or replaced in
// between (by a sync tool, by another copy) is tried again. A link there is never followed.
FolderLock::Outcome LockFile(FileSystem& fs, const std::filesystem::path& path,
                             const CreationMode& like, Descriptor& held) {
  // O_NONBLOCK: a FIFO in its place opens at once, and is refused below.
  constexpr int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  for (int attempt = 0; attempt < LockAttempts; ++attempt) {
    Descriptor file = OpenCreating(fs, path, O_RDWR | flags, like);
    // A lock file that may not be written can still be locked.
    if (!file.IsOpen()) file = Descriptor(fs, path, O_RDONLY | flags);
    if (!file.IsOpen()) return FolderLock::Outcome::Unavailable;
    if (fs.Lock(file.Get()) != 0)
      return errno == EWOULDBLOCK ? FolderLock::Outcome::HeldElsewhere
                                  : FolderLock::Outcome::Unavailable;
    struct stat locked {
    }, named{};
    if (fs.Fstat(file.Get(), locked) != 0 || !S_ISREG(locked.st_mode))
      return FolderLock::Outcome::Unavailable;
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
  Descriptor folderFd(fs, folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool folderLocked = false;
  if (folderFd.IsOpen()) {
    folderLocked = fs.Lock(folderFd.Get()) == 0;
    if (!folderLocked && errno == EWOULDBLOCK) {
      outcome_ = Outcome::HeldElsewhere;
      return;
    }
  }
  // Where the folder is locked, the file only keeps out copies that lock nothing else; it is
  // the lock where the folder cannot be locked (some network file systems).
  const Outcome file =
      LockFile(fs, folder / LockFileName, CreationModeOf(fs, folder / BudgetFileName), file_);
  if (file == Outcome::HeldElsewhere || !folderLocked) {
    outcome_ = file;
    return;
  }
  folder_ = std::move(folderFd);
  outcome_ = Outcome::Held;
}

}  // namespace storage
