// SPDX-License-Identifier: GPL-3.0-or-later
// Following a link of the data folder only where the user owns it and the file it names, and
// opening the file found without following anything more.
#include "storage/FolderFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "storage/EInOutError.h"
#include "storage/FileSteps.h"
#include "storage/WholeFile.h"

namespace storage {

namespace {

// Links a path may pass through before it counts as a loop, as the kernel counts them.
constexpr int MaxLinks = 40;
// A name replaced between the look and the open is looked at again; one replaced at every try
// is not a file this program can rely on.
constexpr int OpenAttempts = 3;

[[noreturn]] void RefuseLink(const std::filesystem::path& named) {
  const std::string name = named.filename().string();
  throw EInOutError(IoCode::ForeignLink, name + ": " + ForeignLinkWords);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The target of the link at path, read between two looks that must find the same link of the
// user's: one swapped in and out again in between changes its change time.
std::filesystem::path OwnLinkTarget(FileSystem& fs, const std::filesystem::path& path,
                                    const struct stat& looked, const std::filesystem::path& named) {
  if (looked.st_uid != ::geteuid()) RefuseLink(named);
  std::string target;
  if (fs.ReadLink(path, target) != 0) FailWithErrno(errno, named);
  struct stat again {};
  if (fs.Lstat(path, again) != 0) FailWithErrno(errno, named);
  if (!SameFile(looked, again) || again.st_uid != looked.st_uid ||
      again.st_ctim.tv_sec != looked.st_ctim.tv_sec ||
      again.st_ctim.tv_nsec != looked.st_ctim.tv_nsec)
    RefuseLink(named);
  const std::filesystem::path next(target);
  return next.is_absolute() ? next : path.parent_path() / next;
}

}  // namespace

FolderEntry FollowOwnLinks(FileSystem& fs, const std::filesystem::path& path) {
  FolderEntry entry{path, std::nullopt, false};
  for (int followed = 0; followed <= MaxLinks; ++followed) {
    struct stat status {};
    if (fs.Lstat(entry.path, status) != 0) {
      if (errno == ENOENT) return entry;
      FailWithErrno(errno, path);
    }
    if (!S_ISLNK(status.st_mode)) {
      // A link of the user's own may still name another's file, to be replaced by a budget.
      if (entry.linked && status.st_uid != ::geteuid()) RefuseLink(path);
      entry.status = status;
      return entry;
    }
    entry.path = OwnLinkTarget(fs, entry.path, status, path);
    entry.linked = true;
  }
  FailWithErrno(ELOOP, path);
}

std::optional<struct stat> StatusOf(FileSystem& fs, const std::filesystem::path& path) {
  try {
    return FollowOwnLinks(fs, path).status;
  } catch (const EInOutError&) {
    return std::nullopt;
  }
}

Descriptor OpenFolderFile(FileSystem& fs, const std::filesystem::path& path, int flags,
                          const CreationMode* like, std::optional<struct stat>* found) {
  const std::string name = path.filename().string();
  // O_NONBLOCK: a FIFO put there after the look opens at once, and is refused below.
  const int openFlags = flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
    const FolderEntry entry = FollowOwnLinks(fs, path);
    if (found) *found = entry.status;
    Descriptor file(fs, -1);
    if (!entry.status) {
      if (!like || entry.linked) throw EInOutError::FromErrno(ENOENT, name);
      file = OpenCreating(fs, entry.path, openFlags, *like);
    } else {
      RequireRegularFile(*entry.status, name);
      file = Descriptor(fs, entry.path, openFlags);
    }
    // A link put in its place after the look: looked at again.
    if (!file.IsOpen() && errno == ELOOP) continue;
    if (!file.IsOpen()) throw EInOutError::FromErrno(errno, name);
    struct stat opened {};
    if (fs.Fstat(file.Get(), opened) != 0) throw EInOutError::FromErrno(errno, name);
    if (found) *found = opened;
    RequireRegularFile(opened, name);
    if (entry.status && !SameFile(opened, *entry.status)) continue;
    if (entry.linked && opened.st_uid != ::geteuid()) RefuseLink(path);
    return file;
  }
  throw EInOutError::FromErrno(EAGAIN, name);
}

bool WrittenOnlyByBudgetUsers(const struct stat& file, const std::optional<struct stat>& budget) {
  const uid_t owner = budget ? budget->st_uid : ::geteuid();
  if (file.st_uid != owner || (file.st_mode & S_IWOTH) != 0) return false;
  return (file.st_mode & S_IWGRP) == 0 || (budget && file.st_gid == budget->st_gid);
}

}  // namespace storage
