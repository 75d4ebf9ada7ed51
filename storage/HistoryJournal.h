// SPDX-License-Identifier: GPL-3.0-or-later
// History.journal beside Budget.dta: the rows and side files of a save, written and synced
// before the budget is replaced and naming that budget, so that the rows reach History.csv and
// the side files their place exactly when their budget landed, once, whatever stops a save.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/CategoryTable.h"
#include "ledger/HistoryRow.h"
#include "storage/EInOutError.h"
#include "storage/FileSystem.h"
#include "storage/SideFiles.h"

namespace storage {

class BudgetFile;

inline constexpr const char* JournalFileName = "History.journal";
// Where a journal that does not read is kept instead of being dropped.
inline constexpr const char* UnreadJournalFileName = "History.journal.bad";

// Which Budget.dta a journal belongs to: the length and a 64-bit FNV-1a digest of its bytes.
struct BudgetMark {
  std::uint64_t length = 0;
  std::uint64_t digest = 0;
  bool operator==(const BudgetMark&) const = default;
};

BudgetMark MarkOf(std::string_view budgetBytes);

struct Journal {
  // The budget that Pending belongs to; nothing when there are no such rows.
  std::optional<BudgetMark> Budget;
  // The size of History.csv when the journal was written: the rows go there, and only there.
  std::uint64_t HistorySize = 0;
  // Rows whose budget is on disk, waiting for History.csv to take them.
  std::vector<ledger::HistoryRow> Landed;
  // Rows that count only when Budget.dta is the budget named.
  std::vector<ledger::HistoryRow> Pending;
  // The budget the newest of Landed were saved with, and how many of Landed (the oldest) are
  // known to be of a budget that another program replaced since.
  std::optional<BudgetMark> SavedBudget;
  std::uint64_t ReplacedRows = 0;
  // Side files as their budget on disk has them, waiting to be put in place.
  SideFileContents LandedFiles = {};
  // Side files that count only when Budget.dta is the budget named.
  SideFileContents PendingFiles = {};
  bool operator==(const Journal&) const = default;
};

// The journal's bytes: a first line, the budget, History.csv's size, the two sections of rows
// as History.csv spells them with their counts, where there are side files their two sections
// (each file's name and length, then its bytes), and a last line with the digest of all
// before it.
std::string FormatJournal(const Journal& journal);

// The journal of bytes written by FormatJournal; nothing for anything else, a journal cut at
// any byte or changed in any row included.
std::optional<Journal> ParseJournal(std::string_view bytes);

class HistoryJournal {
 public:
  // The journal of the budget in folder. fs must outlive it.
  explicit HistoryJournal(std::filesystem::path folder = ".", FileSystem& fs = PosixFileSystem());

  // Before Budget.dta is replaced by budgetBytes: rows and side files of an earlier journal
  // that can be settled now are, the others are kept with rows and files, and the journal is
  // synced to disk. Throws EInOutError naming History.journal when it cannot be written; the
  // save must not go on then.
  void Stage(const std::vector<ledger::HistoryRow>& rows, std::string_view budgetBytes,
             const SideFileContents& files = {});

  // Puts the journal's side files whose budget landed in place (each replaced whole, so that
  // a repeat after a crash is harmless), then appends its rows whose budget landed to
  // History.csv and removes the journal: those
  // saved before, and the pending ones when Budget.dta is their budget (at start) or when
  // budgetSaved says this run has just saved it. The pending rows of a budget that did not land
  // are dropped, as are their side files. Returns the failure of a side file (which names it)
  // or of History.csv, with what is left kept as landed for the next
  // attempt, even should Budget.dta be replaced meanwhile; once they are added, rows of a budget
  // that another program replaced are said at the next start (storage/Notices.h). A journal
  // that another user could have written is set aside as History.journal.bad, unread, and said
  // so. Throws EInOutError naming History.journal when the journal cannot be changed.
  std::optional<EInOutError> Settle(bool budgetSaved = false);

  // The rows that wait for History.csv although their budget is on disk; none when there is
  // no journal or it does not read. Changes nothing.
  std::vector<ledger::HistoryRow> Waiting();

  // The bytes of side file name as the last save that landed left it: waiting in the journal,
  // or else in the folder; nothing when neither has it. Throws EInOutError naming it when it
  // cannot be read.
  std::optional<std::string> SavedSideFile(std::string_view name);

  // Settle(true) right after the budget of the last Stage, of rows, was saved: where that Stage
  // had nothing of an earlier save to keep, its rows are appended as it formatted them and the
  // journal removed, without reading either back.
  std::optional<EInOutError> SettleStaged(const std::vector<ledger::HistoryRow>& rows);

  // Takes back the rows of the last Stage when their budget was not saved; those of earlier
  // saves stay.
  void Withdraw();

  std::filesystem::path Path() const { return folder_ / JournalFileName; }

 private:
  // The journal on disk, read without any change; nothing when there is none, it does not
  // read or another user could have written it.
  std::optional<Journal> Peek();
  // The journal on disk; nothing when there is none. One that does not read is set aside.
  std::optional<Journal> Read();
  void Write(const Journal& journal);
  // Writes the journal's bytes, given in pieces and then the last one made by last (if any),
  // in place of the one there.
  void WriteBytes(const std::vector<std::string_view>& pieces,
                  const std::function<std::string()>& last);
  // journal with its pending rows and files landed (budgetSaved, or Budget.dta is their budget)
  // or dropped, and the rows of a budget that another program replaced counted.
  Journal Landed(const Journal& journal, bool budgetSaved);
  // Moves what stands at the journal's name aside, to be looked at, never read as rows.
  void SetAside();

  std::filesystem::path folder_;
  FileSystem& fs_;
  // What the last Stage wrote where it had nothing of an earlier save to keep: the budget and
  // the size of History.csv it names, its rows, how many and as History.csv spells them, and
  // its side files.
  struct Staged {
    BudgetMark Budget;
    std::uint64_t HistorySize = 0;
    std::size_t Count = 0;
    std::string Lines;
    SideFileContents Files;
  };
  std::optional<Staged> staged_;
};

// Saves table over Budget.dta with the session's rows and the side files it changed: the
// journal first, then the budget, then the side files and History.csv. Throws EInOutError
// when the budget was not saved. Returns the failure of a side file or History.csv when only
// they could not be written yet: they stay in the journal.
std::optional<EInOutError> SaveBudgetWithHistory(BudgetFile& file, HistoryJournal& journal,
                                                 const ledger::CategoryTable& table,
                                                 const std::vector<ledger::HistoryRow>& rows,
                                                 const SideFileContents& files = {});

}  // namespace storage
