// SPDX-License-Identifier: GPL-3.0-or-later
// History.csv beside Budget.dta: every saved change of a balance, appended after each save
// and never rewritten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/HistoryRow.h"
#include "storage/Descriptor.h"
#include "storage/EInOutError.h"
#include "storage/FileSystem.h"

namespace storage {

// What of History.csv (and of the journal of its rows) is read at most: a bound far above what
// decades of sessions write, so that a damaged or hostile file cannot take all memory.
inline constexpr std::size_t MaxHistoryBytes = std::size_t{64} << 20;

inline constexpr const char* HistoryFileName = "History.csv";
inline constexpr std::string_view HistoryHeader = "Time,Action,Category,Amount,Balance,Total";
// The longest line a reader takes for a row, line end not counted; a row Brindlow writes takes
// at most a few hundred bytes.
inline constexpr std::size_t MaxHistoryLineBytes = 4096;
// The header of rows with the columns of a statement's line after the six. A file that had
// the six columns gets it before its first row that needs them, so that it stays append-only
// and says which columns follow.
inline constexpr std::string_view HistoryLineHeader =
    "Time,Action,Category,Amount,Balance,Total,Date,Payee,Memo,Import";

// The lines of rows, names in UTF-8, each ending in CR LF. A Rename has no Amount and the new
// name in the last column of the six: "<time>,Rename,<old name>,,<balance>,<new name>". A row
// with a date, payee, memo or import has those four columns after the six, as has every row
// when withLineColumns. A control character in a text (only a damaged or received file holds
// one) is written as U+FFFD, so that every row is one line and nothing in it is taken for a
// formula or a separator.
std::string FormatHistoryRows(const std::vector<ledger::HistoryRow>& rows,
                              bool withLineColumns = false);

// The rows of a history file's bytes, in file order, names back in Windows-1252 and cut to the
// 25 characters of a budget's name. Only lines that end in CR LF, hold no more than
// MaxHistoryLineBytes and hold a well-formed row of six or ten columns count: the headers, a
// line cut off by a crash (which a later append ends with a bare LF) and any other damage
// are left out.
std::vector<ledger::HistoryRow> ParseHistory(std::string_view bytes);
// The same rows given to take one by one, in one row object reused, so that a reader that
// only sums them keeps none.
void ParseHistory(std::string_view bytes,
                  const std::function<void(const ledger::HistoryRow&)>& take);

// The fields of a line that holds a row, checked and read, without any copy of its text: views
// into the bytes, or for a line with quotes into a buffer of the reader's, valid only while
// the line is taken.
struct HistoryLine {
  std::string_view Time;
  ledger::HistoryAction Action = ledger::HistoryAction::Edit;
  std::string_view Category;  // as the file holds it (NameOfField gives the name)
  std::int32_t Change = 0;
  ledger::Amount Balance = 0;
  std::optional<std::int32_t> Total;  // 16 bits but for a Reconcile's
  std::string_view NewName;           // of a Rename, as the file holds it
  // The line's columns as the file holds them; empty in a row of six.
  std::string_view Date, Payee, Memo, Import;
};
// The lines of the rows that ParseHistory gives, in file order.
void ReadHistoryLines(std::string_view bytes, const std::function<void(const HistoryLine&)>& take);

// The name a field holds: without its formula guard, back in Windows-1252, each control
// character (or the U+FFFD written for one) as SUB, and no longer than a budget's name.
std::string NameOfField(std::string_view field);
// The text (UTF-8) a field of a statement's column holds: without its formula guard, each
// control character as U+FFFD.
std::string TextOfField(std::string_view field);

// The row of one line without its line end; nothing for a header or a damaged line.
std::optional<ledger::HistoryRow> ParseHistoryLine(std::string_view line);

// The rows a read could hold: all of them, or of a file over the reading limit its newest.
struct HistoryRead {
  std::vector<ledger::HistoryRow> Rows;
  bool OlderLeftOut = false;
};

class HistoryFile {
 public:
  explicit HistoryFile(std::filesystem::path folder = ".", FileSystem& fs = PosixFileSystem());

  // Appends rows with one write followed by fsync, reading only the file's last line: a new
  // or empty file gets the header first, one whose last byte is not a line end (a cut-off
  // line) gets a line end first. Rows go with the line's columns where the last row or header
  // has them, or where a row needs them, after HistoryLineHeader when the file had none. Only a
  // regular file is written; one without any write permission bit is read-only, as Budget.dta is.
  // Throws EInOutError.
  void Append(const std::vector<ledger::HistoryRow>& rows) const;

  // Appends rows as Append does to a file of `from` bytes, so that repeating it after a
  // crash at any point writes them once: when the file already continues at `from` with a
  // part of what Append writes there, only the rest is written. When it holds anything else
  // after `from`, or is shorter, nothing is written and its size is returned, to be given
  // as `from` of the next attempt. Throws EInOutError as Append does.
  // formatted: FormatHistoryRows(rows) where the caller has it, written as it is where the
  // file takes the rows without the line's columns.
  std::optional<std::uint64_t> AppendFrom(const std::vector<ledger::HistoryRow>& rows,
                                          std::uint64_t from,
                                          std::string_view formatted = {}) const;

  // The size of the regular file at Path(); 0 when there is none or it is something else.
  std::uint64_t Size() const;

  // The rows of the file in file order; none when there is no file. Only a regular file is
  // read, and of one over 64 MiB only its last 64 MiB, from the first line that starts in
  // them: the newest rows, with OlderLeftOut set. Throws EInOutError.
  HistoryRead ReadNewest() const;
  // The rows of ReadNewest given to take one by one (ParseHistory); returns OlderLeftOut.
  bool ReadNewest(const std::function<void(const ledger::HistoryRow&)>& take) const;
  // The rows of ReadNewest.
  std::vector<ledger::HistoryRow> Read() const { return ReadNewest().Rows; }

  // What ReadNewest parses: Bytes from From on, the file's bytes from Start on.
  struct NewestBytes {
    std::string Bytes;
    std::size_t From = 0;
    bool OlderLeftOut = false;
    std::uint64_t Start = 0;
  };
  NewestBytes ReadNewestBytes() const;

  // How many rows ReadHistoryLines finds in the file's bytes before end (the start of a line),
  // read a part at a time, so that no more than a part is held; once stop is requested, those
  // counted so far. Throws EInOutError.
  std::uint64_t CountRowsBefore(std::uint64_t end, std::stop_token stop = {}) const;

  std::filesystem::path Path() const { return folder_ / HistoryFileName; }

 private:
  Descriptor OpenForAppend() const;

  std::filesystem::path folder_;
  FileSystem& fs_;
};

// The reason of a failure of Append or Read in words that follow "History.csv could not be
// ...: ", without the file's name again.
std::string FailureReason(const EInOutError& error);

// "History.csv could not be read: <reason>", for a failure of a read.
std::string UnreadableHistoryText(const EInOutError& error);

}  // namespace storage
