// SPDX-License-Identifier: GPL-3.0-or-later
// The floors of the saves: each durability step of a save by bare system calls, and nothing
// else.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

void SyncFolderPlainly(const std::filesystem::path& folder);

// The new bytes synced in a file of their own, the old Budget.dta linked into the copies and
// that link synced, the swap, the folder synced, and the copy beyond the newest 20 removed.
// copies counts the copies made so far, where the save reads the names in the folder.
void SaveBytesPlainly(const std::filesystem::path& folder, std::string_view bytes,
                      std::uint64_t& copies);

// A journal's steps: its bytes synced in a file of their own, renamed to its name, the folder
// synced.
void WriteJournalPlainly(const std::filesystem::path& folder, std::string_view bytes);

// An append to the file at path, synced.
void AppendPlainly(const std::filesystem::path& path, std::string_view bytes);
