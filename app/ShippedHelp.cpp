// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped files, from the layouts of the build tree and of an installation.
#include "app/ShippedHelp.h"

#include <system_error>

namespace app {
namespace {

bool InBuildTree(const std::filesystem::path& programDir) {
  std::error_code notThere;
  return std::filesystem::equivalent(programDir, BRINDLOW_BUILD_PROGRAM_DIR, notThere);
}

}  // namespace

std::filesystem::path ShippedHelpFolder(const std::filesystem::path& programDir) {
  if (InBuildTree(programDir)) return BRINDLOW_SOURCE_HELP_DIR;
  return (programDir / BRINDLOW_INSTALLED_HELP_FROM_PROGRAM).lexically_normal();
}

std::filesystem::path ShippedChartModule(const std::filesystem::path& programDir) {
  if (InBuildTree(programDir)) return BRINDLOW_BUILD_CHART_MODULE;
  return programDir / BRINDLOW_CHART_MODULE_NAME;
}

}  // namespace app
