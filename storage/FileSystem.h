// SPDX-License-Identifier: GPL-3.0-or-later
// Every file-system call a load and a save make, behind one interface, so that a test can
// make any one of them fail without touching a global.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace storage {

// The calls keep the operating system's convention: -1 (or a negative count) with errno set
// on failure.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual int Open(const std::filesystem::path& path, int flags, mode_t mode) = 0;
  virtual ssize_t Read(int fd, void* buf, std::size_t count) = 0;
  // Reads at offset without moving the file position (pread).
  virtual ssize_t ReadAt(int fd, void* buf, std::size_t count, off_t offset) = 0;
  virtual ssize_t Write(int fd, const void* buf, std::size_t count) = 0;
  // Writes at offset without moving the file position (pwrite).
  virtual ssize_t WriteAt(int fd, const void* buf, std::size_t count, off_t offset) = 0;
  virtual int Fsync(int fd) = 0;
  // Makes the file's bytes durable with only the metadata needed to read them (fdatasync): where
  // the bytes went into blocks already written and synced, no more than a flush of the disk.
  virtual int SyncData(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual int Fstat(int fd, struct stat& status) = 0;
  virtual int Fchmod(int fd, mode_t mode) = 0;
  virtual int Fchown(int fd, uid_t owner, gid_t group) = 0;
  // An exclusive advisory lock on the open file, refused at once (EWOULDBLOCK) when another
  // open file holds it; the system drops it when the process ends.
  virtual int Lock(int fd) = 0;

  virtual int Stat(const std::filesystem::path& path, struct stat& status) = 0;
  virtual int Lstat(const std::filesystem::path& path, struct stat& status) = 0;
  virtual int ReadLink(const std::filesystem::path& path, std::string& target) = 0;
  virtual int Access(const std::filesystem::path& path, int mode) = 0;
  virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Swaps the files at from and to in one step (renameat2 with RENAME_EXCHANGE); both must
  // exist. Where the file system or the system has no such call: EINVAL, ENOSYS or ENOTSUP.
  virtual int Exchange(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual int Link(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual int Unlink(const std::filesystem::path& path) = 0;
  virtual int MakeFolder(const std::filesystem::path& path, mode_t mode) = 0;
  // The names in a folder, without "." and "..".
  virtual int ListFolder(const std::filesystem::path& path, std::vector<std::string>& names) = 0;
};

// The operating system's own calls; it holds no state, so one instance serves everyone.
FileSystem& PosixFileSystem();

}  // namespace storage
