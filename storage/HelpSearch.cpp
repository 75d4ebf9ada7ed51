// SPDX-License-Identifier: GPL-3.0-or-later
// The folder search of the help texts.
#include "storage/HelpSearch.h"

#include <system_error>

namespace storage {

std::filesystem::path HelpTextPath(const std::filesystem::path& dataFolder,
                                   const std::filesystem::path& shippedFolder,
                                   const std::string& name) {
  const std::filesystem::path own = dataFolder / name;
  std::error_code unknown;
  // An entry that is there but cannot be read is the user's, and its error is reported
  // rather than passed over.
  if (shippedFolder.empty() ||
      std::filesystem::exists(std::filesystem::symlink_status(own, unknown)))
    return own;
  return shippedFolder / name;
}

}  // namespace storage
