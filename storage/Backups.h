// SPDX-License-Identifier: GPL-3.0-or-later
// The Budget.backups folder beside Budget.dta: every file a save replaces is kept there, as a
// hard link where the file system allows one, under a name numbered in the order the copies
// were made; the newest plain copies, and the newest of each recent day and month, are kept,
// the others removed, and the kept kinds are never removed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "storage/Clock.h"
#include "storage/FileSystem.h"

namespace storage {

inline constexpr const char* BackupsFolderName = "Budget.backups";
inline constexpr std::size_t KeptPlainBackups = 20;
inline constexpr std::size_t KeptDailyBackups = 30;
inline constexpr std::size_t KeptMonthlyBackups = 12;
inline constexpr const char* NotThisBudgetsFolder = "Not a folder of this budget";

// Every name carries the local time and then a sequence number, one above the highest in
// the folder: Budget-YYYYMMDD-HHMMSS-000123.dta. The names sort by time while the clock is
// right, and the number keeps the order the copies were made in when it is not.
enum class BackupKind {
  Plain,    // Budget-YYYYMMDD-HHMMSS-NNNNNN.dta, kept while the retention holds it
  AsFound,  // Budget-YYYYMMDD-HHMMSS-NNNNNN-as-found.dta: read, but not as Brindlow writes it
  Bad,      // Budget-YYYYMMDD-HHMMSS-NNNNNN.bad: a former Budget.bad
  // A session's unsaved changes (Budget.recovery), moved here: ended by an exit that does
  // not save; not brought back at the next start; made to a Budget.dta that has changed since.
  DroppedChanges,  // Budget-YYYYMMDD-HHMMSS-NNNNNN-dropped-changes.recovery
  NotBroughtBack,  // Budget-YYYYMMDD-HHMMSS-NNNNNN-changes-not-brought-back.recovery
  ToOtherBudget,   // Budget-YYYYMMDD-HHMMSS-NNNNNN-changes-to-another-budget.recovery
};

// The folder of copies beside file, created when missing with file's mode and group. Throws
// EInOutError, "Budget.backups: Not a folder of this budget" when a link or anything but a
// folder stands at that name.
std::filesystem::path BackupsFolderOf(FileSystem& fs, const std::filesystem::path& file);

// A copy just kept: its name, and the names its folder held then, its own among them, as
// read for its number.
struct KeptCopy {
  std::string name;
  std::vector<std::string> folderNames;
};

// Keeps file in the backups folder beside it under the next sequence number, stamped with
// clock's local time, makes that name durable and returns it. A Bad copy and a session's
// changes are moved there; the others stay where they are as well. Throws EInOutError with the file
// where it was.
KeptCopy KeepInBackups(FileSystem& fs, Clock& clock, const std::filesystem::path& file,
                       BackupKind kind);

// The name of the copy of kind with the highest sequence number in the backups folder beside
// file; nothing when there is none or no such folder. Throws EInOutError when the folder
// cannot be listed.
std::optional<std::string> NewestBackupOf(FileSystem& fs, const std::filesystem::path& file,
                                          BackupKind kind);

// A second name for file: a hard link, or a copy where links are not allowed. Throws
// EInOutError, leaving no part of a copy.
void LinkOrCopy(FileSystem& fs, const std::filesystem::path& file, const std::filesystem::path& to);

// Removes the plain copies among kept's folder names that none of these keeps: the newest 20
// by sequence number, the newest of each of the 30 latest days and of each of the 12 latest
// months that the names' dates show (by sequence number within a day or month). Never kept
// itself (the copy the running save made); the folder is not read again. Copies named
// before they were numbered (Budget-YYYYMMDD-HHMMSS[-N].dta) count as older than every
// numbered one, in the order of their names. Nothing but those names is touched; failures,
// and copies another save made since, only leave more behind.
void RemoveOldBackups(FileSystem& fs, const std::filesystem::path& folder, const KeptCopy& kept);

}  // namespace storage
