// SPDX-License-Identifier: GPL-3.0-or-later
// The help texts and the chart module that come with the program.
#pragma once

#include <filesystem>

namespace app {

// For the program in programDir: the source tree's help folder when that is the build
// tree's program, otherwise the folder the texts are installed in beside the program's.
std::filesystem::path ShippedHelpFolder(const std::filesystem::path& programDir);

// For the program in programDir: the build tree's chart module when that is the build tree's
// program, otherwise the one installed beside it.
std::filesystem::path ShippedChartModule(const std::filesystem::path& programDir);

}  // namespace app
