// SPDX-License-Identifier: GPL-3.0-or-later
// History.csv: its rows as CSV lines, the appender that checks one byte of the file, and the
// reader that keeps only complete rows.
#include "storage/HistoryFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "storage/BudgetFile.h"
#include "storage/Csv.h"
#include "storage/Descriptor.h"
#include "storage/EInOutError.h"
#include "storage/FileSteps.h"
#include "storage/FolderFiles.h"
#include "storage/NewFiles.h"
#include "storage/WholeFile.h"
#include "storage/Windows1252.h"

namespace storage {

using namespace ledger;

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::size_t FieldCount = 6;
// With the columns of a statement's line: Date, Payee, Memo, Import.
constexpr std::size_t LineFieldCount = 10;

[[noreturn]] void FailWithErrno(int errnum) { throw ErrorAbout(errnum, HistoryFileName); }

std::string HeaderLine(bool withLineColumns) {
  return std::string(withLineColumns ? HistoryLineHeader : HistoryHeader) + std::string(LineEnd);
}

// What std::from_chars reads of a whole field, an optional "-" and decimal digits that fit
// Number, read in a loop that the compiler can keep short for the few digits of an amount.
template <typename Number>
std::optional<Number> NumberOf(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<Number>::min()}
                                      : std::int64_t{std::numeric_limits<Number>::max()};
  std::int64_t value = 0;
  for (const char c : text) {
    const auto digit = static_cast<unsigned char>(c - '0');
    if (digit > 9) return std::nullopt;
    value = value * 10 + digit;
    if (value > limit) return std::nullopt;
  }
  return static_cast<Number>(negative ? -value : value);
}

// "YYYY-MM-DDTHH:MM:SS": digits with the separators in their places.
bool IsTime(std::string_view text) {
  constexpr std::string_view pattern = "0000-00-00T00:00:00";
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (pattern[i] == '0' ? !digit : text[i] != pattern[i]) return false;
  }
  return true;
}

using Fields = std::array<std::string_view, LineFieldCount>;

// The six or ten fields of line: views into line itself where it holds no quote, as nearly
// every line does, so that nothing is copied; otherwise into fields, where SplitCsvLine
// unquotes them. Their count; 0 for a line of another shape.
std::size_t FieldsOf(std::string_view line, std::vector<std::string>& fields, Fields& views) {
  // A search for the quote, then one for each comma: each looks at many bytes at a time, which
  // measured faster than one pass that looks at every byte for both.
  if (std::memchr(line.data(), '"', line.size()) == nullptr) {
    std::size_t start = 0, count = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string_view::npos;
         start = comma + 1) {
      if (count == LineFieldCount - 1) return 0;
      views[count++] = line.substr(start, comma - start);
    }
    views[count++] = line.substr(start);
    return count == FieldCount || count == LineFieldCount ? count : 0;
  }
  if (!SplitCsvLine(line, fields) ||
      (fields.size() != FieldCount && fields.size() != LineFieldCount))
    return 0;
  std::copy(fields.begin(), fields.end(), views.begin());
  return fields.size();
}

// "YYYY-MM-DD", or nothing.
bool IsDateOrEmpty(std::string_view text) {
  return text.empty() || (text.size() == 10 && IsTime(std::string(text) + "T00:00:00"));
}

// The fields of line, checked, into out; false for a line that holds no row.
bool ReadLine(std::string_view line, std::vector<std::string>& fields, HistoryLine& out) {
  // No row is near as long: a longer line is damage, or a name meant to take all memory and
  // time, and is passed over before anything of it is kept.
  if (line.size() > MaxHistoryLineBytes) return false;
  Fields views;
  const std::size_t count = FieldsOf(line, fields, views);
  if (count == 0 || !IsTime(views[0])) return false;
  const auto action = ActionNamed(views[1]);
  const auto balance = NumberOf<Amount>(views[4]);
  if (!action || !balance) return false;
  if (count == LineFieldCount) {
    if (!IsDateOrEmpty(views[6])) return false;
    out.Date = views[6];
    out.Payee = views[7];
    out.Memo = views[8];
    out.Import = views[9];
  } else {
    out.Date = out.Payee = out.Memo = out.Import = {};
  }
  out.Time = views[0];
  out.Action = *action;
  out.Category = views[2];
  out.Balance = *balance;
  if (*action == HistoryAction::Rename) {
    if (!views[3].empty()) return false;
    out.Change = 0;
    out.Total = std::nullopt;
    out.NewName = views[5];
    return true;
  }
  const auto change = NumberOf<std::int32_t>(views[3]);
  const std::string_view totalText = views[5];
  // A Reconcile's total is the accounts', of the range of the totals but its least value, which
  // the history's records keep for none; any other action's is an entry's.
  std::optional<std::int32_t> total;
  if (*action == HistoryAction::Reconcile) {
    total = NumberOf<std::int32_t>(totalText);
    if (total == std::numeric_limits<std::int32_t>::min()) total.reset();
  } else if (const auto entered = NumberOf<Amount>(totalText)) {
    total = *entered;
  }
  if (!change || (!totalText.empty() && !total)) return false;
  out.Change = *change;
  out.Total = total;
  out.NewName = {};
  return true;
}

// The row of a checked line into row, whose strings are reused.
void FillRow(const HistoryLine& line, HistoryRow& row) {
  row.Time.assign(line.Time);
  row.Action = line.Action;
  row.Category = NameOfField(line.Category);
  row.Change = line.Change;
  row.Balance = line.Balance;
  row.Total = line.Total;
  if (line.Action == HistoryAction::Rename)
    row.NewName = NameOfField(line.NewName);
  else
    row.NewName.clear();
  row.Date.assign(line.Date);
  row.Payee = TextOfField(line.Payee);
  row.Memo = TextOfField(line.Memo);
  row.Import = TextOfField(line.Import);
}

// A text in UTF-8 as a field: one line, never taken for a formula or a separator.
std::string TextField(const std::string& text) { return NameAsField(text); }

// A name as a field after out: one line, UTF-8, never taken for a formula.
void AppendNameField(std::string& out, const std::string& name) {
  // Most names are printable ASCII without a comma or a semicolon (after which a part would
  // need a guard of its own), the same in UTF-8, and need no guard when they do not start
  // like a formula.
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return c >= ' ' && c <= '~' && c != ',' && c != ';';
  });
  if (plain && !StartsLikeFormula(name))
    AppendCsvField(out, name);
  else
    AppendCsvField(out, TextField(Utf8FromWindows1252(name)));
}

// A number as a field after out, without a string of its own.
void AppendNumberField(std::string& out, std::int64_t number) {
  char digits[24];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
  out += ',';
  out.append(digits, end);
}

// Asks for huge pages where text has megabytes of room not yet touched: the rows of a long
// session are tens of megabytes, and touching them first a small page at a time took about a
// third of the time to format them. Only advice: where it is not taken, nothing changes.
void AskForHugePages(std::string& text) {
  constexpr std::uintptr_t Huge = std::uintptr_t{1} << 21;
  if (text.capacity() < 2 * Huge) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
  const std::uintptr_t from = (begin + Huge - 1) & ~(Huge - 1);
  const std::uintptr_t to = (begin + text.capacity()) & ~(Huge - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

// Whether a row or header line of the file has the line's columns.
bool HasLineColumns(std::string_view line) {
  if (line == HistoryLineHeader) return true;
  std::vector<std::string> fields;
  Fields views;
  return FieldsOf(line, fields, views) == LineFieldCount;
}

// The size of the open file, once it is known to be a regular file that may be written.
std::uint64_t WritableSize(FileSystem& fs, int fd) {
  struct stat status {};
  if (fs.Fstat(fd, status) != 0) FailWithErrno(errno);
  RequireRegularFile(status, HistoryFileName);
  if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) FailWithErrno(EACCES);
  return static_cast<std::uint64_t>(status.st_size);
}

std::string ReadAtMost(FileSystem& fs, int fd, std::uint64_t offset, std::size_t count);

// What goes before rows appended to a file of size bytes, and whether they go with the line's
// columns: the header for an empty file, a line end after a cut-off line, and the header of
// the line's columns where rows need them and the file's last complete line has none.
struct Lead {
  std::string bytes;
  bool withLineColumns = false;
};

Lead LeadAt(FileSystem& fs, int fd, std::uint64_t size, bool rowsNeedLineColumns) {
  if (size == 0) return {HeaderLine(rowsNeedLineColumns), rowsNeedLineColumns};
  // Far longer than any row this program writes.
  constexpr std::uint64_t LastLineBytes = 64 * 1024;
  const std::uint64_t from = size > LastLineBytes ? size - LastLineBytes : 0;
  const std::string tail =
      ReadAtMost(fs, fd, from, static_cast<std::size_t>(std::min(size, LastLineBytes)));
  Lead lead;
  std::string_view complete = tail;
  if (!tail.empty() && tail.back() != '\n') {
    lead.bytes = "\n";
    complete = complete.substr(0, std::min(complete.size(), complete.rfind('\n') + 1));
  }
  if (complete.ends_with(LineEnd)) {
    complete.remove_suffix(LineEnd.size());
    const std::size_t start = complete.rfind('\n');
    lead.withLineColumns =
        HasLineColumns(start == std::string_view::npos ? complete : complete.substr(start + 1));
  }
  if (rowsNeedLineColumns && !lead.withLineColumns) {
    lead.bytes += HeaderLine(true);
    lead.withLineColumns = true;
  }
  return lead;
}

bool AnyNeedsLineColumns(const std::vector<HistoryRow>& rows) {
  return std::any_of(rows.begin(), rows.end(),
                     [](const HistoryRow& row) { return row.HasLineColumns(); });
}

// What an append of rows writes at size bytes of the file.
std::string AppendedBytes(FileSystem& fs, int fd, std::uint64_t size,
                          const std::vector<HistoryRow>& rows) {
  const Lead lead = LeadAt(fs, fd, size, AnyNeedsLineColumns(rows));
  return lead.bytes + FormatHistoryRows(rows, lead.withLineColumns);
}

// Up to count bytes from offset on; fewer only where the file ends.
std::string ReadAtMost(FileSystem& fs, int fd, std::uint64_t offset, std::size_t count) {
  std::string bytes(count, '\0');
  std::size_t got = 0;
  while (got < count) {
    const ssize_t read =
        fs.ReadAt(fd, bytes.data() + got, count - got, static_cast<off_t>(offset + got));
    if (read < 0) {
      if (errno == EINTR) continue;
      FailWithErrno(errno);
    }
    if (read == 0) break;
    got += static_cast<std::size_t>(read);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace

std::string FormatHistoryRows(const std::vector<HistoryRow>& rows, bool withLineColumns) {
  // Room for rows of the usual length, so that the text is seldom moved while it grows.
  constexpr std::size_t UsualLineBytes = 64;
  std::string out;
  out.reserve(rows.size() * UsualLineBytes);
  AskForHugePages(out);
  for (const HistoryRow& row : rows) {
    AppendCsvField(out, row.Time, true);
    AppendCsvField(out, ActionName(row.Action));
    AppendNameField(out, row.Category);
    if (row.Action == HistoryAction::Rename) {
      AppendCsvField(out, "");
      AppendNumberField(out, row.Balance);
      AppendNameField(out, row.NewName);
    } else {
      AppendNumberField(out, row.Change);
      AppendNumberField(out, row.Balance);
      if (row.Total)
        AppendNumberField(out, *row.Total);
      else
        AppendCsvField(out, "");
    }
    if (withLineColumns || row.HasLineColumns()) {
      AppendCsvField(out, row.Date);
      AppendCsvField(out, TextField(row.Payee));
      AppendCsvField(out, TextField(row.Memo));
      AppendCsvField(out, TextField(row.Import));
    }
    out += LineEnd;
  }
  return out;
}

std::string TextOfField(std::string_view field) {
  return ControlsReplaced(UnguardedText(field), ControlStandIn);
}

std::string NameOfField(std::string_view field) {
  // A control character, or the stand-in it is written as, reads as SUB, which is written as the
  // stand-in again: rows read back exactly as they were written, a journal's too.
  // No longer than a budget holds a name, whatever a file says.
  std::string name = Windows1252FromUtf8(ControlsReplaced(UnguardedText(field), "\x1A"));
  if (name.size() > MaxNameLength) name.resize(MaxNameLength);
  return name;
}

std::optional<HistoryRow> ParseHistoryLine(std::string_view line) {
  std::vector<std::string> fields;
  HistoryLine read;
  if (!ReadLine(line, fields, read)) return std::nullopt;
  HistoryRow row;
  FillRow(read, row);
  return row;
}

void ReadHistoryLines(std::string_view bytes, const std::function<void(const HistoryLine&)>& take) {
  std::vector<std::string> fields;
  HistoryLine read;
  for (std::size_t end; (end = bytes.find('\n')) != std::string_view::npos;
       bytes.remove_prefix(end + 1)) {
    const std::string_view line = bytes.substr(0, end);
    if (line.empty() || line.back() != '\r') continue;
    if (ReadLine(line.substr(0, line.size() - 1), fields, read)) take(read);
  }
}

void ParseHistory(std::string_view bytes, const std::function<void(const HistoryRow&)>& take) {
  HistoryRow row;
  ReadHistoryLines(bytes, [&row, &take](const HistoryLine& line) {
    FillRow(line, row);
    take(row);
  });
}

std::vector<HistoryRow> ParseHistory(std::string_view bytes) {
  std::vector<HistoryRow> rows;
  rows.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
  ParseHistory(bytes, [&rows](const HistoryRow& row) { rows.push_back(row); });
  return rows;
}

HistoryFile::HistoryFile(std::filesystem::path folder, FileSystem& fs)
    : folder_(folder.empty() ? std::filesystem::path(".") : std::move(folder)), fs_(fs) {}

Descriptor HistoryFile::OpenForAppend() const {
  // Read access for the bytes that tell where the last line ends.
  const CreationMode like = CreationModeOf(fs_, folder_ / BudgetFileName);
  return OpenFolderFile(fs_, Path(), O_RDWR | O_APPEND, &like);
}

void HistoryFile::Append(const std::vector<HistoryRow>& rows) const {
  if (rows.empty()) return;
  Descriptor file = OpenForAppend();
  const std::uint64_t size = WritableSize(fs_, file.Get());
  const std::string bytes = AppendedBytes(fs_, file.Get(), size, rows);
  WriteAll(fs_, file.Get(), bytes, Path());
  if (fs_.Fsync(file.Get()) != 0) FailWithErrno(errno);
  if (file.Close() != 0) FailWithErrno(errno);
}

std::optional<std::uint64_t> HistoryFile::AppendFrom(const std::vector<HistoryRow>& rows,
                                                     std::uint64_t from,
                                                     std::string_view formatted) const {
  if (rows.empty()) return std::nullopt;
  Descriptor file = OpenForAppend();
  const std::uint64_t size = WritableSize(fs_, file.Get());
  if (size >= from) {
    // What goes at from is the lead, then the rows: two pieces, so that the rows, which may be
    // megabytes, are neither formatted again where that was done nor copied behind the lead.
    const Lead lead = LeadAt(fs_, file.Get(), from, AnyNeedsLineColumns(rows));
    std::string own;
    if (formatted.empty() || lead.withLineColumns) {
      own = FormatHistoryRows(rows, lead.withLineColumns);
      formatted = own;
    }
    const std::string_view head = lead.bytes;
    const std::size_t there = static_cast<std::size_t>(
        std::min<std::uint64_t>(size - from, head.size() + formatted.size()));
    const std::string found = ReadAtMost(fs_, file.Get(), from, there);
    const std::size_t inHead = std::min(there, head.size());
    const bool continues =
        found.size() == there &&
        std::string_view(found).substr(0, inHead) == head.substr(0, inHead) &&
        std::string_view(found).substr(inHead) == formatted.substr(0, there - inHead);
    if (continues) {
      if (inHead < head.size()) WriteAll(fs_, file.Get(), head.substr(inHead), Path());
      if (there - inHead < formatted.size())
        WriteAll(fs_, file.Get(), formatted.substr(there - inHead), Path());
      // Also what a killed run wrote must be on the disk before its record of it goes.
      if (fs_.Fsync(file.Get()) != 0) FailWithErrno(errno);
      if (file.Close() != 0) FailWithErrno(errno);
      return std::nullopt;
    }
  }
  return size;
}

std::uint64_t HistoryFile::Size() const {
  const std::optional<struct stat> status = StatusOf(fs_, Path());
  if (!status || !S_ISREG(status->st_mode)) return 0;
  return static_cast<std::uint64_t>(status->st_size);
}

HistoryRead HistoryFile::ReadNewest() const {
  const NewestBytes newest = ReadNewestBytes();
  return {ParseHistory(std::string_view(newest.Bytes).substr(newest.From)), newest.OlderLeftOut};
}

bool HistoryFile::ReadNewest(const std::function<void(const HistoryRow&)>& take) const {
  const NewestBytes newest = ReadNewestBytes();
  ParseHistory(std::string_view(newest.Bytes).substr(newest.From), take);
  return newest.OlderLeftOut;
}

HistoryFile::NewestBytes HistoryFile::ReadNewestBytes() const {
  std::optional<std::string> bytes;
  try {
    bytes = ReadWholeFileUpTo(Path(), MaxHistoryBytes, fs_);
  } catch (const EInOutError& error) {
    if (error.Code() == IoCode::FileNotFound) return {};
    throw;
  }
  if (bytes) return {std::move(*bytes), 0, false};
  // Over the limit: the file only grows at its end, where the newest rows are. One byte more
  // than the limit tells whether the first line read starts at its first byte.
  std::optional<struct stat> found;
  const Descriptor file = OpenFolderFile(fs_, Path(), O_RDONLY, nullptr, &found);
  const struct stat& status = *found;
  const auto size = static_cast<std::uint64_t>(status.st_size);
  const std::uint64_t from = size > MaxHistoryBytes ? size - MaxHistoryBytes - 1 : 0;
  std::string tail = ReadAtMost(fs_, file.Get(), from, MaxHistoryBytes + 1);
  // The rest of a line cut by the start is no row; a line that starts there is.
  const std::size_t first = std::min(tail.size(), tail.find('\n') + 1);
  return {std::move(tail), first, true, from + first};
}

std::uint64_t HistoryFile::CountRowsBefore(std::uint64_t end, std::stop_token stop) const {
  constexpr std::size_t PartBytes = std::size_t{1} << 20;
  const Descriptor file = OpenFolderFile(fs_, Path(), O_RDONLY);
  std::uint64_t rows = 0;
  // What the last part read left of a line it cut, and whether that line is over the reading
  // limit, and so no row: then it is passed over up to its end.
  std::string lines;
  bool passingOver = false;
  for (std::uint64_t at = 0; at < end && !stop.stop_requested();) {
    const std::string part =
        ReadAtMost(fs_, file.Get(), at,
                   static_cast<std::size_t>(std::min<std::uint64_t>(PartBytes, end - at)));
    if (part.empty()) break;
    at += part.size();
    lines += part;
    std::size_t begin = 0;
    if (passingOver) {
      const std::size_t lineEnd = lines.find('\n');
      if (lineEnd == std::string::npos) {
        lines.clear();
        continue;
      }
      begin = lineEnd + 1;
      passingOver = false;
    }
    // Only the part just read is searched for the last line end: a long line is searched once.
    const std::size_t lastEnd = std::string_view(part).rfind('\n');
    const std::size_t whole = lastEnd == std::string_view::npos
                                  ? begin
                                  : std::max(begin, lines.size() - part.size() + lastEnd + 1);
    ReadHistoryLines(std::string_view(lines).substr(begin, whole - begin),
                     [&rows](const HistoryLine&) { ++rows; });
    lines.erase(0, whole);
    if (lines.size() > MaxHistoryBytes) {
      lines.clear();
      passingOver = true;
    }
  }
  return rows;
}

std::string FailureReason(const EInOutError& error) {
  const std::string named = std::string(HistoryFileName) + ": ";
  std::string reason = error.what();
  if (reason.rfind(named, 0) == 0) reason.erase(0, named.size());
  return reason;
}

std::string UnreadableHistoryText(const EInOutError& error) {
  return std::string(HistoryFileName) + " could not be read: " + FailureReason(error);
}

}  // namespace storage
