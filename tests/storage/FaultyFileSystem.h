// SPDX-License-Identifier: GPL-3.0-or-later
// A file system that passes every call to the real one, logs it, and fails the one call a
// test names; each test owns its own, so no state is shared between tests.
#pragma once

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/storage/ForwardingFileSystem.h"

enum class Call {
  Open,
  Read,
  Write,
  Fsync,
  Close,
  Fstat,
  Fchmod,
  Fchown,
  Lock,
  Stat,
  Lstat,
  ReadLink,
  Access,
  Rename,
  Link,
  Unlink,
  MakeFolder,
  ListFolder,
  ReadAt,
  Exchange,
  WriteAt,
  SyncData,
};
inline constexpr std::size_t CallKinds = static_cast<std::size_t>(Call::SyncData) + 1;

inline const char* NameOf(Call call) {
  static constexpr std::array<const char*, CallKinds> names = {
      "open",  "read",    "write", "fsync",    "close",  "fstat",    "fchmod", "fchown",
      "lock",  "stat",    "lstat", "readlink", "access", "rename",   "link",   "unlink",
      "mkdir", "readdir", "pread", "exchange", "pwrite", "fdatasync"};
  return names[static_cast<std::size_t>(call)];
}

struct LoggedCall {
  Call call;
  std::filesystem::path path;  // the path a call names (for rename and link, the new name)
  int fd = -1;                 // the descriptor it uses, or the one open returned
  int flags = 0;               // open's flags
};

class FaultyFileSystem final : public ForwardingFileSystem {
 public:
  // The number-th call of the kind (counting from 1) fails with errnum. A write failing with
  // errnum 0 takes nothing and reports 0.
  void FailAt(Call call, int number, int errnum) {
    failingCall_ = call;
    failingNumber_ = number;
    errnum_ = errnum;
  }

  // Every call of the kind fails with errnum, as on a file system that does not have it.
  void FailAlways(Call call, int errnum) {
    alwaysFailing_[static_cast<std::size_t>(call)] = errnum;
  }

  // Every open of path fails with errnum; an empty path fails none.
  void FailOpenOf(std::filesystem::path path, int errnum) {
    failingOpen_ = std::move(path);
    openErrnum_ = errnum;
  }

  int Count(Call call) const { return counts_[static_cast<std::size_t>(call)]; }

  // After this many calls in all, every call fails with EIO and changes nothing, as if the
  // process had died there; a close still releases its descriptor.
  void StopAfter(int calls) { stopAfter_ = calls; }
  int Calls() const { return calls_; }
  bool Stopped() const { return stopAfter_ >= 0 && calls_ > stopAfter_; }

  // The file opened at path takes room bytes in all, then its writes fail with ENOSPC, as on
  // a full disk.
  void FillDiskAt(const std::filesystem::path& path, std::size_t room) {
    fullPath_ = path;
    room_ = room;
  }

  std::vector<LoggedCall> log;
  std::size_t maxWrite = static_cast<std::size_t>(-1);  // a write takes at most this many bytes
  bool interruptEveryOtherWrite = false;
  // How long each fsync takes before it syncs, as on a slow disk.
  std::chrono::microseconds syncDelay{0};
  // Each fsync succeeds without syncing: for long sessions whose durability a test does not
  // look at, where a real sync after every command would take most of the test's time.
  bool syncsNothing = false;
  // Runs as the swap begins: another program's last-moment change to the folder.
  std::function<void()> beforeExchange;
  // Runs before each pread, with its offset, on the thread that makes it: a test's hold on a
  // reader, or its look at where it reads.
  std::function<void(off_t)> beforeReadAt;
  // Every look at a file shows the same times, as on a file system that keeps them too coarsely
  // (FAT, exFAT) for a change in the same moment to show.
  bool timesStandStill = false;

  int Open(const std::filesystem::path& path, int flags, mode_t mode) override {
    log.push_back({Call::Open, path, -1, flags});
    if (Fails(Call::Open)) return -1;
    if (!failingOpen_.empty() && path == failingOpen_) {
      errno = openErrnum_;
      return -1;
    }
    const int fd = ForwardingFileSystem::Open(path, flags, mode);
    log.back().fd = fd;
    if (!fullPath_.empty() && path == fullPath_) fullFd_ = fd;
    return fd;
  }
  ssize_t Read(int fd, void* buf, std::size_t count) override {
    log.push_back({Call::Read, {}, fd});
    return Fails(Call::Read) ? -1 : ForwardingFileSystem::Read(fd, buf, count);
  }
  ssize_t ReadAt(int fd, void* buf, std::size_t count, off_t offset) override {
    if (beforeReadAt) beforeReadAt(offset);
    log.push_back({Call::ReadAt, {}, fd});
    return Fails(Call::ReadAt) ? -1 : ForwardingFileSystem::ReadAt(fd, buf, count, offset);
  }
  ssize_t Write(int fd, const void* buf, std::size_t count) override {
    return Written(Call::Write, fd, count,
                   [&](std::size_t taken) { return ForwardingFileSystem::Write(fd, buf, taken); });
  }
  ssize_t WriteAt(int fd, const void* buf, std::size_t count, off_t offset) override {
    return Written(Call::WriteAt, fd, count, [&](std::size_t taken) {
      return ForwardingFileSystem::WriteAt(fd, buf, taken, offset);
    });
  }
  int Fsync(int fd) override {
    return Synced(Call::Fsync, fd, [&] { return ForwardingFileSystem::Fsync(fd); });
  }
  int SyncData(int fd) override {
    return Synced(Call::SyncData, fd, [&] { return ForwardingFileSystem::SyncData(fd); });
  }
  int Close(int fd) override {
    log.push_back({Call::Close, {}, fd});
    if (fd == fullFd_) fullFd_ = -1;
    // A failing close still releases the descriptor, as close does.
    const int result = ForwardingFileSystem::Close(fd);
    return Fails(Call::Close) ? -1 : result;
  }
  int Fstat(int fd, struct stat& status) override {
    log.push_back({Call::Fstat, {}, fd});
    return Fails(Call::Fstat) ? -1 : Looked(ForwardingFileSystem::Fstat(fd, status), status);
  }
  int Fchmod(int fd, mode_t mode) override {
    log.push_back({Call::Fchmod, {}, fd});
    return Fails(Call::Fchmod) ? -1 : ForwardingFileSystem::Fchmod(fd, mode);
  }
  int Fchown(int fd, uid_t owner, gid_t group) override {
    log.push_back({Call::Fchown, {}, fd});
    return Fails(Call::Fchown) ? -1 : ForwardingFileSystem::Fchown(fd, owner, group);
  }
  int Lock(int fd) override {
    log.push_back({Call::Lock, {}, fd});
    return Fails(Call::Lock) ? -1 : ForwardingFileSystem::Lock(fd);
  }
  int Stat(const std::filesystem::path& path, struct stat& status) override {
    log.push_back({Call::Stat, path});
    return Fails(Call::Stat) ? -1 : Looked(ForwardingFileSystem::Stat(path, status), status);
  }
  int Lstat(const std::filesystem::path& path, struct stat& status) override {
    log.push_back({Call::Lstat, path});
    return Fails(Call::Lstat) ? -1 : Looked(ForwardingFileSystem::Lstat(path, status), status);
  }
  int ReadLink(const std::filesystem::path& path, std::string& target) override {
    log.push_back({Call::ReadLink, path});
    return Fails(Call::ReadLink) ? -1 : ForwardingFileSystem::ReadLink(path, target);
  }
  int Access(const std::filesystem::path& path, int mode) override {
    log.push_back({Call::Access, path});
    return Fails(Call::Access) ? -1 : ForwardingFileSystem::Access(path, mode);
  }
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    log.push_back({Call::Rename, to});
    return Fails(Call::Rename) ? -1 : ForwardingFileSystem::Rename(from, to);
  }
  int Exchange(const std::filesystem::path& from, const std::filesystem::path& to) override {
    log.push_back({Call::Exchange, to});
    if (beforeExchange) beforeExchange();
    return Fails(Call::Exchange) ? -1 : ForwardingFileSystem::Exchange(from, to);
  }
  int Link(const std::filesystem::path& from, const std::filesystem::path& to) override {
    log.push_back({Call::Link, to});
    return Fails(Call::Link) ? -1 : ForwardingFileSystem::Link(from, to);
  }
  int Unlink(const std::filesystem::path& path) override {
    log.push_back({Call::Unlink, path});
    return Fails(Call::Unlink) ? -1 : ForwardingFileSystem::Unlink(path);
  }
  int MakeFolder(const std::filesystem::path& path, mode_t mode) override {
    log.push_back({Call::MakeFolder, path});
    return Fails(Call::MakeFolder) ? -1 : ForwardingFileSystem::MakeFolder(path, mode);
  }
  int ListFolder(const std::filesystem::path& path, std::vector<std::string>& names) override {
    log.push_back({Call::ListFolder, path});
    return Fails(Call::ListFolder) ? -1 : ForwardingFileSystem::ListFolder(path, names);
  }

 private:
  // A write of the kind, of count bytes at most, made by write (given how many to take).
  ssize_t Written(Call call, int fd, std::size_t count,
                  const std::function<ssize_t(std::size_t)>& write) {
    log.push_back({call, {}, fd});
    if (Fails(call)) return errnum_ == 0 ? 0 : -1;
    if (fd == fullFd_) {
      if (room_ == 0) {
        errno = ENOSPC;
        return -1;
      }
      const ssize_t written = write(std::min(count, room_));
      if (written > 0) room_ -= static_cast<std::size_t>(written);
      return written;
    }
    if (interruptEveryOtherWrite && Count(call) % 2 == 1) {
      errno = EINTR;
      return -1;
    }
    return write(std::min(count, maxWrite));
  }
  int Synced(Call call, int fd, const std::function<int()>& sync) {
    log.push_back({call, {}, fd});
    if (syncDelay.count() > 0) std::this_thread::sleep_for(syncDelay);
    if (Fails(call)) return -1;
    return syncsNothing ? 0 : sync();
  }

  int Looked(int result, struct stat& status) const {
    if (result == 0 && timesStandStill) status.st_mtim = status.st_ctim = {};
    return result;
  }

  // True when this call is the one to fail; sets errno for it.
  bool Fails(Call call) {
    ++calls_;
    if (Stopped()) {
      errno = EIO;
      return true;
    }
    const int number = ++counts_[static_cast<std::size_t>(call)];
    if (const int always = alwaysFailing_[static_cast<std::size_t>(call)]; always != 0) {
      errno = always;
      return true;
    }
    if (call != failingCall_ || number != failingNumber_) return false;
    errno = errnum_;
    return true;
  }

  Call failingCall_ = Call::Open;
  int failingNumber_ = 0;
  int errnum_ = 0;
  std::array<int, CallKinds> counts_{};
  std::array<int, CallKinds> alwaysFailing_{};
  std::filesystem::path failingOpen_;
  int openErrnum_ = 0;
  int calls_ = 0;
  int stopAfter_ = -1;
  std::filesystem::path fullPath_;
  std::size_t room_ = 0;
  int fullFd_ = -1;
};
