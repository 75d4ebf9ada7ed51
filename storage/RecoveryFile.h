// SPDX-License-Identifier: GPL-3.0-or-later
// Budget.recovery beside Budget.dta: the changes of a session not yet saved, appended and
// synced after each one, so that a crash, a kill or a power cut loses at most the change in
// progress; each record checks itself, so a file cut at any byte gives every whole change
// before the damage.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ledger/CategoryTable.h"
#include "ledger/EntryNotes.h"
#include "ledger/HistoryRow.h"
#include "storage/Backups.h"
#include "storage/Clock.h"
#include "storage/Descriptor.h"
#include "storage/EInOutError.h"
#include "storage/FileSystem.h"
#include "storage/HistoryJournal.h"
#include "storage/SideFiles.h"

namespace storage {

inline constexpr const char* RecoveryFileName = "Budget.recovery";
// A session of a million commands on 100 categories stays below this.
inline constexpr std::size_t MaxRecoveryFileBytes = std::size_t{1} << 32;

// What a change did to the side files saved with the budget (storage/SideFiles.h), since the
// change before it. Import.lines holds every line ever imported, so it goes by the identities
// that joined and left it; the other files go whole.
struct SideFilesChange {
  SideFileContents whole;                  // new bytes, by name
  std::vector<std::string> asSaved;        // back as the last save left them, by name
  std::unordered_set<std::string> joined;  // identities that joined Import.lines
  std::unordered_set<std::string> left;    // and that left it
  bool Empty() const { return whole.empty() && asSaved.empty() && joined.empty() && left.empty(); }
  bool operator==(const SideFilesChange&) const = default;
};

// One change of a session: a command, an undo or a redo, or a whole session taken in again.
struct SessionChange {
  std::int64_t time = 0;                      // when it was made, in seconds since the epoch
  std::uint64_t inEffect = 1;                 // the session's changes not taken back after it
  std::uint64_t rowsTakenBack = 0;            // history rows leaving the end of the session's first
  std::vector<ledger::HistoryRow> rowsAdded;  // then joining at the end
  // Entry notes put on the session's rows or changed, and those taken off, by their first row.
  std::vector<ledger::EntryNote> notesSet;
  std::vector<std::size_t> notesTakenOff;
  SideFilesChange sideFiles;
  ledger::CategoryTable table;  // the budget after it
  bool operator==(const SessionChange&) const = default;
};

// The session a recovery file holds, up to its first damage.
struct RecoveredSession {
  // The Budget.dta the changes were made to; nothing when none could be read.
  std::optional<BudgetMark> budget;
  std::uint64_t records = 0;    // the records of changes read whole
  std::uint64_t changes = 0;    // the session's changes in effect after them
  std::uint64_t lost = 0;       // records found cut or damaged after them
  std::int64_t lastChange = 0;  // the time of the last one read
  ledger::CategoryTable table;
  std::vector<ledger::HistoryRow> rows;  // the session's unsaved history rows, notes on them
  std::vector<ledger::EntryNote> notes;
  // The side files against the last save: those changed, whole, and Import.lines by the
  // identities that joined and left it.
  SideFileContents files;
  std::unordered_set<std::string> joined, left;
};

// The whole of session as one change.
SessionChange WholeSessionChange(const RecoveredSession& session);

// The records' bytes: a line "@R <length> <digest>" naming the length and FNV-1a digest of
// the text that follows; the first record names the budget, each later one a change and its
// number, counted from 1. Files written before changes carried notes and side files, whose
// records count the changes they stand for, read as they did. Zeros may follow the last
// record: room kept for the next ones.
std::string FormatRecoveryStart(const std::optional<BudgetMark>& budget);
std::string FormatSessionChange(std::uint64_t number, const SessionChange& change);

// The session of the bytes; nothing when not even the first record is whole. Records after
// one that is cut or damaged are not applied, only counted as lost.
std::optional<RecoveredSession> ParseRecovery(std::string_view bytes);

// The session of the recovery file at path, reached as every file of the data folder is
// (storage/FolderFiles.h: a link only where it and its file are the user's own); nothing when
// there is none. Throws EInOutError named by the file when it cannot be read, when anything but
// a regular file stands there, and when someone but the users of budget (the Budget.dta it
// belongs to) could have written it.
std::optional<RecoveredSession> ReadRecovery(FileSystem& fs, const std::filesystem::path& path,
                                             const std::filesystem::path& budget);

// Which Budget.dta a session starts from: the bytes read, or nothing.
std::optional<BudgetMark> MarkOfBudget(const std::optional<std::string>& bytes);

class RecoveryFile {
 public:
  // The recovery file of folder; fs must outlive it.
  explicit RecoveryFile(std::filesystem::path folder = ".", FileSystem& fs = PosixFileSystem());

  // Appends change, synced to disk before it returns. The session's first creates the file
  // (with the budget's mode and group) beginning with budget; one already there is not
  // touched. Throws EInOutError naming Budget.recovery, and after a failure throws it again
  // for every later change, which would follow a record cut short.
  void Append(const std::optional<BudgetMark>& budget, const SessionChange& change);

  // Whether the file at the name is this session's (made or taken over, not moved since).
  bool Ours() const { return ours_; }

  // The file a session left (ReadRecovery): such a file is neither read nor moved.
  std::optional<RecoveredSession> Read() {
    return ReadRecovery(fs_, Path(), folder_ / "Budget.dta");
  }

  // Puts session in place of the file left, as one change standing for all of its, and
  // makes it this session's, which the next Append continues. Throws EInOutError.
  void TakeOver(const RecoveredSession& session);

  // Moves the file into Budget.backups as kind and returns its new name; nothing when there
  // is no file. This session writes a new file at its next change. Throws EInOutError.
  std::optional<std::string> MoveToBackups(Clock& clock, BackupKind kind);

  // Removes this session's file, after a save has landed; another's is left alone. Throws
  // EInOutError.
  void Remove();

  std::filesystem::path Path() const { return folder_ / RecoveryFileName; }

 private:
  void WriteSynced(std::string_view bytes);

  std::filesystem::path folder_;
  FileSystem& fs_;
  Descriptor fd_;
  std::uint64_t end_ = 0;   // where the records end
  std::uint64_t room_ = 0;  // the file's size: zeros, synced, after the records
  std::uint64_t nextNumber_ = 1;
  bool ours_ = false;
  std::optional<EInOutError> failure_;
};

}  // namespace storage
