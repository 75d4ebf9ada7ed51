// SPDX-License-Identifier: GPL-3.0-or-later
// The files beside Budget.dta that belong to the budget and are saved with it in one commit
// (storage/HistoryJournal.h): their names and bounds, and how one is put in place and read.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "storage/FileSystem.h"

namespace storage {

struct SideFile {
  std::string_view name;
  std::size_t maxBytes;  // a larger file is refused, on reading as in a journal
};

// Every file a save commits beside Budget.dta; a file joins the commit by a row here.
inline constexpr std::array<SideFile, 4> SideFiles = {{
    {"Import.lines", std::size_t{32} << 20},    // the identities of imported lines
    {"Import.rules", std::size_t{4} << 20},     // payee rules, currency, carried remainders
    {"Import.mappings", std::size_t{1} << 20},  // how each bank's CSV layout is read
    {"Accounts.list", std::size_t{1} << 20},    // the accounts and their balances
}};

// The new bytes of the side files a save changes, by name.
using SideFileContents = std::map<std::string, std::string, std::less<>>;

// The row of SideFiles of that name; nothing for any other name.
std::optional<SideFile> SideFileNamed(std::string_view name);

// Whether name is the temporary file PutSideFile writes before its rename.
bool IsSideFileTemporary(std::string_view name);

// Replaces the side file name in folder by bytes, whole or not at all: a temporary file of
// the budget's mode, synced, renamed over it (the folder is synced by the caller). Throws
// EInOutError naming the file.
void PutSideFile(FileSystem& fs, const std::filesystem::path& folder, std::string_view name,
                 std::string_view bytes);

// The bytes of the side file name in folder; nothing when there is none. Throws EInOutError
// naming it when it cannot be read or is over its bound.
std::optional<std::string> ReadSideFile(FileSystem& fs, const std::filesystem::path& folder,
                                        std::string_view name);

}  // namespace storage
