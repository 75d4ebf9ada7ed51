// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping replaced files in Budget.backups: names stamped with the local time and numbered in
// the order they were made, hard links with a streamed copy where links are refused, and the
// removal of the plain copies that neither are among the newest nor stand for a recent day or
// month.
#include "storage/Backups.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "storage/Descriptor.h"
#include "storage/EInOutError.h"
#include "storage/FileSteps.h"
#include "storage/NewFiles.h"
#include "storage/WholeFile.h"

namespace storage {

namespace {

constexpr std::string_view Prefix = "Budget-";
constexpr std::size_t StampLength = 15;  // YYYYMMDD-HHMMSS
// Six digits keep the names of a folder's first million copies the same length, so that a
// listing sorted by name shows them in order.
constexpr std::size_t SequenceDigits = 6;
constexpr std::size_t MaxSequenceDigits = 18;
// Names another saver takes at the same moment move this one on; a folder full of them is
// not a folder this program wrote.
constexpr int NameAttempts = 1000;

// File systems without hard links (or this one refused: a link into another file system,
// a file of someone else's under protected links) say so with one of these.
bool LinksRefused(int errnum) {
  return errnum == EPERM || errnum == EXDEV || errnum == EOPNOTSUPP || errnum == ENOTSUP ||
         errnum == EMLINK || errnum == ENOSYS;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

// Each kind's ending; a longer ending that ends like a shorter one stands before it.
constexpr std::array<std::pair<std::string_view, BackupKind>, 6> Endings = {
    {{"-as-found.dta", BackupKind::AsFound},
     {".dta", BackupKind::Plain},
     {".bad", BackupKind::Bad},
     {"-dropped-changes.recovery", BackupKind::DroppedChanges},
     {"-changes-not-brought-back.recovery", BackupKind::NotBroughtBack},
     {"-changes-to-another-budget.recovery", BackupKind::ToOtherBudget}}};

std::string_view EndingOf(BackupKind kind) {
  return std::find_if(Endings.begin(), Endings.end(),
                      [&](const auto& e) { return e.second == kind; })
      ->first;
}

// The kinds whose file leaves its place for the backups folder.
bool Moves(BackupKind kind) { return kind != BackupKind::Plain && kind != BackupKind::AsFound; }

struct BackupName {
  std::string stamp;
  // 0 for the names written before copies were numbered: Budget-YYYYMMDD-HHMMSS[-N].
  std::uint64_t sequence = 0;
  std::uint64_t suffix = 1;  // the -N of those older names
  BackupKind kind = BackupKind::Plain;

  // The order the copies were made in: the older names first, by their time and suffix.
  auto Order() const { return std::tie(sequence, stamp, suffix); }
};

// What a copy's name says: Budget-YYYYMMDD-HHMMSS, then -NNNNNN (six digits or more) or an
// older -N (up to five), then the ending of its kind.
std::optional<BackupName> ParseBackupName(std::string_view name) {
  if (!name.starts_with(Prefix)) return std::nullopt;
  name.remove_prefix(Prefix.size());
  BackupName parsed;
  const auto ending = std::find_if(Endings.begin(), Endings.end(),
                                   [&](const auto& e) { return name.ends_with(e.first); });
  if (ending == Endings.end()) return std::nullopt;
  name.remove_suffix(ending->first.size());
  parsed.kind = ending->second;
  if (name.size() < StampLength) return std::nullopt;
  const std::string_view stamp = name.substr(0, StampLength);
  if (!AllDigits(stamp.substr(0, 8)) || stamp[8] != '-' || !AllDigits(stamp.substr(9)))
    return std::nullopt;
  parsed.stamp = stamp;
  std::string_view rest = name.substr(StampLength);
  if (rest.empty()) return parsed;
  if (rest.front() != '-') return std::nullopt;
  rest.remove_prefix(1);
  if (!AllDigits(rest) || rest.size() > MaxSequenceDigits) return std::nullopt;
  std::uint64_t number = 0;
  std::from_chars(rest.data(), rest.data() + rest.size(), number);
  (rest.size() >= SequenceDigits ? parsed.sequence : parsed.suffix) = number;
  return parsed;
}

std::string SequenceText(std::uint64_t sequence) {
  std::string digits = std::to_string(sequence);
  if (digits.size() < SequenceDigits) digits.insert(0, SequenceDigits - digits.size(), '0');
  return digits;
}

// The names in folder. Throws EInOutError when the folder cannot be listed: a number picked
// blind could sort the new copy among the oldest.
std::vector<std::string> ListCopies(FileSystem& fs, const std::filesystem::path& folder) {
  std::vector<std::string> names;
  if (fs.ListFolder(folder, names) != 0) FailWithErrno(errno, folder);
  return names;
}

// One above the highest sequence number among names, of any kind.
std::uint64_t NextSequence(const std::vector<std::string>& names) {
  std::uint64_t highest = 0;
  for (const std::string& name : names)
    if (const auto parsed = ParseBackupName(name)) highest = std::max(highest, parsed->sequence);
  return highest + 1;
}

// Streams file into a new file to, in pieces, so that no size of file costs memory. False
// when to already exists; throws EInOutError with no part of to left.
bool CopyFile(FileSystem& fs, const std::filesystem::path& file, const std::filesystem::path& to) {
  const Descriptor in(fs, file, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (!in.IsOpen()) FailWithErrno(errno, file);
  struct stat status {};
  if (fs.Fstat(in.Get(), status) != 0) FailWithErrno(errno, file);
  RequireRegularFile(status, file.filename().string());
  Descriptor out(fs, to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (!out.IsOpen()) {
    if (errno == EEXIST) return false;
    FailWithErrno(errno, to);
  }
  try {
    std::array<char, 65536> buffer;
    for (;;) {
      const ssize_t got = fs.Read(in.Get(), buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) FailWithErrno(errno, file);
      if (got == 0) break;
      WriteAll(fs, out.Get(), {buffer.data(), static_cast<std::size_t>(got)}, to);
    }
    // The copy is the file it copies, to whoever may read that one.
    if (TakeCreationMode(fs, out.Get(), {status.st_mode & 0666, status.st_gid}, false) != 0)
      FailWithErrno(errno, to);
    if (fs.Fsync(out.Get()) != 0) FailWithErrno(errno, to);
    if (out.Close() != 0) FailWithErrno(errno, to);
  } catch (...) {
    fs.Unlink(to);
    throw;
  }
  return true;
}

}  // namespace

std::filesystem::path BackupsFolderOf(FileSystem& fs, const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path() / BackupsFolderName;
  // Looked at before anything is made: at every save but the first it is there. Not
  // followed: a link would send the copies, and the removal of old ones, elsewhere.
  struct stat status {};
  if (fs.Lstat(folder, status) != 0) {
    if (errno != ENOENT) FailWithErrno(errno, folder);
    if (MakeFolderLike(fs, folder, CreationModeOf(fs, file))) return folder;
    // Made by another save in the moment between.
    if (fs.Lstat(folder, status) != 0) FailWithErrno(errno, folder);
  }
  if (!S_ISDIR(status.st_mode))
    throw EInOutError::OfErrno(ENOTDIR,
                               std::string(BackupsFolderName) + ": " + NotThisBudgetsFolder);
  return folder;
}

KeptCopy KeepInBackups(FileSystem& fs, Clock& clock, const std::filesystem::path& file,
                       BackupKind kind) {
  const std::filesystem::path folder = BackupsFolderOf(fs, file);
  const std::string stem = std::string(Prefix) + LocalTimeStamp(clock.Now()) + "-";
  const std::string_view ending = EndingOf(kind);
  // Past every number already taken, never into a gap that the retention left.
  KeptCopy kept{{}, ListCopies(fs, folder)};
  std::uint64_t sequence = NextSequence(kept.folderNames);
  for (int attempt = 0; attempt < NameAttempts; ++attempt, ++sequence) {
    kept.name = stem + SequenceText(sequence) + std::string(ending);
    const std::filesystem::path to = folder / kept.name;
    if (fs.Link(file, to) == 0) {
      if (Moves(kind) && fs.Unlink(file) != 0) FailWithErrno(errno, file);
      SyncFolder(fs, folder);
      kept.folderNames.push_back(kept.name);
      return kept;
    }
    if (errno == EEXIST) continue;
    if (!LinksRefused(errno)) FailWithErrno(errno, folder);
    if (Moves(kind)) {
      struct stat status {};
      if (fs.Lstat(to, status) == 0) continue;
      if (errno != ENOENT) FailWithErrno(errno, folder);
      if (fs.Rename(file, to) != 0) FailWithErrno(errno, file);
    } else if (!CopyFile(fs, file, to)) {
      continue;
    }
    SyncFolder(fs, folder);
    kept.folderNames.push_back(kept.name);
    return kept;
  }
  FailWithErrno(EEXIST, folder);
}

std::optional<std::string> NewestBackupOf(FileSystem& fs, const std::filesystem::path& file,
                                          BackupKind kind) {
  const std::filesystem::path folder = file.parent_path() / BackupsFolderName;
  struct stat status {};
  if (fs.Lstat(folder, status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
  std::optional<std::pair<BackupName, std::string>> newest;
  for (std::string& name : ListCopies(fs, folder))
    if (auto parsed = ParseBackupName(name); parsed && parsed->kind == kind)
      if (!newest || newest->first.Order() < parsed->Order())
        newest.emplace(std::move(*parsed), std::move(name));
  if (!newest) return std::nullopt;
  return newest->second;
}

void LinkOrCopy(FileSystem& fs, const std::filesystem::path& file,
                const std::filesystem::path& to) {
  if (fs.Link(file, to) == 0) return;
  if (!LinksRefused(errno)) FailWithErrno(errno, to);
  if (!CopyFile(fs, file, to)) FailWithErrno(EEXIST, to);
}

void RemoveOldBackups(FileSystem& fs, const std::filesystem::path& folder, const KeptCopy& kept) {
  std::vector<std::pair<BackupName, std::string>> plain;
  for (const std::string& name : kept.folderNames)
    if (auto parsed = ParseBackupName(name); parsed && parsed->kind == BackupKind::Plain)
      plain.emplace_back(std::move(*parsed), name);
  if (plain.size() <= KeptPlainBackups) return;
  // Newest first, by the order the copies were made in.
  std::sort(plain.begin(), plain.end(),
            [](const auto& a, const auto& b) { return a.first.Order() > b.first.Order(); });
  std::vector<bool> keep(plain.size(), false);
  for (std::size_t i = 0; i < KeptPlainBackups; ++i) keep[i] = true;
  // The newest copy of each of the latest days and months that the names show. The dates
  // are those the names hold, never the clock's: a clock set wrong only shifts which dates
  // count as the latest, and never empties them.
  const auto keepNewestOfLatest = [&](std::size_t dateLength, std::size_t periods) {
    std::map<std::string_view, std::size_t, std::greater<>> newestOf;
    for (std::size_t i = 0; i < plain.size(); ++i)
      newestOf.try_emplace(std::string_view(plain[i].first.stamp).substr(0, dateLength), i);
    for (auto period = newestOf.begin(); period != newestOf.end() && periods > 0;
         ++period, --periods)
      keep[period->second] = true;
  };
  keepNewestOfLatest(8, KeptDailyBackups);    // YYYYMMDD
  keepNewestOfLatest(6, KeptMonthlyBackups);  // YYYYMM
  for (std::size_t i = 0; i < plain.size(); ++i)
    if (!keep[i] && plain[i].second != kept.name) fs.Unlink(folder / plain[i].second);
}

}  // namespace storage
