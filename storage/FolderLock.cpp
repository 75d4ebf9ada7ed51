// SPDX-License-Identifier: GPL-3.0-or-later
// The data folder's lock: a lock file that is created once and stays, locked with flock.
#include "storage/FolderLock.h"

#include <fcntl.h>

#include <cerrno>

namespace storage {

FolderLock::FolderLock(FileSystem& fs, const std::filesystem::path& folder) : fs_(fs) {
  const std::filesystem::path path = folder / LockFileName;
  fd_ = fs_.Open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  // A lock file that may not be written can still be locked.
  if (fd_ < 0) fd_ = fs_.Open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
  if (fd_ < 0) return;
  if (fs_.Lock(fd_) == 0) {
    outcome_ = Outcome::Held;
    return;
  }
  if (errno == EWOULDBLOCK) outcome_ = Outcome::HeldElsewhere;
  fs_.Close(fd_);
  fd_ = -1;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) fs_.Close(fd_);
}

}  // namespace storage
