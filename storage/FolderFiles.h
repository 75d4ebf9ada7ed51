// SPDX-License-Identifier: GPL-3.0-or-later
// The one way into the files of the data folder: a link there is followed only where it and the
// file it names are the user's own, so that a link another user planted in a shared folder never
// sends a read, or a write, out of it.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "storage/Descriptor.h"
#include "storage/FileSystem.h"
#include "storage/NewFiles.h"

namespace storage {

// The words after the file's name when a link of someone else's stands in its place.
inline constexpr const char* ForeignLinkWords =
    "A link that belongs to another user; it was not followed";

// What a name of the data folder leads to.
struct FolderEntry {
  std::filesystem::path path;         // the file itself, never a link
  std::optional<struct stat> status;  // what stands there (lstat); none when nothing does
  bool linked = false;                // reached through a link
};

// Where the name at path leads: path itself when it is no link; otherwise the file that the link,
// and every link after it, finally names, when each of those links and that file (if it exists)
// belong to the user running Brindlow. Throws EInOutError named by path's file name otherwise
// ("History.csv: A link that belongs to another user; it was not followed."), and for a loop.
FolderEntry FollowOwnLinks(FileSystem& fs, const std::filesystem::path& path);

// What stands at path, reached through FollowOwnLinks; none when nothing does or it is refused.
std::optional<struct stat> StatusOf(FileSystem& fs, const std::filesystem::path& path);

// Opens the regular file at path, a name of the data folder, with flags (O_RDONLY, O_RDWR |
// O_APPEND, ...), reached through FollowOwnLinks: never another user's link, never a device (the
// name is looked at before it is opened), never a FIFO that blocks, never another file than the
// one looked at. With like, a missing file is created with like's mode and group before any
// byte is written (not through a link, which is followed only to a file that exists). found, when
// given, receives what was looked at, also when the file is then refused. Throws EInOutError
// named by the file: "File not found" for a missing one.
Descriptor OpenFolderFile(FileSystem& fs, const std::filesystem::path& path, int flags,
                          const CreationMode* like = nullptr,
                          std::optional<struct stat>* found = nullptr);

// Whether a file that Brindlow applies at start (a journal of rows, a note to show) can only have
// been written by the budget's own users: it belongs to the budget's owner (the user running
// Brindlow where there is no budget), and no one but that owner, and the budget's group, may
// write it.
bool WrittenOnlyByBudgetUsers(const struct stat& file, const std::optional<struct stat>& budget);

}  // namespace storage
