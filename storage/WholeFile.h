// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of a whole regular file, bounded in size, with the input/output failures of the
// file operations.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "storage/FileSystem.h"

namespace storage {

// Throws EInOutError, named by fileName, unless status is that of a regular file: a folder
// is "Is a directory", a FIFO, device or socket "Not a regular file".
void RequireRegularFile(const struct stat& status, const std::string& fileName);

// The bytes of the regular file at path (a link to one only where both are the user's own,
// see storage/FolderFiles.h); nothing when it holds more than maxBytes, found before any byte
// is read. Anything but a regular file fails at once and a FIFO never blocks. Throws
// EInOutError ("File not found" for a missing file) otherwise, also when the memory for the
// bytes cannot be had. found, when given, receives what was looked at, also when the read then
// fails.
std::optional<std::string> ReadWholeFileUpTo(const std::filesystem::path& path,
                                             std::size_t maxBytes,
                                             FileSystem& fs = PosixFileSystem(),
                                             std::optional<struct stat>* found = nullptr);

}  // namespace storage
