// SPDX-License-Identifier: GPL-3.0-or-later
// Files and folders that Brindlow creates beside Budget.dta take the budget's mode and group,
// not the umask of whoever saved first: a private budget gets a private history, and a
// folder shared by a group stays writable for every member.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

#include "storage/Descriptor.h"
#include "storage/FileSystem.h"

namespace storage {

struct CreationMode {
  std::optional<mode_t> mode;  // permission bits of a file; none leaves them to the umask
  std::optional<gid_t> group;
};

// What the budget file at budget (a link followed as storage/FolderFiles.h allows) gives to new
// files; nothing when it does not exist or cannot be looked at, so that the umask decides as for
// any program.
CreationMode CreationModeOf(FileSystem& fs, const std::filesystem::path& budget);

// Whether a change of mode or owner failed only because the file system does not keep them
// (FAT, some FUSE file systems): the file then keeps what it has, and the work goes on.
bool IsUnsupportedChange(int errnum);

// Gives the open file fd the group (where the process may) and the mode of like; a folder
// gets a search bit beside each read bit and keeps its set-group-ID bit. Changes the file
// system does not support are skipped. -1 with errno set for any other failure.
int TakeCreationMode(FileSystem& fs, int fd, const CreationMode& like, bool folder);

// Opens path with flags (without O_CREAT), creating it first when it is missing: a file this
// call creates takes like's mode and group before any byte is written. A dangling link is
// not followed to create a file elsewhere. IsOpen() is false, with errno set, on failure.
Descriptor OpenCreating(FileSystem& fs, const std::filesystem::path& path, int flags,
                        const CreationMode& like);

// Creates the folder path with like's mode (search bits added) and group; false when
// something already stands there. Throws EInOutError named by the folder.
bool MakeFolderLike(FileSystem& fs, const std::filesystem::path& path, const CreationMode& like);

}  // namespace storage
