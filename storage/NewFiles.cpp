// SPDX-License-Identifier: GPL-3.0-or-later
// Creating files and folders beside the budget with the budget's mode and group.
#include "storage/NewFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "storage/FileSteps.h"
#include "storage/FolderFiles.h"

namespace storage {

namespace {

// A file that exists between the two opens was made by someone else, and is opened as it is;
// a name that keeps failing both ways is a dangling link.
constexpr int CreateAttempts = 3;

mode_t FolderModeOf(mode_t fileMode) { return fileMode | ((fileMode & 0444) >> 2); }

}  // namespace

CreationMode CreationModeOf(FileSystem& fs, const std::filesystem::path& budget) {
  const std::optional<struct stat> status = StatusOf(fs, budget);
  if (!status || !S_ISREG(status->st_mode)) return {};
  return {status->st_mode & 0666, status->st_gid};
}

bool IsUnsupportedChange(int errnum) {
  return errnum == ENOSYS || errnum == ENOTSUP || errnum == EOPNOTSUPP || errnum == EPERM;
}

int TakeCreationMode(FileSystem& fs, int fd, const CreationMode& like, bool folder) {
  struct stat now {};
  if (fs.Fstat(fd, now) != 0) return -1;
  // The group first: changing it may clear the set-ID bits. Only a member of the group may
  // give a file to it; others keep the group the system chose.
  if (like.group && now.st_gid != *like.group && fs.Fchown(fd, -1, *like.group) != 0 &&
      !IsUnsupportedChange(errno))
    return -1;
  if (!like.mode) return 0;
  const mode_t mode = folder ? FolderModeOf(*like.mode) | (now.st_mode & S_ISGID) : *like.mode;
  if (fs.Fchmod(fd, mode) != 0 && !IsUnsupportedChange(errno)) return -1;
  return 0;
}

Descriptor OpenCreating(FileSystem& fs, const std::filesystem::path& path, int flags,
                        const CreationMode& like) {
  for (int attempt = 0;; ++attempt) {
    Descriptor existing(fs, path, flags);
    if (existing.IsOpen() || errno != ENOENT || attempt == CreateAttempts) return existing;
    // Private until it has its mode, so that no one opens it wider in between.
    Descriptor created(fs, path, flags | O_CREAT | O_EXCL, like.mode ? S_IRUSR | S_IWUSR : 0666);
    if (!created.IsOpen()) {
      if (errno == EEXIST) continue;
      return created;
    }
    if (TakeCreationMode(fs, created.Get(), like, false) != 0) {
      const int errnum = errno;
      created.Close();
      fs.Unlink(path);
      errno = errnum;
      return Descriptor(fs, -1);
    }
    return created;
  }
}

bool MakeFolderLike(FileSystem& fs, const std::filesystem::path& path, const CreationMode& like) {
  if (fs.MakeFolder(path, like.mode ? S_IRWXU : 0777) != 0) {
    if (errno == EEXIST) return false;
    FailWithErrno(errno, path);
  }
  Descriptor folder(fs, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (!folder.IsOpen() || TakeCreationMode(fs, folder.Get(), like, true) != 0)
    FailWithErrno(errno, path);
  return true;
}

}  // namespace storage
