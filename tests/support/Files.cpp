// SPDX-License-Identifier: GPL-3.0-or-later
// The file helpers of the tests, on the standard library and mkdtemp.
#include "tests/support/Files.h"

#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

// Gives tests unique folders and whole-file access in binary mode, so the CR LF pairs that
// CrLfLines appends pass through unchanged.
std::filesystem::path FreshFolder(std::string_view purpose) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("brindlow-" + std::string(purpose) + "-XXXXXX"))
          .string();
  // mkdtemp overwrites the six X in place, so pattern must be writable and holds the real folder
  // name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  return pattern;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing here pushes out buffered bytes while the result can still be checked; a failed open
  // or write also ends in this throw.
  if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

std::string CrLfLines(std::initializer_list<std::string_view> lines) {
  std::string bytes;
  for (const std::string_view line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}
