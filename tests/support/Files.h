// SPDX-License-Identifier: GPL-3.0-or-later
// Files for the tests: a fresh folder of one's own, whole files read and written as bytes,
// and lines ended as the budget file ends them.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

// A new, empty folder under the system's temporary folder, named after purpose and unique
// to the call; the caller removes it.
std::filesystem::path FreshFolder(std::string_view purpose);

// The bytes of the file at path; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Replaces the file at path by exactly these bytes.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// The lines, each followed by CR LF, as the writer ends them.
std::string CrLfLines(std::initializer_list<std::string_view> lines);
