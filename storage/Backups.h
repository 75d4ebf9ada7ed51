// SPDX-License-Identifier: GPL-3.0-or-later
// The Budget.backups folder beside Budget.dta: every file a save replaces is kept there, as a
// hard link where the file system allows one; the newest plain copies are kept, the others
// removed, and the kept kinds are never removed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "storage/FileSystem.h"

namespace storage {

inline constexpr const char* BackupsFolderName = "Budget.backups";
inline constexpr std::size_t KeptPlainBackups = 20;

enum class BackupKind {
  Plain,    // Budget-YYYYMMDD-HHMMSS.dta, one of the newest 20
  AsFound,  // Budget-YYYYMMDD-HHMMSS-as-found.dta: read, but not as Brindlow writes it; kept
  Bad,      // Budget-YYYYMMDD-HHMMSS.bad: a former Budget.bad; kept
};

// The folder of copies beside file, created when missing. Throws EInOutError.
std::filesystem::path BackupsFolderOf(FileSystem& fs, const std::filesystem::path& file);

// Keeps file in the backups folder beside it under a new name of its kind, stamped with the
// local time (a suffix "-2", "-3", ... when the name is taken), and makes that name durable.
// A Bad copy is moved there; the others stay where they are as well. Throws EInOutError with
// the file where it was.
void KeepInBackups(FileSystem& fs, const std::filesystem::path& file, BackupKind kind);

// A second name for file: a hard link, or a copy where links are not allowed. Throws
// EInOutError, leaving no part of a copy.
void LinkOrCopy(FileSystem& fs, const std::filesystem::path& file, const std::filesystem::path& to);

// Removes the plain copies in folder beyond the newest 20; failures only leave more behind.
void RemoveOldBackups(FileSystem& fs, const std::filesystem::path& folder);

}  // namespace storage
