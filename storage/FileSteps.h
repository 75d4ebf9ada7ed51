// SPDX-License-Identifier: GPL-3.0-or-later
// Small steps that the save and the backups share, each through the file-system interface.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "storage/FileSystem.h"

namespace storage {

// Throws the EInOutError that errnum stands for, named by the file's name.
[[noreturn]] void FailWithErrno(int errnum, const std::filesystem::path& file);

// All of bytes, however the writes come back short or interrupted; throws EInOutError named
// by file.
void WriteAll(FileSystem& fs, int fd, std::string_view bytes, const std::filesystem::path& file);

// Makes the names in folder durable. A failure only weakens that and is not reported: the
// callers have nothing left to undo.
void SyncFolder(FileSystem& fs, const std::filesystem::path& folder);

// The local time as YYYYMMDD-HHMMSS.
std::string LocalTimeStamp();

}  // namespace storage
