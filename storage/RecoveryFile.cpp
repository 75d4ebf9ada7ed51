// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery file's records, its reader that stops at the first damage, and its writer:
// one write and one sync a change, so that the cost of a change does not grow with the
// session. The writer keeps room after the records, zeros written and synced beforehand: a
// record written into it changes neither the file's size nor its blocks, so that its sync is a
// flush of the disk alone, without a commit of the file system's journal.
#include "storage/RecoveryFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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
#include "storage/ImportFiles.h"
#include "storage/NewFiles.h"
#include "storage/WholeFile.h"

namespace storage {

using namespace ledger;

namespace {

constexpr std::string_view RecordMark = "@R ";
constexpr std::string_view LineEnd = "\r\n";
constexpr const char* TakeOverName = "Budget.recovery.new";
// The room made when a record does not fit: for this many more of its size, in whole pages.
constexpr std::uint64_t RecordsOfRoom = 16;
constexpr std::uint64_t PageBytes = 4096;

// The size of the file once bytes are written at end with room after them.
std::uint64_t RoomFor(std::uint64_t end, std::size_t bytes) {
  const std::uint64_t wanted = end + bytes * (RecordsOfRoom + 1);
  return (wanted + PageBytes - 1) / PageBytes * PageBytes;
}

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

  // How many records begin in what is left: at least one when anything is left at all but
  // the zeros of room not yet written.
  std::uint64_t StartsLeft() const {
    if (rest_.find_first_not_of('\0') == std::string_view::npos) return 0;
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

  // The next length bytes, which may hold line ends of their own.
  std::optional<std::string_view> Take(std::uint64_t length) {
    if (length > rest_.size()) return std::nullopt;
    const std::string_view bytes = rest_.substr(0, static_cast<std::size_t>(length));
    rest_.remove_prefix(bytes.size());
    return bytes;
  }

  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// The words of a line, split at each blank.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t blank; (blank = line.find(' ')) != std::string_view::npos;
       line.remove_prefix(blank + 1))
    words.push_back(line.substr(0, blank));
  words.push_back(line);
  return words;
}

std::string Line(std::string_view text) { return std::string(text) + std::string(LineEnd); }

// "<head> <length>" and the bytes after it.
std::string Sized(std::string_view head, std::string_view bytes) {
  return Line(std::string(head) + " " + std::to_string(bytes.size())) + std::string(bytes);
}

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

// A change as read: a record of the files written before notes and side files were kept
// says how many changes it stands for rather than how many are in effect after it.
struct ReadChange {
  SessionChange change;
  std::optional<std::uint64_t> stands;
};

bool ReadNotes(Lines& lines, SessionChange& change) {
  const auto count = lines.NumberAfter<std::uint64_t>("notes");
  if (!count) return false;
  for (std::uint64_t k = 0; k < *count; ++k) {
    const auto line = lines.Next();
    if (!line) return false;
    const std::vector<std::string_view> words = Words(*line);
    if (words.size() < 3 || words[0] != "note") return false;
    const auto first = ParsedNumber<std::size_t>(words[1]);
    if (!first) return false;
    if (words.size() == 3 && words[2] == "off") {
      change.notesTakenOff.push_back(*first);
      continue;
    }
    if (words.size() != 5) return false;
    const auto rows = ParsedNumber<std::size_t>(words[2]);
    const auto dateLength = ParsedNumber<std::uint64_t>(words[3]);
    const auto noteLength = ParsedNumber<std::uint64_t>(words[4]);
    if (!rows || *rows == 0 || !dateLength || !noteLength) return false;
    const auto date = lines.Take(*dateLength);
    const auto note = date ? lines.Take(*noteLength) : std::nullopt;
    if (!note) return false;
    change.notesSet.push_back({*first, *rows, std::string(*date), std::string(*note)});
  }
  return true;
}

bool ReadSideFiles(Lines& lines, SideFilesChange& side) {
  const auto count = lines.NumberAfter<std::uint64_t>("side");
  if (!count) return false;
  const std::size_t linesBound = SideFileNamed(ImportedLinesFileName)->maxBytes;
  for (std::uint64_t k = 0; k < *count; ++k) {
    const auto line = lines.Next();
    if (!line) return false;
    const std::vector<std::string_view> words = Words(*line);
    if (words.size() == 2 && (words[0] == "joined" || words[0] == "left")) {
      const auto length = ParsedNumber<std::uint64_t>(words[1]);
      const auto bytes = length && *length <= linesBound ? lines.Take(*length) : std::nullopt;
      if (!bytes) return false;
      (words[0] == "joined" ? side.joined : side.left).merge(ParseImportedLines(*bytes));
      continue;
    }
    if (words.size() != 3 || words[0] != "file") return false;
    const std::optional<SideFile> file = SideFileNamed(words[1]);
    if (!file) return false;
    if (words[2] == "saved") {
      side.asSaved.emplace_back(words[1]);
      continue;
    }
    // Import.lines goes by its lines only.
    const auto length = ParsedNumber<std::uint64_t>(words[2]);
    if (file->name == ImportedLinesFileName || !length || *length > file->maxBytes) return false;
    const auto bytes = lines.Take(*length);
    if (!bytes) return false;
    side.whole.emplace(std::string(words[1]), std::string(*bytes));
  }
  return true;
}

std::optional<ReadChange> ParseChange(std::string_view text, std::uint64_t number) {
  Lines lines(text);
  ReadChange read;
  SessionChange& change = read.change;
  if (lines.NumberAfter<std::uint64_t>("change") != number) return std::nullopt;
  const auto time = lines.NumberAfter<std::int64_t>("time");
  if (!time) return std::nullopt;
  change.time = *time;
  const auto count = lines.Next();
  if (!count) return std::nullopt;
  const std::vector<std::string_view> words = Words(*count);
  const auto value = words.size() == 2 ? ParsedNumber<std::uint64_t>(words[1]) : std::nullopt;
  if (!value) return std::nullopt;
  if (words[0] == "stands")
    read.stands = *value;
  else if (words[0] == "effect")
    change.inEffect = *value;
  else
    return std::nullopt;
  const auto back = lines.NumberAfter<std::uint64_t>("back");
  const auto rows = lines.NumberAfter<std::uint64_t>("rows");
  if (!back || !rows) return std::nullopt;
  change.rowsTakenBack = *back;
  for (std::uint64_t k = 0; k < *rows; ++k) {
    const auto line = lines.Next();
    if (!line) return std::nullopt;
    auto row = ParseHistoryLine(*line);
    if (!row) return std::nullopt;
    change.rowsAdded.push_back(std::move(*row));
  }
  if (!read.stands && (!ReadNotes(lines, change) || !ReadSideFiles(lines, change.sideFiles)))
    return std::nullopt;
  try {
    change.table = ParseBudget(lines.Rest());
  } catch (const EInOutError&) {
    return std::nullopt;
  }
  return read;
}

// The session's notes and rows after change's notes.
void TakeNotes(RecoveredSession& session, const SessionChange& change) {
  if (change.notesSet.empty() && change.notesTakenOff.empty()) return;
  const std::vector<EntryNote> before = session.notes;
  std::vector<EntryNote>& notes = session.notes;
  const auto at = [&notes](std::size_t first) {
    return std::find_if(notes.begin(), notes.end(),
                        [first](const EntryNote& note) { return note.First == first; });
  };
  for (const std::size_t first : change.notesTakenOff)
    if (const auto note = at(first); note != notes.end()) notes.erase(note);
  for (const EntryNote& set : change.notesSet) {
    if (const auto note = at(set.First); note != notes.end())
      *note = set;
    else
      notes.push_back(set);
  }
  ApplyNotes(before, notes, session.rows);
}

// The session's side files after change's.
void TakeSideFiles(RecoveredSession& session, SideFilesChange change) {
  for (const std::string& name : change.asSaved) {
    session.files.erase(name);
    if (name == ImportedLinesFileName) session.joined.clear(), session.left.clear();
  }
  for (auto& [name, bytes] : change.whole) session.files[name] = std::move(bytes);
  for (const std::string& identity : change.joined)
    if (session.left.erase(identity) == 0) session.joined.insert(identity);
  for (const std::string& identity : change.left)
    if (session.joined.erase(identity) == 0) session.left.insert(identity);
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
  std::string text = Line("change " + std::to_string(number));
  text += Line("time " + std::to_string(change.time));
  text += Line("effect " + std::to_string(change.inEffect));
  text += Line("back " + std::to_string(change.rowsTakenBack));
  text += Line("rows " + std::to_string(change.rowsAdded.size()));
  text += FormatHistoryRows(change.rowsAdded);
  text += Line("notes " + std::to_string(change.notesTakenOff.size() + change.notesSet.size()));
  for (const std::size_t first : change.notesTakenOff)
    text += Line("note " + std::to_string(first) + " off");
  for (const EntryNote& note : change.notesSet)
    text += Line("note " + std::to_string(note.First) + " " + std::to_string(note.Count) + " " +
                 std::to_string(note.Date.size()) + " " + std::to_string(note.Note.size())) +
            note.Date + note.Note;
  const SideFilesChange& side = change.sideFiles;
  text += Line("side " + std::to_string(side.asSaved.size() + side.whole.size() +
                                        !side.joined.empty() + !side.left.empty()));
  for (const std::string& name : side.asSaved) text += Line("file " + name + " saved");
  for (const auto& [name, bytes] : side.whole) text += Sized("file " + name, bytes);
  if (!side.joined.empty()) text += Sized("joined", FormatImportedLines(side.joined));
  if (!side.left.empty()) text += Sized("left", FormatImportedLines(side.left));
  text += FormatBudget(change.table);
  return Record(text);
}

SessionChange WholeSessionChange(const RecoveredSession& session) {
  SessionChange whole;
  whole.time = session.lastChange;
  whole.inEffect = session.changes;
  whole.rowsAdded = session.rows;
  whole.notesSet = session.notes;
  whole.sideFiles.whole = session.files;
  whole.sideFiles.joined = session.joined;
  whole.sideFiles.left = session.left;
  whole.table = session.table;
  return whole;
}

std::optional<RecoveredSession> ParseRecovery(std::string_view bytes) {
  Records records(bytes);
  const auto start = records.Next();
  if (!start) return std::nullopt;
  const auto budget = ParseStart(*start);
  if (!budget) return std::nullopt;
  RecoveredSession session;
  session.budget = *budget;
  for (std::uint64_t number = 1;; ++number) {
    const auto text = records.Next();
    if (!text) break;
    auto read = ParseChange(*text, number);
    if (!read || read->stands == 0u || read->change.rowsTakenBack > session.rows.size() ||
        (read->stands && session.changes + *read->stands < session.changes)) {
      // A whole record that does not read is damage too: it and what follows count as lost.
      session.lost = 1;
      break;
    }
    SessionChange& change = read->change;
    session.rows.resize(session.rows.size() - change.rowsTakenBack);
    session.rows.insert(session.rows.end(), std::make_move_iterator(change.rowsAdded.begin()),
                        std::make_move_iterator(change.rowsAdded.end()));
    TakeNotes(session, change);
    TakeSideFiles(session, std::move(change.sideFiles));
    session.table = std::move(change.table);
    session.changes = read->stands ? session.changes + *read->stands : change.inEffect;
    session.lastChange = change.time;
    ++session.records;
  }
  session.lost += records.StartsLeft();
  if (session.records == 0) session.table = {};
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
  if (end_ + bytes.size() <= room_) {
    WriteAllAt(fs_, fd_.Get(), bytes, end_, Path());
  } else {
    // The record and the room after it in one write; the new size is synced with them.
    const std::uint64_t room = RoomFor(end_, bytes.size());
    std::string grown(bytes);
    grown.resize(static_cast<std::size_t>(room - end_), '\0');
    WriteAllAt(fs_, fd_.Get(), grown, end_, Path());
    room_ = room;
  }
  if (fs_.SyncData(fd_.Get()) != 0) FailWithErrno(errno, Path());
  end_ += bytes.size();
}

void RecoveryFile::Append(const std::optional<BudgetMark>& budget, const SessionChange& change) {
  if (failure_) throw *failure_;
  try {
    std::string bytes;
    if (!fd_.IsOpen()) {
      // Never opens a file already there: only this session's own is appended to.
      Descriptor created(fs_, Path(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         S_IRUSR | S_IWUSR);
      if (!created.IsOpen()) FailWithErrno(errno, Path());
      ours_ = true;
      if (TakeCreationMode(fs_, created.Get(), CreationModeOf(fs_, folder_ / BudgetFileName),
                           false) != 0)
        FailWithErrno(errno, Path());
      fd_ = std::move(created);
      end_ = room_ = 0;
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
  std::uint64_t end = 0, room = 0;
  fs_.Unlink(next);  // a leftover of a start killed while taking over
  Descriptor out(fs_, next, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 S_IRUSR | S_IWUSR);
  if (!out.IsOpen()) FailWithErrno(errno, next);
  try {
    if (TakeCreationMode(fs_, out.Get(), CreationModeOf(fs_, folder_ / BudgetFileName), false) != 0)
      FailWithErrno(errno, next);
    const std::string bytes =
        FormatRecoveryStart(session.budget) + FormatSessionChange(1, WholeSessionChange(session));
    std::string withRoom = bytes;
    withRoom.resize(static_cast<std::size_t>(RoomFor(0, bytes.size())), '\0');
    WriteAllAt(fs_, out.Get(), withRoom, 0, next);
    if (fs_.SyncData(out.Get()) != 0) FailWithErrno(errno, next);
    end = bytes.size();
    room = withRoom.size();
    if (fs_.Rename(next, Path()) != 0) FailWithErrno(errno, Path());
  } catch (...) {
    fs_.Unlink(next);
    throw;
  }
  SyncFolder(fs_, folder_);
  fd_ = std::move(out);
  end_ = end;
  room_ = room;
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
