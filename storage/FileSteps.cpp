// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a whole buffer, syncing a folder and the time stamp of the copies.
#include "storage/FileSteps.h"

#include <fcntl.h>

#include <cerrno>

#include "storage/BudgetFile.h"
#include "storage/Clock.h"
#include "storage/Descriptor.h"

namespace storage {

EInOutError ErrorAbout(int errnum, const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  EInOutError error = EInOutError::FromErrno(errnum, name);
  const std::string message = error.what();
  if (name == BudgetFileName || message.starts_with(name + ": ")) return error;
  return EInOutError(error.Code(), name + ": " + message, errnum);
}

void FailWithErrno(int errnum, const std::filesystem::path& file) {
  throw ErrorAbout(errnum, file);
}

void WriteAll(FileSystem& fs, int fd, std::string_view bytes, const std::filesystem::path& file) {
  while (!bytes.empty()) {
    const ssize_t written = fs.Write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      FailWithErrno(errno, file);
    }
    // A regular file takes no further byte only when the disk is full.
    if (written == 0) FailWithErrno(ENOSPC, file);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void WriteAllAt(FileSystem& fs, int fd, std::string_view bytes, std::uint64_t offset,
                const std::filesystem::path& file) {
  while (!bytes.empty()) {
    const ssize_t written = fs.WriteAt(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      FailWithErrno(errno, file);
    }
    if (written == 0) FailWithErrno(ENOSPC, file);
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += static_cast<std::uint64_t>(written);
  }
}

void SyncFolder(FileSystem& fs, const std::filesystem::path& folder) {
  const Descriptor fd(fs, folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd.IsOpen()) fs.Fsync(fd.Get());
}

std::string LocalTimeStamp(std::chrono::system_clock::time_point when) {
  return FormatLocalTime(when, "%Y%m%d-%H%M%S");
}

}  // namespace storage
