// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole file through a descriptor that is closed whatever happens.
#include "storage/WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "storage/EInOutError.h"

namespace storage {

namespace {

// A descriptor opened for reading, closed whatever happens. Nothing is written through
// it, so its closing cannot lose anything worth reporting.
class ReadDescriptor {
 public:
  explicit ReadDescriptor(const std::filesystem::path& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) throw EInOutError::FromErrno(errno);
  }
  ReadDescriptor(const ReadDescriptor&) = delete;
  ReadDescriptor& operator=(const ReadDescriptor&) = delete;
  ~ReadDescriptor() { ::close(fd_); }
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string ReadWholeFile(const std::filesystem::path& path) {
  const ReadDescriptor file(path);
  std::string bytes;
  std::array<char, 65536> buffer;
  for (;;) {
    const ssize_t got = ::read(file.Get(), buffer.data(), buffer.size());
    if (got == 0) return bytes;
    if (got > 0) {
      bytes.append(buffer.data(), static_cast<std::size_t>(got));
    } else if (errno != EINTR) {
      throw EInOutError::FromErrno(errno);
    }
  }
}

}  // namespace storage
