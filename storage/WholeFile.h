// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of a whole file, with the input/output failures of the file operations.
#pragma once

#include <filesystem>
#include <string>

namespace storage {

// Throws EInOutError ("File not found" for a missing file) when the file cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace storage
