// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers of the journal's and the recovery file's own lines: a digest as 16 hex digits,
// and a whole field read as a number, nothing before or after it.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace storage {

inline std::string HexText(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// The number that the whole of text spells in base; nothing for an empty text or anything
// else.
template <typename Number>
std::optional<Number> ParsedNumber(std::string_view text, int base = 10) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace storage
