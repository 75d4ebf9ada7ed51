// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a typed whole number: leading blanks, an optional sign, then decimal digits
// or "$" and hexadecimal digits, and nothing after.
#include "ledger/WholeNumber.h"

#include <string>

namespace ledger {

namespace {

std::optional<unsigned> HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return std::nullopt;
}

// Digits of a hexadecimal number, taken as a 32-bit pattern. A digit that would
// shift a set bit out of the 32 bits makes the text invalid.
std::optional<std::uint32_t> ReadHexPattern(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t pattern = 0;
  for (const char c : digits) {
    const auto digit = HexDigitValue(c);
    if (!digit || (pattern & 0xF0000000u) != 0) return std::nullopt;
    pattern = (pattern << 4) | *digit;
  }
  return pattern;
}

// Digits of a decimal number as a magnitude, stopping as soon as it exceeds
// 2^31, the largest magnitude any sign can use, so that no digit string overflows.
std::optional<std::int64_t> ReadDecimalMagnitude(std::string_view digits) {
  constexpr std::int64_t limit = std::int64_t{1} << 31;
  if (digits.empty()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) return std::nullopt;
  }
  return magnitude;
}

}  // namespace

std::optional<std::int32_t> TryParseWholeNumber(std::string_view text) {
  const auto start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  text.remove_prefix(start);

  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }

  if (!text.empty() && text.front() == '$') {
    const auto pattern = ReadHexPattern(text.substr(1));
    if (!pattern) return std::nullopt;
    // Unsigned negation wraps modulo 2^32, so "-$80000000" is well defined; the
    // conversion back to 32-bit signed is modular since C++20.
    return static_cast<std::int32_t>(negative ? 0u - *pattern : *pattern);
  }

  const auto magnitude = ReadDecimalMagnitude(text);
  if (!magnitude) return std::nullopt;
  const std::int64_t value = negative ? -*magnitude : *magnitude;
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<Amount> TryParseAmount(std::string_view text) {
  const auto value = TryParseWholeNumber(text);
  if (!value) return std::nullopt;
  return ToAmount(*value);
}

std::int32_t ParseWholeNumber(std::string_view text) {
  if (const auto value = TryParseWholeNumber(text)) return *value;
  throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace ledger
