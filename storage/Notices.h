// SPDX-License-Identifier: GPL-3.0-or-later
// Budget.notices beside Budget.dta: what a save or a start found worth a word, kept for the next
// start to say, so that the exit after a save stays immediate.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "storage/FileSystem.h"

namespace storage {

inline constexpr const char* NoticesFileName = "Budget.notices";

// Keeps text, one sentence without its full stop, for the next start of the folder. A notice
// that cannot be kept is lost: nothing it tells of is.
void KeepNotice(FileSystem& fs, const std::filesystem::path& folder, std::string_view text);

// The notices kept since, oldest first, and removes them. Those of a file that another user
// could have written are dropped unread.
std::vector<std::string> TakeNotices(FileSystem& fs, const std::filesystem::path& folder);

}  // namespace storage
