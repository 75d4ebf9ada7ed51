// SPDX-License-Identifier: GPL-3.0-or-later
// Budget.dta on disk: the all-or-nothing read, the safe save that keeps every file it
// replaces, the check for changes made by another program, the tidying after killed saves
// once the folder's lock is taken, and the start-up load with its placeholder rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ledger/CategoryTable.h"
#include "storage/Backups.h"
#include "storage/Clock.h"
#include "storage/DataFolder.h"
#include "storage/FileSystem.h"

namespace storage {

inline constexpr const char* BudgetFileName = "Budget.dta";
inline constexpr const char* UnreadableFileName = "Budget.bad";
// A larger Budget.dta fails its read like any unreadable file; the biggest one Brindlow
// writes is under 10 KB.
inline constexpr std::size_t MaxBudgetFileBytes = 16 * 1024 * 1024;
inline constexpr const char* AlreadyOpenMessage =
    "Budget.dta is already open in another Brindlow window";
inline constexpr const char* NoLockMessage =
    "Budget.dta cannot be locked in this folder, so another Brindlow window could open it at "
    "the same time";

class BudgetFile {
 public:
  // The budget file of a folder; the program uses its working directory. fs and clock (the
  // time the kept copies are stamped with) must outlive it.
  explicit BudgetFile(std::filesystem::path folder = ".", FileSystem& fs = PosixFileSystem(),
                      Clock& clock = SystemClock());
  ~BudgetFile();
  BudgetFile(const BudgetFile&) = delete;
  BudgetFile& operator=(const BudgetFile&) = delete;

  // Removes the temporary files of saves that were killed, keeping any that holds the only
  // copy of its content. For the holder of the folder's lock only: another copy's files
  // may be those of a save under way.
  void RemoveLeftovers();

  // Replaces table with the file's content, or throws EInOutError leaving table as it was.
  // What was found is remembered: for the next save, which keeps the file it replaces
  // according to it, and for ChangedOnDisk.
  void ReadBudgetFile(ledger::CategoryTable& table);

  // Whether Budget.dta on disk is no longer the file this run last read or wrote: it
  // appeared, disappeared or its content changed. False before any read or write.
  bool ChangedOnDisk();

  // Writes table in place of the file without ever leaving it half-written: a temporary file
  // of its own beside the file (beside a link's final target: links are written through),
  // fsync, rename, fsync of the folder; the new file keeps the old one's mode and, where the
  // process may set them, its owner and group. The file replaced is kept first: in
  // Budget.backups (a plain copy, or "-as-found" when it was not as Brindlow writes it), or
  // as Budget.bad when it could not be read. Throws EInOutError with the old file untouched.
  void WriteBudgetFile(const ledger::CategoryTable& table);

  // ReadBudgetFile, with the three placeholder rows in place of a file that cannot be read;
  // then the history rows a save left in History.journal are settled: those whose budget
  // landed go to History.csv, the others are dropped.
  void LoadBudgetAtStart(ledger::CategoryTable& table);

  // What the start should say (storage/Notices.h): what the last save set aside, rows added for
  // a budget that another program replaced, a journal that was not applied. Taken once.
  std::vector<std::string> TakeStartNotices();

  // The bytes of Budget.dta as this run last read or wrote them; nothing when it was missing
  // or could not be read whole.
  std::optional<std::string> BytesSeen() const { return seen_ ? seen_->bytes : std::nullopt; }

  // Whether the file last read could not be read, so that the next save keeps it as
  // Budget.bad (unless it changes before).
  bool KeepsUnreadableFile() const;

  std::filesystem::path Path() const { return folder_ / BudgetFileName; }

  // What a read found at Budget.dta, or that this run's save wrote it.
  enum class Found { Missing, Read, Written, Unreadable };

  // Which file a name stands for and its last change, as stat tells them.
  struct Identity {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified = 0, changed = 0;  // nanoseconds
    bool operator==(const Identity&) const = default;
  };

 private:
  struct Seen {
    Found found = Found::Missing;
    std::optional<Identity> identity;
    // Those read, or written. Whether bytes read were as Brindlow writes them is left to
    // the save, which is rarer than a read and parses them again: a load keeps no second
    // table.
    std::optional<std::string> bytes;
  };

  // Keeps target, about to be replaced, as what it is; a plain copy, for the pruning.
  std::optional<KeptCopy> KeepReplacedFile(const std::filesystem::path& target);
  // Keeps file, a Budget.dta this run never read, as found, and leaves a notice of it for the
  // next start.
  void KeepOtherProgramsVersion(const std::filesystem::path& file);
  // Keeps a killed save's temporary file in Budget.backups when it is the only name of its
  // content; false when that was needed and failed, so that it must stay.
  bool KeepLoneLeftover(const std::filesystem::path& leftover);

  std::filesystem::path folder_;
  FileSystem& fs_;
  Clock& clock_;
  std::optional<Seen> seen_;
};

// Takes the lock of folder, where file's Budget.dta is, into folder.lock and, once it is held,
// removes the file's leftovers of killed saves. False, with nothing written, when another
// running copy holds it; true also where no lock can be had at all (folder.LockUnavailable).
bool LockFolder(DataFolder& folder, BudgetFile& file);

// Why LockFolder refused: AlreadyOpenMessage, or, when a process of another user holds the
// lock, "Budget.dta is locked by another user (uid 1002)".
std::string LockRefusal(const DataFolder& folder);

// The rows installed when the budget file cannot be read.
void InstallPlaceholderRows(ledger::CategoryTable& table);

}  // namespace storage
