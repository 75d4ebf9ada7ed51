// SPDX-License-Identifier: GPL-3.0-or-later
// The operating system's own calls behind the FileSystem interface.
#include "storage/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace storage {

namespace {

class Posix final : public FileSystem {
 public:
  int Open(const std::filesystem::path& path, int flags, mode_t mode) override {
    return ::open(path.c_str(), flags, mode);
  }
  ssize_t Read(int fd, void* buf, std::size_t count) override { return ::read(fd, buf, count); }
  ssize_t ReadAt(int fd, void* buf, std::size_t count, off_t offset) override {
    return ::pread(fd, buf, count, offset);
  }
  ssize_t Write(int fd, const void* buf, std::size_t count) override {
    return ::write(fd, buf, count);
  }
  ssize_t WriteAt(int fd, const void* buf, std::size_t count, off_t offset) override {
    return ::pwrite(fd, buf, count, offset);
  }
  int Fsync(int fd) override { return ::fsync(fd); }
  int SyncData(int fd) override { return ::fdatasync(fd); }
  int Close(int fd) override { return ::close(fd); }
  int Fstat(int fd, struct stat& status) override { return ::fstat(fd, &status); }
  int Fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
  int Fchown(int fd, uid_t owner, gid_t group) override { return ::fchown(fd, owner, group); }
  int Lock(int fd) override { return ::flock(fd, LOCK_EX | LOCK_NB); }

  int Stat(const std::filesystem::path& path, struct stat& status) override {
    return ::stat(path.c_str(), &status);
  }
  int Lstat(const std::filesystem::path& path, struct stat& status) override {
    return ::lstat(path.c_str(), &status);
  }
  int ReadLink(const std::filesystem::path& path, std::string& target) override {
    std::array<char, 4096> buffer;
    const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) return -1;
    if (static_cast<std::size_t>(length) == buffer.size()) {
      errno = ENAMETOOLONG;
      return -1;
    }
    target.assign(buffer.data(), static_cast<std::size_t>(length));
    return 0;
  }
  int Access(const std::filesystem::path& path, int mode) override {
    return ::access(path.c_str(), mode);
  }
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return ::rename(from.c_str(), to.c_str());
  }
  int Exchange(const std::filesystem::path& from, const std::filesystem::path& to) override {
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE);
#else
    errno = ENOSYS;
    return -1;
#endif
  }
  int Link(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return ::link(from.c_str(), to.c_str());
  }
  int Unlink(const std::filesystem::path& path) override { return ::unlink(path.c_str()); }
  int MakeFolder(const std::filesystem::path& path, mode_t mode) override {
    return ::mkdir(path.c_str(), mode);
  }
  int ListFolder(const std::filesystem::path& path, std::vector<std::string>& names) override {
    DIR* folder = ::opendir(path.c_str());
    if (!folder) return -1;
    names.clear();
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        names.emplace_back(entry->d_name);
    }
    const int error = errno;
    ::closedir(folder);
    errno = error;
    return error == 0 ? 0 : -1;
  }
};

}  // namespace

FileSystem& PosixFileSystem() {
  static Posix posix;
  return posix;
}

}  // namespace storage
