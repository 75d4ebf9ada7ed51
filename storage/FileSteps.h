// SPDX-License-Identifier: GPL-3.0-or-later
// Small steps that the save and the backups share, each through the file-system interface.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "storage/EInOutError.h"
#include "storage/FileSystem.h"

namespace storage {

// The EInOutError that errnum stands for, about file: "Budget.backups: File access denied".
// Budget.dta's own failures keep the short words the user knows them by ("File access
// denied"), as every message of the budget's read and save is about that file.
EInOutError ErrorAbout(int errnum, const std::filesystem::path& file);

// Throws ErrorAbout(errnum, file).
[[noreturn]] void FailWithErrno(int errnum, const std::filesystem::path& file);

// All of bytes, however the writes come back short or interrupted; throws EInOutError named
// by file.
void WriteAll(FileSystem& fs, int fd, std::string_view bytes, const std::filesystem::path& file);
// The same at offset, leaving the file position where it was.
void WriteAllAt(FileSystem& fs, int fd, std::string_view bytes, std::uint64_t offset,
                const std::filesystem::path& file);

// Makes the names in folder durable. A failure only weakens that and is not reported: the
// callers have nothing left to undo.
void SyncFolder(FileSystem& fs, const std::filesystem::path& folder);

// The local time of when as YYYYMMDD-HHMMSS.
std::string LocalTimeStamp(std::chrono::system_clock::time_point when);

}  // namespace storage
