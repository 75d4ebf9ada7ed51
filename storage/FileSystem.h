// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX calls a save makes, behind one seam so that tests can make any of them fail.
#pragma once

#include <sys/types.h>

namespace storage {

struct FileSystem {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*write)(int fd, const void* buf, size_t count);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);

  // The real calls of the operating system.
  static const FileSystem& Posix();
};

}  // namespace storage
