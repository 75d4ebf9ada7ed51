// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery file's records, its reader that stops at the first damage, and its writer:
// one write and one fsync a change, so that the cost of a change does not grow with the
// session.
#include "storage/RecoveryFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <utility>

#include "storage/BudgetFile.h"
#include "storage/BudgetFormat.h"
#include "storage/EInOutError.h"
#include "storage/FieldText.h"
#include "storage/FileSteps.h"
#include "storage/FolderFiles.h"
#include "storage/HistoryFile.h"
#include "storage/NewFiles.h"
#include "storage/WholeFile.h"

namespace storage {

using namespace ledger;

namespace {

constexpr std::string_view RecordMark = "@R ";
constexpr std::string_view LineEnd = "\r\n";
constexpr const char* TakeOverName = "Budget.recovery.new";

std::string Record(std::string_view text) {
  const BudgetMark mark = MarkOf(text);
  return std::string(RecordMark) + std::to_string(mark.length) + " " + HexText(mark.digest) +
         std::string(LineEnd) + std::string(text);
}

// Reads records one after the other: the text of the next one whose length and digest hold.
class Records {
 public:
  explicit Records(std::string_view bytes) : rest_(bytes) {}

  std::optional<std::string_view> Next() {
    if (!rest_.starts_with(RecordMark)) return std::nullopt;
    const std::size_t end = rest_.find(LineEnd);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view head = rest_.substr(RecordMark.size(), end - RecordMark.size());
    const std::size_t blank = head.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const auto length = ParsedNumber<std::uint64_t>(head.substr(0, blank));
    const auto digest = ParsedNumber<std::uint64_t>(head.substr(blank + 1), 16);
    const std::size_t start = end + LineEnd.size();
    if (!length || !digest || head.size() - blank - 1 != 16 || *length > rest_.size() - start)
      return std::nullopt;
    const std::string_view text = rest_.substr(start, static_cast<std::size_t>(*length));
    if (MarkOf(text) != BudgetMark{*length, *digest}) return std::nullopt;
    rest_.remove_prefix(start + text.size());
    return text;
  }

  // How many records begin in what is left: at least one when anything is left at all.
  std::uint64_t StartsLeft() const {
    if (rest_.empty()) return 0;
    std::uint64_t starts = 0;
    for (std::size_t at = rest_.find(RecordMark); at != std::string_view::npos;
         at = rest_.find(RecordMark, at + 1))
      ++starts;
    return std::max<std::uint64_t>(starts, 1);
  }

 private:
  std::string_view rest_;
};

// Reads a record's lines: each must end in CR LF.
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}

  std::optional<std::string_view> Next() {
    const std::size_t end = rest_.find(LineEnd);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = rest_.substr(0, end);
    rest_.remove_prefix(end + LineEnd.size());
    return line;
  }

  // The number after "<word> " on the next line.
  template <typename Number>
  std::optional<Number> NumberAfter(std::string_view word) {
    const auto line = Next();
    if (!line || !line->starts_with(word) || line->size() <= word.size() ||
        (*line)[word.size()] != ' ')
      return std::nullopt;
    return ParsedNumber<Number>(line->substr(word.size() + 1));
  }

  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

std::optional<std::optional<BudgetMark>> ParseStart(std::string_view text) {
  Lines lines(text);
  if (lines.Next() != "start") return std::nullopt;
  const auto budget = lines.Next();
  if (!budget || !lines.Rest().empty()) return std::nullopt;
  if (*budget == "budget none") return std::optional<BudgetMark>();
  if (!budget->starts_with("budget ")) return std::nullopt;
  const std::string_view fields = budget->substr(7);
  const std::size_t blank = fields.find(' ');
  if (blank == std::string_view::npos || fields.size() - blank - 1 != 16) return std::nullopt;
  const auto length = ParsedNumber<std::uint64_t>(fields.substr(0, blank));
  const auto digest = ParsedNumber<std::uint64_t>(fields.substr(blank + 1), 16);
  if (!length || !digest) return std::nullopt;
  return std::optional<BudgetMark>(BudgetMark{*length, *digest});
}

std::optional<SessionChange> ParseChange(std::string_view text, std::uint64_t number) {
  Lines lines(text);
  SessionChange change;
  if (lines.NumberAfter<std::uint64_t>("change") != number) return std::nullopt;
  const auto time = lines.NumberAfter<std::int64_t>("time");
  const auto stands = lines.NumberAfter<std::uint64_t>("stands");
  const auto back = lines.NumberAfter<std::uint64_t>("back");
  const auto rows = lines.NumberAfter<std::uint64_t>("rows");
  if (!time || !stands || !back || !rows) return std::nullopt;
  change.time = *time;
  change.stands = *stands;
  change.rowsTakenBack = *back;
  for (std::uint64_t k = 0; k < *rows; ++k) {
    const auto line = lines.Next();
    if (!line) return std::nullopt;
    auto row = ParseHistoryLine(*line);
    if (!row) return std::nullopt;
    change.rowsAdded.push_back(std::move(*row));
  }
  try {
    change.table = ParseBudget(lines.Rest());
  } catch (const EInOutError&) {
    return std::nullopt;
  }
  return change;
}

[[noreturn]] void NotOfThisBudget(const std::filesystem::path& path) {
  throw EInOutError::OfErrno(EPERM, path.filename().string() + ": Not a file of this budget");
}

// Lstat of path, refusing what is not this user's own regular file or link; false when
// missing.
bool LooksLikeOwnFile(FileSystem& fs, const std::filesystem::path& path) {
  struct stat status {};
  if (fs.Lstat(path, status) != 0) {
    if (errno == ENOENT) return false;
    FailWithErrno(errno, path);
  }
  if (status.st_uid != ::geteuid()) NotOfThisBudget(path);
  if (!S_ISLNK(status.st_mode)) RequireRegularFile(status, path.filename().string());
  return true;
}

}  // namespace

std::string FormatRecoveryStart(const std::optional<BudgetMark>& budget) {
  const std::string line =
      budget ? "budget " + std::to_string(budget->length) + " " + HexText(budget->digest)
             : std::string("budget none");
  return Record("start" + std::string(LineEnd) + line + std::string(LineEnd));
}

std::string FormatSessionChange(std::uint64_t number, const SessionChange& change) {
  std::string text = "change " + std::to_string(number) + std::string(LineEnd);
  text += "time " + std::to_string(change.time) + std::string(LineEnd);
  text += "stands " + std::to_string(change.stands) + std::string(LineEnd);
  text += "back " + std::to_string(change.rowsTakenBack) + std::string(LineEnd);
  text += "rows " + std::to_string(change.rowsAdded.size()) + std::string(LineEnd);
  text += FormatHistoryRows(change.rowsAdded);
  text += FormatBudget(change.table);
  return Record(text);
}

std::optional<RecoveredSession> ParseRecovery(std::string_view bytes) {
  Records records(bytes);
  const auto start = records.Next();
  if (!start) return std::nullopt;
  const auto budget = ParseStart(*start);
  if (!budget) return std::nullopt;
  RecoveredSession session;
  session.budget = *budget;
  bool any = false;
  for (std::uint64_t number = 1;; ++number) {
    const auto text = records.Next();
    if (!text) break;
    auto change = ParseChange(*text, number);
    if (!change || change->stands == 0 || change->rowsTakenBack > session.rows.size() ||
        session.changes + change->stands < session.changes) {
      // A whole record that does not read is damage too: it and what follows count as lost.
      session.lost = 1;
      break;
    }
    session.rows.resize(session.rows.size() - change->rowsTakenBack);
    session.rows.insert(session.rows.end(), std::make_move_iterator(change->rowsAdded.begin()),
                        std::make_move_iterator(change->rowsAdded.end()));
    session.table = std::move(change->table);
    session.changes += change->stands;
    session.lastChange = change->time;
    any = true;
  }
  session.lost += records.StartsLeft();
  if (!any) session.table = {};
  return session;
}

std::optional<RecoveredSession> ReadRecovery(FileSystem& fs, const std::filesystem::path& path,
                                             const std::filesystem::path& budget) {
  std::optional<std::string> bytes;
  std::optional<struct stat> found;
  try {
    bytes = ReadWholeFileUpTo(path, MaxRecoveryFileBytes, fs, &found);
  } catch (const EInOutError& error) {
    if (error.Code() == IoCode::FileNotFound) return std::nullopt;
    throw;
  }
  if (!bytes) FailWithErrno(EFBIG, path);
  // Its changes would be put into the budget: only its own users may have written them.
  if (!found || !WrittenOnlyByBudgetUsers(*found, StatusOf(fs, budget))) NotOfThisBudget(path);
  if (auto session = ParseRecovery(*bytes)) return session;
  // Not even its first record reads: a session with no change kept.
  RecoveredSession none;
  none.lost = bytes->empty() ? 0 : 1;
  return none;
}

std::optional<BudgetMark> MarkOfBudget(const std::optional<std::string>& bytes) {
  if (!bytes) return std::nullopt;
  return MarkOf(*bytes);
}

RecoveryFile::RecoveryFile(std::filesystem::path folder, FileSystem& fs)
    : folder_(std::move(folder)), fs_(fs), fd_(fs, -1) {}

void RecoveryFile::WriteSynced(std::string_view bytes) {
  WriteAll(fs_, fd_.Get(), bytes, Path());
  if (fs_.Fsync(fd_.Get()) != 0) FailWithErrno(errno, Path());
}

void RecoveryFile::Append(const std::optional<BudgetMark>& budget, const SessionChange& change) {
  if (failure_) throw *failure_;
  try {
    std::string bytes;
    if (!fd_.IsOpen()) {
      // Never opens a file already there: only this session's own is appended to.
      Descriptor created(fs_, Path(),
                         O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         S_IRUSR | S_IWUSR);
      if (!created.IsOpen()) FailWithErrno(errno, Path());
      ours_ = true;
      if (TakeCreationMode(fs_, created.Get(), CreationModeOf(fs_, folder_ / BudgetFileName),
                           false) != 0)
        FailWithErrno(errno, Path());
      fd_ = std::move(created);
      nextNumber_ = 1;
      bytes = FormatRecoveryStart(budget);
    }
    bytes += FormatSessionChange(nextNumber_, change);
    WriteSynced(bytes);
    // The file's name is durable before its first change counts as kept.
    if (nextNumber_ == 1) SyncFolder(fs_, folder_);
    ++nextNumber_;
  } catch (const EInOutError& error) {
    failure_ = error;
    throw;
  }
}

void RecoveryFile::TakeOver(const RecoveredSession& session) {
  const std::filesystem::path next = folder_ / TakeOverName;
  fs_.Unlink(next);  // a leftover of a start killed while taking over
  Descriptor out(fs_, next, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 S_IRUSR | S_IWUSR);
  if (!out.IsOpen()) FailWithErrno(errno, next);
  try {
    if (TakeCreationMode(fs_, out.Get(), CreationModeOf(fs_, folder_ / BudgetFileName), false) != 0)
      FailWithErrno(errno, next);
    SessionChange whole;
    whole.time = session.lastChange;
    whole.stands = session.changes;
    whole.rowsAdded = session.rows;
    whole.table = session.table;
    const std::string bytes = FormatRecoveryStart(session.budget) + FormatSessionChange(1, whole);
    WriteAll(fs_, out.Get(), bytes, next);
    if (fs_.Fsync(out.Get()) != 0) FailWithErrno(errno, next);
    if (fs_.Rename(next, Path()) != 0) FailWithErrno(errno, Path());
  } catch (...) {
    fs_.Unlink(next);
    throw;
  }
  SyncFolder(fs_, folder_);
  fd_ = std::move(out);
  nextNumber_ = 2;
  ours_ = true;
}

std::optional<std::string> RecoveryFile::MoveToBackups(Clock& clock, BackupKind kind) {
  if (!LooksLikeOwnFile(fs_, Path())) return std::nullopt;
  std::string name = KeepInBackups(fs_, clock, Path(), kind).name;
  fd_ = Descriptor(fs_, -1);
  ours_ = false;
  failure_.reset();
  return name;
}

void RecoveryFile::Remove() {
  if (!ours_) return;
  fd_ = Descriptor(fs_, -1);
  ours_ = false;
  if (fs_.Unlink(Path()) != 0 && errno != ENOENT) FailWithErrno(errno, Path());
  SyncFolder(fs_, folder_);
}

}  // namespace storage
