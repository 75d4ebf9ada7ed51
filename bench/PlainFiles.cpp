// SPDX-License-Identifier: GPL-3.0-or-later
// Plain POSIX calls, with nothing of the program's own file layer in between.
#include "bench/PlainFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <system_error>

void FailSystemCall(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

std::filesystem::path NewFolder(const std::filesystem::path& parent, const char* prefix) {
  std::string name = (parent / (std::string(prefix) + "-XXXXXX")).string();
  if (!::mkdtemp(name.data())) FailSystemCall("mkdtemp");
  return name;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) FailSystemCall("write");
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void WriteFilePlainly(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) FailSystemCall("open");
  WriteAll(fd, bytes);
  if (::close(fd) != 0) FailSystemCall("close");
}

std::string ReadPlainly(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FailSystemCall("open");
  std::string bytes;
  std::array<char, 65536> buffer;
  for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) != 0;) {
    if (got < 0) FailSystemCall("read");
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}
