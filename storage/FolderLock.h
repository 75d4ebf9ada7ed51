// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy per data folder: an advisory lock on a lock file beside Budget.dta,
// which the operating system drops when the process ends, however it ends.
#pragma once

#include <filesystem>

#include "storage/Descriptor.h"
#include "storage/FileSystem.h"

namespace storage {

inline constexpr const char* LockFileName = "Budget.lock";

class FolderLock {
 public:
  enum class Outcome {
    Held,           // this object holds the lock until it is destroyed
    HeldElsewhere,  // another open lock file holds it: another copy is running
    Unavailable,    // no lock can be had here (a read-only folder, a file system without locks)
  };

  // Tries once, without waiting.
  FolderLock(FileSystem& fs, const std::filesystem::path& folder);
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  Outcome Result() const { return outcome_; }

 private:
  Descriptor lock_;
  Outcome outcome_ = Outcome::Unavailable;
};

}  // namespace storage
