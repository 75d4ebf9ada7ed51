// SPDX-License-Identifier: GPL-3.0-or-later
// The operating system's own calls behind the FileSystem seam.
#include "storage/FileSystem.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace storage {

const FileSystem& FileSystem::Posix() {
  // open is variadic, so it needs a wrapper with the seam's fixed signature.
  static const FileSystem posix{
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
      ::write,
      ::fsync,
      ::close,
      ::rename,
  };
  return posix;
}

}  // namespace storage
