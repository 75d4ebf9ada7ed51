// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's lines, its reader that takes all or nothing, and the steps that move its rows
// into History.csv and its side files into place: written beside the budget through a
// temporary file and a rename, settled by comparing Budget.dta with the budget it names.
#include "storage/HistoryJournal.h"

#include <fcntl.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <functional>
#include <future>
#include <system_error>
#include <utility>

#include "storage/BudgetFile.h"
#include "storage/BudgetFormat.h"
#include "storage/FieldText.h"
#include "storage/FileSteps.h"
#include "storage/FolderFiles.h"
#include "storage/HistoryFile.h"
#include "storage/NewFiles.h"
#include "storage/Notices.h"
#include "storage/WholeFile.h"

namespace storage {

using namespace ledger;

namespace {

constexpr std::string_view FirstLine = "Brindlow history journal";
constexpr std::string_view LineEnd = "\r\n";
// Attempts to append after History.csv was found changed from what the journal says.
constexpr int AppendAttempts = 3;

constexpr std::uint64_t FnvStart = 14695981039346656037ULL;

// The digest of bytes following those that gave hash.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = FnvStart) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

// Reads the journal's lines one after the other; every line must end in CR LF.
class Lines {
 public:
  explicit Lines(std::string_view bytes) : rest_(bytes) {}

  std::optional<std::string_view> Next() {
    const std::size_t end = rest_.find(LineEnd);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = rest_.substr(0, end);
    rest_.remove_prefix(end + LineEnd.size());
    return line;
  }

  bool NextStartsWith(std::string_view word) const { return rest_.starts_with(word); }

  // The text after "<word> " of the next line.
  std::optional<std::string_view> After(std::string_view word) {
    const auto line = Next();
    if (!line || !line->starts_with(word) || line->size() <= word.size() ||
        (*line)[word.size()] != ' ')
      return std::nullopt;
    return line->substr(word.size() + 1);
  }

  // A count line, then as many rows.
  bool Rows(std::string_view word, std::vector<HistoryRow>& rows) {
    const auto text = After(word);
    const auto count = text ? ParsedNumber<std::size_t>(*text) : std::nullopt;
    if (!count || *count > rest_.size()) return false;
    for (std::size_t i = 0; i < *count; ++i) {
      const auto line = Next();
      auto row = line ? ParseHistoryLine(*line) : std::nullopt;
      if (!row) return false;
      rows.push_back(std::move(*row));
    }
    return true;
  }

  // The side files of a section: a count line, then for each a line with its name and length,
  // its bytes and a line end. Only the files of SideFiles, each within its bound, once each.
  bool Files(std::string_view word, SideFileContents& files) {
    const auto text = After(word);
    const auto count = text ? ParsedNumber<std::size_t>(*text) : std::nullopt;
    if (!count || *count > SideFiles.size()) return false;
    for (std::size_t i = 0; i < *count; ++i) {
      const auto line = After("File");
      const std::size_t blank = line ? line->rfind(' ') : std::string_view::npos;
      if (blank == std::string_view::npos) return false;
      const std::string_view name = line->substr(0, blank);
      const auto side = SideFileNamed(name);
      const auto length = ParsedNumber<std::size_t>(line->substr(blank + 1));
      if (!side || !length || *length > side->maxBytes || rest_.size() < *length + LineEnd.size() ||
          rest_.substr(*length, LineEnd.size()) != LineEnd)
        return false;
      if (!files.emplace(std::string(name), std::string(rest_.substr(0, *length))).second)
        return false;
      rest_.remove_prefix(*length + LineEnd.size());
    }
    return true;
  }

  std::size_t Consumed(std::string_view of) const { return of.size() - rest_.size(); }
  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// A section of rows: how many, and their lines as FormatHistoryRows spells them.
struct Section {
  std::size_t count = 0;
  std::string_view lines;
};

// Journals of at least so many bytes have their digest worked out while they are written.
constexpr std::size_t LastAsideFrom = std::size_t{1} << 20;

std::string CountLine(std::string_view word, std::size_t count) {
  return std::string(word) + " " + std::to_string(count) + std::string(LineEnd);
}

void AppendFiles(std::string& out, std::string_view word, const SideFileContents& files) {
  out += std::string(word) + " " + std::to_string(files.size()) + std::string(LineEnd);
  for (const auto& [name, bytes] : files)
    out += "File " + name + " " + std::to_string(bytes.size()) + std::string(LineEnd) + bytes +
           std::string(LineEnd);
}

// The bytes of journal, whose rows are given as sections, in the pieces they are written in:
// the lines of the rows, which may be megabytes, are written from where they were formatted,
// never copied into one text.
class JournalPieces {
 public:
  JournalPieces(const Journal& journal, Section landed, Section pending) {
    head_ = std::string(FirstLine) + std::string(LineEnd);
    head_ += journal.Budget ? "Budget " + std::to_string(journal.Budget->length) + " " +
                                  HexText(journal.Budget->digest)
                            : std::string("Budget none");
    head_ += std::string(LineEnd) + "History " + std::to_string(journal.HistorySize) +
             std::string(LineEnd);
    if (journal.SavedBudget)
      head_ += "Saved " + std::to_string(journal.SavedBudget->length) + " " +
               HexText(journal.SavedBudget->digest) + " " + std::to_string(journal.ReplacedRows) +
               std::string(LineEnd);
    head_ += CountLine("Landed", landed.count);
    pendingHead_ = CountLine("Pending", pending.count);
    // Journals without side files are spelled as before there were any.
    if (!journal.LandedFiles.empty() || !journal.PendingFiles.empty()) {
      AppendFiles(files_, "LandedFiles", journal.LandedFiles);
      AppendFiles(files_, "PendingFiles", journal.PendingFiles);
    }
    pieces_ = {head_, landed.lines, pendingHead_, pending.lines, files_};
  }
  JournalPieces(const JournalPieces&) = delete;
  JournalPieces& operator=(const JournalPieces&) = delete;

  // Every piece but the last line, which names the digest of them all.
  const std::vector<std::string_view>& Body() const { return pieces_; }
  std::string EndLine() const {
    std::uint64_t digest = FnvStart;
    for (const std::string_view piece : pieces_) digest = Fnv1a(piece, digest);
    return "End " + HexText(digest) + std::string(LineEnd);
  }

  std::string Joined() const {
    std::string out;
    for (const std::string_view piece : pieces_) out += piece;
    return out + EndLine();
  }

 private:
  std::string head_, pendingHead_, files_;
  std::vector<std::string_view> pieces_;
};

}  // namespace

BudgetMark MarkOf(std::string_view budgetBytes) { return {budgetBytes.size(), Fnv1a(budgetBytes)}; }

std::string FormatJournal(const Journal& journal) {
  const std::string landed = FormatHistoryRows(journal.Landed);
  const std::string pending = FormatHistoryRows(journal.Pending);
  return JournalPieces(journal, {journal.Landed.size(), landed}, {journal.Pending.size(), pending})
      .Joined();
}

std::optional<Journal> ParseJournal(std::string_view bytes) {
  Lines lines(bytes);
  Journal journal;
  if (lines.Next() != FirstLine) return std::nullopt;
  const auto budget = lines.After("Budget");
  if (!budget) return std::nullopt;
  if (*budget != "none") {
    const std::size_t blank = budget->find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const auto length = ParsedNumber<std::uint64_t>(budget->substr(0, blank));
    const auto digest = ParsedNumber<std::uint64_t>(budget->substr(blank + 1), 16);
    if (!length || !digest) return std::nullopt;
    journal.Budget = BudgetMark{*length, *digest};
  }
  const auto historySize = lines.After("History");
  const auto size = historySize ? ParsedNumber<std::uint64_t>(*historySize) : std::nullopt;
  if (!size) return std::nullopt;
  journal.HistorySize = *size;
  if (lines.NextStartsWith("Saved ")) {
    const auto saved = lines.After("Saved");
    if (!saved) return std::nullopt;
    const std::size_t first = saved->find(' ');
    const std::size_t second =
        first == std::string_view::npos ? first : saved->find(' ', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const auto length = ParsedNumber<std::uint64_t>(saved->substr(0, first));
    const auto digest =
        ParsedNumber<std::uint64_t>(saved->substr(first + 1, second - first - 1), 16);
    const auto replaced = ParsedNumber<std::uint64_t>(saved->substr(second + 1));
    if (!length || !digest || !replaced) return std::nullopt;
    journal.SavedBudget = BudgetMark{*length, *digest};
    journal.ReplacedRows = *replaced;
  }
  if (!lines.Rows("Landed", journal.Landed) || !lines.Rows("Pending", journal.Pending))
    return std::nullopt;
  if (lines.NextStartsWith("LandedFiles ") && (!lines.Files("LandedFiles", journal.LandedFiles) ||
                                               !lines.Files("PendingFiles", journal.PendingFiles)))
    return std::nullopt;
  const std::size_t checked = lines.Consumed(bytes);
  const auto end = lines.After("End");
  if (!end || !lines.AtEnd() || *end != HexText(Fnv1a(bytes.substr(0, checked))))
    return std::nullopt;
  // Only what this program writes: a row that reads but would be written otherwise is damage.
  if (FormatJournal(journal) != bytes) return std::nullopt;
  return journal;
}

HistoryJournal::HistoryJournal(std::filesystem::path folder, FileSystem& fs)
    : folder_(folder.empty() ? std::filesystem::path(".") : std::move(folder)), fs_(fs) {}

std::optional<Journal> HistoryJournal::Read() {
  std::optional<std::string> bytes;
  std::optional<struct stat> found;
  try {
    bytes = ReadWholeFileUpTo(Path(), MaxHistoryBytes, fs_, &found);
  } catch (const EInOutError& error) {
    if (error.Code() == IoCode::FileNotFound) return std::nullopt;
    if (error.Code() != IoCode::ForeignLink) throw;
  }
  if (!found || !WrittenOnlyByBudgetUsers(*found, StatusOf(fs_, folder_ / BudgetFileName))) {
    SetAside();
    KeepNotice(fs_, folder_,
               std::string(JournalFileName) +
                   " could have been written by another user, so its rows were not added to " +
                   HistoryFileName + "; it was kept as " + UnreadJournalFileName);
    return std::nullopt;
  }
  if (bytes)
    if (auto journal = ParseJournal(*bytes)) return journal;
  // Damaged from outside (it is only ever renamed into place whole): kept for a person to
  // look at, never read as rows.
  SetAside();
  return std::nullopt;
}

void HistoryJournal::SetAside() {
  if (fs_.Rename(Path(), folder_ / UnreadJournalFileName) != 0)
    FailWithErrno(errno, JournalFileName);
}

void HistoryJournal::Write(const Journal& journal) { WriteBytes({FormatJournal(journal)}, {}); }

void HistoryJournal::WriteBytes(const std::vector<std::string_view>& pieces,
                                const std::function<std::string()>& last) {
  const std::filesystem::path temporary = folder_ / (std::string(JournalFileName) + ".tmp");
  // The lock keeps every other save out, so one name of its own is enough; a leftover of a
  // killed save goes first, so that the new file takes the budget's mode.
  fs_.Unlink(temporary);
  Descriptor file = OpenCreating(fs_, temporary, O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                                 CreationModeOf(fs_, folder_ / BudgetFileName));
  if (!file.IsOpen()) FailWithErrno(errno, JournalFileName);
  try {
    // The digest of megabytes of rows takes about as long as their write: it is worked out
    // meanwhile, on a thread of its own.
    std::size_t bytes = 0;
    for (const std::string_view piece : pieces) bytes += piece.size();
    std::future<std::string> lastAside;
    if (last && bytes >= LastAsideFrom) {
      try {
        lastAside = std::async(std::launch::async, last);
      } catch (const std::system_error&) {
        // No thread to be had: it is worked out after the write.
      }
    }
    for (const std::string_view piece : pieces) WriteAll(fs_, file.Get(), piece, JournalFileName);
    if (last)
      WriteAll(fs_, file.Get(), lastAside.valid() ? lastAside.get() : last(), JournalFileName);
    if (fs_.Fsync(file.Get()) != 0 || file.Close() != 0) FailWithErrno(errno, JournalFileName);
    if (fs_.Rename(temporary, Path()) != 0) FailWithErrno(errno, JournalFileName);
  } catch (...) {
    file.Close();
    fs_.Unlink(temporary);
    throw;
  }
  // The journal must be on disk before the budget it names replaces the old one.
  SyncFolder(fs_, folder_);
}

Journal HistoryJournal::Landed(const Journal& journal, bool budgetSaved) {
  Journal landed{std::nullopt, journal.HistorySize, journal.Landed,
                 {},           journal.SavedBudget, journal.ReplacedRows};
  std::optional<BudgetMark> onDisk;
  try {
    if (const auto budget = ReadWholeFileUpTo(folder_ / BudgetFileName, MaxBudgetFileBytes, fs_))
      onDisk = MarkOf(*budget);
  } catch (const EInOutError&) {
    // A budget that cannot be read is not the one any rows belong to.
  }
  if (journal.SavedBudget && onDisk != journal.SavedBudget)
    landed.ReplacedRows = landed.Landed.size();
  landed.LandedFiles = journal.LandedFiles;
  const bool pending = !journal.Pending.empty() || !journal.PendingFiles.empty();
  if (journal.Budget && pending && (budgetSaved || onDisk == journal.Budget)) {
    landed.Landed.insert(landed.Landed.end(), journal.Pending.begin(), journal.Pending.end());
    for (const auto& [name, bytes] : journal.PendingFiles) landed.LandedFiles[name] = bytes;
    if (!journal.Pending.empty()) landed.SavedBudget = journal.Budget;
  }
  return landed;
}

std::optional<EInOutError> HistoryJournal::Settle(bool budgetSaved) {
  const std::optional<Journal> journal = Read();
  if (!journal) return std::nullopt;
  Journal landed = Landed(*journal, budgetSaved);
  if (!landed.LandedFiles.empty()) {
    try {
      for (const auto& [name, bytes] : landed.LandedFiles) PutSideFile(fs_, folder_, name, bytes);
    } catch (const EInOutError& error) {
      // The files are kept as landed, as the rows are, for the next attempt.
      if (landed != *journal) Write(landed);
      return error;
    }
    SyncFolder(fs_, folder_);
    // In place now: what the journal still holds is the rows.
    landed.LandedFiles.clear();
  }
  const HistoryFile history(folder_, fs_);
  for (int attempt = 1;; ++attempt) {
    std::optional<std::uint64_t> moved;
    try {
      moved = history.AppendFrom(landed.Landed, landed.HistorySize);
    } catch (const EInOutError& error) {
      // The rows are kept as landed: their budget is on disk, whatever replaces it later.
      if (landed != *journal) Write(landed);
      return error;
    }
    if (!moved) break;
    if (attempt == AppendAttempts) return EInOutError::FromErrno(EAGAIN, HistoryFileName);
    // History.csv is not as the journal left it: the rows go after what it holds now, and
    // the journal must say so first, or a repeat after a crash would write them twice.
    landed.HistorySize = *moved;
    Write(landed);
  }
  if (fs_.Unlink(Path()) != 0 && errno != ENOENT) FailWithErrno(errno, JournalFileName);
  SyncFolder(fs_, folder_);
  if (landed.ReplacedRows > 0)
    KeepNotice(fs_, folder_,
               std::to_string(landed.ReplacedRows) +
                   (landed.ReplacedRows == 1 ? " history row of a budget that another program "
                                               "replaced was added to "
                                             : " history rows of a budget that another program "
                                               "replaced were added to ") +
                   HistoryFileName);
  return std::nullopt;
}

void HistoryJournal::Stage(const std::vector<HistoryRow>& rows, std::string_view budgetBytes,
                           const SideFileContents& files) {
  staged_.reset();
  // What an earlier save left goes to its place first where it can now; if it cannot, it
  // stays in the journal.
  Settle();
  const std::optional<Journal> earlier = Read();
  if (rows.empty() && files.empty() && (!earlier || !earlier->Budget)) return;
  if (!earlier) {
    // The usual save, after one that left nothing waiting: the rows are formatted once, for
    // the journal and for History.csv after the budget.
    Journal next;
    next.Budget = MarkOf(budgetBytes);
    next.HistorySize = HistoryFile(folder_, fs_).Size();
    next.PendingFiles = files;
    Staged staged{*next.Budget, next.HistorySize, rows.size(), FormatHistoryRows(rows), files};
    const JournalPieces pieces(next, {}, {staged.Count, staged.Lines});
    WriteBytes(pieces.Body(), [&pieces] { return pieces.EndLine(); });
    staged_ = std::move(staged);
    return;
  }
  Journal next;
  if (earlier) {
    // Where the earlier rows may already be in part: the rest follows there.
    next = Landed(*earlier, false);
  } else {
    next.HistorySize = HistoryFile(folder_, fs_).Size();
  }
  if (!rows.empty() || !files.empty()) {
    next.Budget = MarkOf(budgetBytes);
    next.Pending = rows;
    next.PendingFiles = files;
  }
  Write(next);
}

std::optional<EInOutError> HistoryJournal::SettleStaged(const std::vector<HistoryRow>& rows) {
  if (!staged_ || staged_->Count != rows.size()) return Settle(true);
  const Staged staged = *std::exchange(staged_, std::nullopt);
  // What Settle(true) makes of the journal just written: its rows and files landed with their
  // budget.
  Journal landed;
  landed.HistorySize = staged.HistorySize;
  if (!rows.empty()) landed.SavedBudget = staged.Budget;
  if (!staged.Files.empty()) {
    try {
      for (const auto& [name, bytes] : staged.Files) PutSideFile(fs_, folder_, name, bytes);
    } catch (const EInOutError& error) {
      // The files are kept as landed, as the rows are, for the next attempt.
      landed.LandedFiles = staged.Files;
      const JournalPieces pieces(landed, {staged.Count, staged.Lines}, {});
      WriteBytes(pieces.Body(), [&pieces] { return pieces.EndLine(); });
      return error;
    }
    SyncFolder(fs_, folder_);
  }
  std::optional<std::uint64_t> moved;
  try {
    moved = HistoryFile(folder_, fs_).AppendFrom(rows, staged.HistorySize, staged.Lines);
  } catch (const EInOutError& error) {
    // The rows are kept as landed: their budget is on disk, whatever replaces it later.
    const JournalPieces pieces(landed, {staged.Count, staged.Lines}, {});
    WriteBytes(pieces.Body(), [&pieces] { return pieces.EndLine(); });
    return error;
  }
  // Another program wrote to History.csv meanwhile: the journal on disk holds what to do.
  if (moved) return Settle(true);
  if (fs_.Unlink(Path()) != 0 && errno != ENOENT) FailWithErrno(errno, JournalFileName);
  SyncFolder(fs_, folder_);
  return std::nullopt;
}

std::optional<Journal> HistoryJournal::Peek() {
  std::optional<std::string> bytes;
  std::optional<struct stat> found;
  try {
    bytes = ReadWholeFileUpTo(Path(), MaxHistoryBytes, fs_, &found);
  } catch (const EInOutError&) {
    return std::nullopt;
  }
  if (!WrittenOnlyByBudgetUsers(*found, StatusOf(fs_, folder_ / BudgetFileName)))
    return std::nullopt;
  return bytes ? ParseJournal(*bytes) : std::nullopt;
}

std::vector<HistoryRow> HistoryJournal::Waiting() {
  const std::optional<Journal> journal = Peek();
  return journal ? Landed(*journal, false).Landed : std::vector<HistoryRow>{};
}

std::optional<std::string> HistoryJournal::SavedSideFile(std::string_view name) {
  if (const std::optional<Journal> journal = Peek()) {
    const SideFileContents files = Landed(*journal, false).LandedFiles;
    if (const auto found = files.find(name); found != files.end()) return found->second;
  }
  return ReadSideFile(fs_, folder_, name);
}

void HistoryJournal::Withdraw() {
  staged_.reset();
  std::optional<Journal> journal = Read();
  if (!journal || !journal->Budget) return;
  journal->Budget.reset();
  journal->Pending.clear();
  journal->PendingFiles.clear();
  Write(*journal);
}

std::optional<EInOutError> SaveBudgetWithHistory(BudgetFile& file, HistoryJournal& journal,
                                                 const CategoryTable& table,
                                                 const std::vector<HistoryRow>& rows,
                                                 const SideFileContents& files) {
  journal.Stage(rows, FormatBudget(table), files);
  try {
    file.WriteBudgetFile(table);
  } catch (const EInOutError&) {
    // The rows stay with the session; the journal must not hold them for a budget that may
    // equal the one on disk.
    try {
      journal.Withdraw();
    } catch (const EInOutError&) {
      // Then a start finds them: they count only if Budget.dta is their budget after all.
    }
    throw;
  }
  try {
    return journal.SettleStaged(rows);
  } catch (const EInOutError& error) {
    // The budget is saved: a journal that cannot be removed fails nothing of it.
    return error;
  }
}

}  // namespace storage
