// SPDX-License-Identifier: GPL-3.0-or-later
// Every call but the opening of Budget.recovery goes to the system unchanged.
#include "bench/NoRecovery.h"

#include <cerrno>
#include <cstdio>

#include "forms/Application.h"
#include "storage/RecoveryFile.h"

namespace {

class RecoveryRefused final : public storage::FileSystem {
 public:
  int Open(const std::filesystem::path& path, int flags, mode_t mode) override {
    if (path.filename() == storage::RecoveryFileName) {
      errno = EROFS;
      return -1;
    }
    return real_.Open(path, flags, mode);
  }
  ssize_t Read(int fd, void* buf, std::size_t count) override { return real_.Read(fd, buf, count); }
  ssize_t ReadAt(int fd, void* buf, std::size_t count, off_t offset) override {
    return real_.ReadAt(fd, buf, count, offset);
  }
  ssize_t Write(int fd, const void* buf, std::size_t count) override {
    return real_.Write(fd, buf, count);
  }
  ssize_t WriteAt(int fd, const void* buf, std::size_t count, off_t offset) override {
    return real_.WriteAt(fd, buf, count, offset);
  }
  int Fsync(int fd) override { return real_.Fsync(fd); }
  int SyncData(int fd) override { return real_.SyncData(fd); }
  int Close(int fd) override { return real_.Close(fd); }
  int Fstat(int fd, struct stat& status) override { return real_.Fstat(fd, status); }
  int Fchmod(int fd, mode_t mode) override { return real_.Fchmod(fd, mode); }
  int Fchown(int fd, uid_t owner, gid_t group) override { return real_.Fchown(fd, owner, group); }
  int Lock(int fd) override { return real_.Lock(fd); }
  int Stat(const std::filesystem::path& path, struct stat& status) override {
    return real_.Stat(path, status);
  }
  int Lstat(const std::filesystem::path& path, struct stat& status) override {
    return real_.Lstat(path, status);
  }
  int ReadLink(const std::filesystem::path& path, std::string& target) override {
    return real_.ReadLink(path, target);
  }
  int Access(const std::filesystem::path& path, int mode) override {
    return real_.Access(path, mode);
  }
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return real_.Rename(from, to);
  }
  int Exchange(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return real_.Exchange(from, to);
  }
  int Link(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return real_.Link(from, to);
  }
  int Unlink(const std::filesystem::path& path) override { return real_.Unlink(path); }
  int MakeFolder(const std::filesystem::path& path, mode_t mode) override {
    return real_.MakeFolder(path, mode);
  }
  int ListFolder(const std::filesystem::path& path, std::vector<std::string>& names) override {
    return real_.ListFolder(path, names);
  }

 private:
  storage::FileSystem& real_ = storage::PosixFileSystem();
};

}  // namespace

storage::DataFolder WithoutRecovery(const std::filesystem::path& folder) {
  static RecoveryRefused refused;
  return {folder, &refused, &storage::SystemClock()};
}

void IgnoreRecoveryNotices() {
  forms::Application::SetExceptionSink([](const QString& message) {
    if (!message.startsWith(QLatin1String("Changes cannot be kept for recovery")))
      std::fprintf(stderr, "%s\n", qPrintable(message));
  });
}
