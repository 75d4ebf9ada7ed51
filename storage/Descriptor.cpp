// SPDX-License-Identifier: GPL-3.0-or-later
// Opening, handing on and closing the one descriptor a Descriptor owns.
#include "storage/Descriptor.h"

#include <cerrno>
#include <utility>

namespace storage {

Descriptor::Descriptor(FileSystem& fs, const std::filesystem::path& path, int flags, mode_t mode)
    : fs_(&fs), fd_(fs.Open(path, flags, mode)) {}

Descriptor::Descriptor(Descriptor&& other) noexcept
    : fs_(other.fs_), fd_(std::exchange(other.fd_, -1)) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    // errno is kept: a caller may be about to report why the other one failed to open.
    const int errnum = errno;
    if (fd_ >= 0) fs_->Close(fd_);
    errno = errnum;
    fs_ = other.fs_;
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Descriptor::~Descriptor() {
  if (fd_ < 0) return;
  // Whatever made this one go out of scope is reported, not the close.
  const int errnum = errno;
  fs_->Close(fd_);
  errno = errnum;
}

int Descriptor::Close() { return fd_ < 0 ? 0 : fs_->Close(std::exchange(fd_, -1)); }

}  // namespace storage
