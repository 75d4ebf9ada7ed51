// SPDX-License-Identifier: GPL-3.0-or-later
// Names between Windows-1252, the character set of the budget file, and UTF-8, that of the
// history file and the exports.
#pragma once

#include <string>
#include <string_view>

namespace storage {

// Every byte has a character: the five that Windows-1252 leaves undefined stand for the C1
// controls of the same value, so that a name converts there and back unchanged.
std::string Utf8FromWindows1252(std::string_view bytes);

// A character that Windows-1252 cannot hold, and each byte of a malformed sequence, becomes "?".
std::string Windows1252FromUtf8(std::string_view text);

}  // namespace storage
