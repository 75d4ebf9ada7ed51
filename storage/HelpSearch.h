// SPDX-License-Identifier: GPL-3.0-or-later
// Where a help text is read from: the user's data folder first, then the shipped texts.
#pragma once

#include <filesystem>
#include <string>

namespace storage {

// The path of the help text name: in dataFolder when it holds an entry of that name, so
// that a text of the user's own wins; otherwise in shippedFolder (the texts installed with
// the program). With an empty shippedFolder only dataFolder is looked in.
std::filesystem::path HelpTextPath(const std::filesystem::path& dataFolder,
                                   const std::filesystem::path& shippedFolder,
                                   const std::string& name);

}  // namespace storage
