// SPDX-License-Identifier: GPL-3.0-or-later
// The data folder and what its code reaches the world through, passed down from main: the
// file system, the clock and the folder's lock. Tests point it at a folder of their own, a
// file system that fails the call they name and a clock they set, for the windows as for
// storage/.
#pragma once

#include <filesystem>
#include <memory>

#include "storage/Clock.h"
#include "storage/FileSystem.h"
#include "storage/FolderLock.h"

namespace storage {

struct DataFolder {
  std::filesystem::path path = ".";
  FileSystem* fs = &PosixFileSystem();  // outlives every user of the folder
  Clock* clock = &SystemClock();
  // One running copy per folder: the lock once tried (LockFolder in storage/BudgetFile.h),
  // shared by the copies of this environment and held until the last of them ends.
  std::shared_ptr<const FolderLock> lock = nullptr;

  // Whether no lock could be had here, so that the user is told so once.
  bool LockUnavailable() const {
    return lock && lock->Result() == FolderLock::Outcome::Unavailable;
  }
};

}  // namespace storage
