// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping replaced files in Budget.backups: names stamped with the local time, hard links
// with a streamed copy where links are refused, and the removal of the oldest plain copies.
#include "storage/Backups.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <optional>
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
constexpr long MaxSuffix = 100000;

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

struct BackupName {
  std::string stamp;
  long suffix = 1;
  BackupKind kind = BackupKind::Plain;
};

// What a copy's name says: Budget-YYYYMMDD-HHMMSS[-N] followed by the ending of its kind.
std::optional<BackupName> ParseBackupName(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, BackupKind>, 3> endings = {
      {{"-as-found.dta", BackupKind::AsFound},
       {".dta", BackupKind::Plain},
       {".bad", BackupKind::Bad}}};
  if (!name.starts_with(Prefix)) return std::nullopt;
  name.remove_prefix(Prefix.size());
  BackupName parsed;
  const auto ending = std::find_if(endings.begin(), endings.end(),
                                   [&](const auto& e) { return name.ends_with(e.first); });
  if (ending == endings.end()) return std::nullopt;
  name.remove_suffix(ending->first.size());
  parsed.kind = ending->second;
  if (name.size() < StampLength) return std::nullopt;
  const std::string_view stamp = name.substr(0, StampLength);
  if (!AllDigits(stamp.substr(0, 8)) || stamp[8] != '-' || !AllDigits(stamp.substr(9)))
    return std::nullopt;
  parsed.stamp = stamp;
  const std::string_view rest = name.substr(StampLength);
  if (!rest.empty()) {
    if (rest.front() != '-' || !AllDigits(rest.substr(1)) || rest.size() > 10) return std::nullopt;
    parsed.suffix = std::stol(std::string(rest.substr(1)));
  }
  return parsed;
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

// The first suffix above those of every copy in folder stamped stamp, of any kind; 1 when
// there is none. A folder that cannot be listed leaves the names to the exclusive links.
long NextSuffix(FileSystem& fs, const std::filesystem::path& folder, const std::string& stamp) {
  std::vector<std::string> names;
  if (fs.ListFolder(folder, names) != 0) return 1;
  long next = 1;
  for (const std::string& name : names)
    if (const auto parsed = ParseBackupName(name); parsed && parsed->stamp == stamp)
      next = std::max(next, parsed->suffix + 1);
  return next;
}

}  // namespace

std::filesystem::path BackupsFolderOf(FileSystem& fs, const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path() / BackupsFolderName;
  if (MakeFolderLike(fs, folder, CreationModeOf(fs, file))) return folder;
  struct stat status {};
  if (fs.Stat(folder, status) != 0) FailWithErrno(errno, folder);
  // "Invalid filename" would not say that a file stands where the folder is due.
  if (!S_ISDIR(status.st_mode)) throw EInOutError::InWords(ENOTDIR, folder.filename().string());
  return folder;
}

void KeepInBackups(FileSystem& fs, const std::filesystem::path& file, BackupKind kind) {
  const std::filesystem::path folder = BackupsFolderOf(fs, file);
  const std::string stamp = LocalTimeStamp();
  const std::string stem = std::string(Prefix) + stamp;
  const char* ending = kind == BackupKind::AsFound ? "-as-found.dta"
                       : kind == BackupKind::Bad   ? ".bad"
                                                   : ".dta";
  // Past every suffix already taken in this second, never into a gap that the retention
  // left: a gap would sort the newest copy among the oldest and have it removed next.
  for (long n = NextSuffix(fs, folder, stamp); n <= MaxSuffix; ++n) {
    // Appended piece by piece: GCC 12 misreads "-" + std::to_string(n) at -O3.
    std::string name = stem;
    if (n > 1) name.append("-").append(std::to_string(n));
    const std::filesystem::path to = folder / name.append(ending);
    if (fs.Link(file, to) == 0) {
      if (kind == BackupKind::Bad && fs.Unlink(file) != 0) FailWithErrno(errno, file);
      SyncFolder(fs, folder);
      return;
    }
    if (errno == EEXIST) continue;
    if (!LinksRefused(errno)) FailWithErrno(errno, folder);
    if (kind == BackupKind::Bad) {
      struct stat status {};
      if (fs.Lstat(to, status) == 0) continue;
      if (errno != ENOENT) FailWithErrno(errno, folder);
      if (fs.Rename(file, to) != 0) FailWithErrno(errno, file);
    } else if (!CopyFile(fs, file, to)) {
      continue;
    }
    SyncFolder(fs, folder);
    return;
  }
  FailWithErrno(EEXIST, folder);
}

void LinkOrCopy(FileSystem& fs, const std::filesystem::path& file,
                const std::filesystem::path& to) {
  if (fs.Link(file, to) == 0) return;
  if (!LinksRefused(errno)) FailWithErrno(errno, to);
  if (!CopyFile(fs, file, to)) FailWithErrno(EEXIST, to);
}

void RemoveOldBackups(FileSystem& fs, const std::filesystem::path& folder) {
  std::vector<std::string> names;
  if (fs.ListFolder(folder, names) != 0) return;
  std::vector<std::pair<std::pair<std::string, long>, std::string>> plain;
  for (std::string& name : names)
    if (auto parsed = ParseBackupName(name); parsed && parsed->kind == BackupKind::Plain)
      plain.push_back({{std::move(parsed->stamp), parsed->suffix}, std::move(name)});
  if (plain.size() <= KeptPlainBackups) return;
  std::sort(plain.begin(), plain.end());
  for (std::size_t i = 0; i + KeptPlainBackups < plain.size(); ++i)
    fs.Unlink(folder / plain[i].second);
}

}  // namespace storage
