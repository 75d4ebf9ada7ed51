// SPDX-License-Identifier: GPL-3.0-or-later
// Accounts.list beside Budget.dta, saved with it: one account a line, as CSV in UTF-8
// ("Account,<id>,<name>,<kind>,<balance>,<date>").
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "ledger/Accounts.h"
#include "storage/FileSystem.h"
#include "storage/SideFiles.h"

namespace storage {

inline constexpr const char* AccountsFileName = "Accounts.list";

std::string FormatAccounts(const ledger::AccountList& accounts);
// The accounts of those lines, in order; a line of any other kind or with a field that does
// not read is left out, as a file of a later version may hold more.
ledger::AccountList ParseAccounts(std::string_view bytes);

// The accounts as the last save left them (storage/HistoryJournal.h reads the side files);
// none before the first. Throws EInOutError naming the file when it cannot be read.
ledger::AccountList ReadAccounts(const std::filesystem::path& folder, FileSystem& fs);

// The side file that holds accounts, for the save.
SideFileContents AccountsFiles(const ledger::AccountList& accounts);

}  // namespace storage
