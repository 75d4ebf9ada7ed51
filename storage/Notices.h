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

// A notice as Budget.notices holds it: one line, ended by CR LF.
std::string NoticeLine(std::string_view text);

// The notices of a Budget.notices file's bytes, oldest first: its lines that end in CR LF,
// empty ones left out; a line cut off by a crash is no notice.
std::vector<std::string> ParseNotices(std::string_view bytes);

// The notices kept since, oldest first, and removes them. Those of a file that another user
// could have written are dropped unread.
std::vector<std::string> TakeNotices(FileSystem& fs, const std::filesystem::path& folder);

}  // namespace storage
