// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy per data folder: an advisory lock on the folder itself and on the lock file
// beside Budget.dta, which the operating system drops when the process ends, however it ends.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

#include "storage/Descriptor.h"
#include "storage/FileSystem.h"

namespace storage {

inline constexpr const char* LockFileName = "Budget.lock";

class FolderLock {
 public:
  enum class Outcome {
    Held,           // this object holds the lock until it is destroyed
    HeldElsewhere,  // another copy holds the folder or its lock file
    Unavailable,    // no lock can be had here (a file system without locks)
  };

  // Tries once, without waiting. A link, a FIFO, a removed or replaced Budget.lock or one of
  // another user's never gives a second copy the lock: the folder's lock does not depend on
  // the file, and the file is checked after locking to be the one at that name. The folder
  // is locked only where none but the budget's users may open it, and Budget.lock is made
  // so that only they may open it (its owner and group): no one else can keep them out.
  FolderLock(FileSystem& fs, const std::filesystem::path& folder);
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  Outcome Result() const { return outcome_; }
  // Of a lock held elsewhere: the user whose process holds it, where the system says.
  std::optional<uid_t> Holder() const { return holder_; }

 private:
  Descriptor folder_;
  Descriptor file_;
  Outcome outcome_ = Outcome::Unavailable;
  std::optional<uid_t> holder_;
};

}  // namespace storage
