// SPDX-License-Identifier: GPL-3.0-or-later
// The floors' file work: bare system calls, each failure thrown with the call's name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

[[noreturn]] void FailSystemCall(const char* what);

// A new folder "<prefix>-XXXXXX" in parent, made with mkdtemp.
std::filesystem::path NewFolder(const std::filesystem::path& parent, const char* prefix);

// Writes all of bytes to fd, however many calls it takes.
void WriteAll(int fd, std::string_view bytes);

// A new file at path holding bytes, not synced.
void WriteFilePlainly(const std::filesystem::path& path, std::string_view bytes);

// The whole file, read in large blocks.
std::string ReadPlainly(const std::filesystem::path& path);
