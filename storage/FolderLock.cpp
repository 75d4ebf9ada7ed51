// SPDX-License-Identifier: GPL-3.0-or-later
// The data folder's lock: a lock file that is created once and stays, locked with flock.
#include "storage/FolderLock.h"

#include <fcntl.h>

#include <cerrno>

#include "storage/BudgetFile.h"
#include "storage/NewFiles.h"

namespace storage {

FolderLock::FolderLock(FileSystem& fs, const std::filesystem::path& folder) : lock_(fs, -1) {
  const std::filesystem::path path = folder / LockFileName;
  lock_ = OpenCreating(fs, path, O_RDWR | O_NOFOLLOW | O_CLOEXEC,
                       CreationModeOf(fs, folder / BudgetFileName));
  // A lock file that may not be written can still be locked.
  if (!lock_.IsOpen()) lock_ = Descriptor(fs, path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (!lock_.IsOpen()) return;
  if (fs.Lock(lock_.Get()) == 0) {
    outcome_ = Outcome::Held;
    return;
  }
  if (errno == EWOULDBLOCK) outcome_ = Outcome::HeldElsewhere;
  lock_.Close();
}

}  // namespace storage
