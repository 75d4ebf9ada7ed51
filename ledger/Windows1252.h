// SPDX-License-Identifier: GPL-3.0-or-later
// The one Windows-1252 table: names are single-byte text of that character set, and the form
// layer and the history file convert them with this table alone.
#pragma once

#include <array>
#include <optional>

namespace ledger {

// The characters of the bytes 0x80..0x9F, the only ones where Windows-1252 differs from
// Latin-1. The five bytes it leaves undefined stand for the C1 controls of the same value,
// so that every byte converts there and back unchanged.
inline constexpr std::array<char32_t, 32> Windows1252HighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The character of a byte.
constexpr char32_t CharacterOfByte(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? Windows1252HighControls[byte - 0x80] : char32_t{byte};
}

// The byte of a character; nothing for a character Windows-1252 cannot hold.
constexpr std::optional<char> ByteOfCharacter(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t i = 0; i < Windows1252HighControls.size(); ++i)
    if (Windows1252HighControls[i] == c) return static_cast<char>(0x80 + i);
  return std::nullopt;
}

}  // namespace ledger
