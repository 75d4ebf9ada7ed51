// SPDX-License-Identifier: GPL-3.0-or-later
// "brindlow --read-statement FILE": the lines the statement readers give for a file, for
// checking it without a window.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace ui {

// Writes the statement in the file at path to out as CSV and returns exit code 0; writes the
// reader's message to err and returns 1 when the file cannot be read. A CSV file is read with
// the mapping the data folder's Import.mappings keeps for its header line, or else with the
// one the readers guess. Touches no window and no display, and writes nothing to the folder.
int PrintStatement(const std::string& path, const std::filesystem::path& dataFolder, std::FILE* out,
                   std::FILE* err);

}  // namespace ui
