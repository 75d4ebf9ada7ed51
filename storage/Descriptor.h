// SPDX-License-Identifier: GPL-3.0-or-later
// The one owner of an open file descriptor in storage/: closed when it goes out of scope,
// unless it was closed on purpose, where a failed close can still be reported.
#pragma once

#include <sys/types.h>

#include <filesystem>

#include "storage/FileSystem.h"

namespace storage {

class Descriptor {
 public:
  // Owns fd, which fs opened; -1 owns nothing.
  Descriptor(FileSystem& fs, int fd) noexcept : fs_(&fs), fd_(fd) {}
  // Opens path through fs; IsOpen() is false, with errno set, when that failed.
  Descriptor(FileSystem& fs, const std::filesystem::path& path, int flags, mode_t mode = 0);
  Descriptor(Descriptor&& other) noexcept;
  Descriptor& operator=(Descriptor&& other) noexcept;
  ~Descriptor();

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }

  // Closes now: 0, or -1 with errno set for a close that may have lost written bytes. The
  // descriptor is released either way.
  int Close();

 private:
  FileSystem* fs_;
  int fd_;
};

}  // namespace storage
