// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped help folder, from the layouts of the build tree and of an installation.
#include "app/ShippedHelp.h"

#include <system_error>

namespace app {

std::filesystem::path ShippedHelpFolder(const std::filesystem::path& programDir) {
  std::error_code notThere;
  if (std::filesystem::equivalent(programDir, BRINDLOW_BUILD_PROGRAM_DIR, notThere))
    return BRINDLOW_SOURCE_HELP_DIR;
  return (programDir / BRINDLOW_INSTALLED_HELP_FROM_PROGRAM).lexically_normal();
}

}  // namespace app
