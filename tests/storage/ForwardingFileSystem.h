// SPDX-License-Identifier: GPL-3.0-or-later
// A file system that hands every call on to another one, the operating system's unless told:
// the base of a test's double, which overrides only the calls it changes.
#pragma once

#include "storage/FileSystem.h"

// Passes every call with its arguments unchanged to the file system it holds by reference, and
// hands the result back unchanged. A subclass that overrides one call therefore keeps the next
// file system's behaviour for the others, and its override can still reach that behaviour by
// calling this class's version. Nothing is remembered between calls, so descriptors, offsets and
// errors are wholly the next file system's affair.
class ForwardingFileSystem : public storage::FileSystem {
 public:
  // The file system is referred to, not copied, so one passed in must outlive this object. The
  // default is looked up at each construction without an argument; explicit keeps a file system
  // from turning into a forwarding one unasked.
  explicit ForwardingFileSystem(storage::FileSystem& next = storage::PosixFileSystem())
      : next_(next) {}

  int Open(const std::filesystem::path& path, int flags, mode_t mode) override {
    return next_.Open(path, flags, mode);
  }
  ssize_t Read(int fd, void* buf, std::size_t count) override { return next_.Read(fd, buf, count); }
  ssize_t ReadAt(int fd, void* buf, std::size_t count, off_t offset) override {
    return next_.ReadAt(fd, buf, count, offset);
  }
  ssize_t Write(int fd, const void* buf, std::size_t count) override {
    return next_.Write(fd, buf, count);
  }
  ssize_t WriteAt(int fd, const void* buf, std::size_t count, off_t offset) override {
    return next_.WriteAt(fd, buf, count, offset);
  }
  int Fsync(int fd) override { return next_.Fsync(fd); }
  int SyncData(int fd) override { return next_.SyncData(fd); }
  int Close(int fd) override { return next_.Close(fd); }
  int Fstat(int fd, struct stat& status) override { return next_.Fstat(fd, status); }
  int Fchmod(int fd, mode_t mode) override { return next_.Fchmod(fd, mode); }
  int Fchown(int fd, uid_t owner, gid_t group) override { return next_.Fchown(fd, owner, group); }
  int Lock(int fd) override { return next_.Lock(fd); }
  int Stat(const std::filesystem::path& path, struct stat& status) override {
    return next_.Stat(path, status);
  }
  int Lstat(const std::filesystem::path& path, struct stat& status) override {
    return next_.Lstat(path, status);
  }
  int ReadLink(const std::filesystem::path& path, std::string& target) override {
    return next_.ReadLink(path, target);
  }
  int Access(const std::filesystem::path& path, int mode) override {
    return next_.Access(path, mode);
  }
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return next_.Rename(from, to);
  }
  int Exchange(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return next_.Exchange(from, to);
  }
  int Link(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return next_.Link(from, to);
  }
  int Unlink(const std::filesystem::path& path) override { return next_.Unlink(path); }
  int MakeFolder(const std::filesystem::path& path, mode_t mode) override {
    return next_.MakeFolder(path, mode);
  }
  int ListFolder(const std::filesystem::path& path, std::vector<std::string>& names) override {
    return next_.ListFolder(path, names);
  }

 private:
  // Private, so a subclass reaches the next file system through the methods above; being a
  // reference, it cannot be pointed at another one after construction.
  storage::FileSystem& next_;
};
