// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a typed whole number: both readings agree with each other and with a plain
// reference reading, and every value they give reads back from its decimal and hex texts.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "ledger/WholeNumber.h"

using namespace ledger;

namespace {

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDecimal(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

template <typename Predicate>
bool AllOf(std::string_view digits, Predicate digit) {
  for (const char c : digits)
    if (!digit(c)) return false;
  return true;
}

// The same rules by another route: strip leading zeros, bound the number of digits, then
// let from_chars convert what is left.
std::optional<std::int32_t> ReferenceReading(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  text.remove_prefix(start);
  const bool negative = text.front() == '-';
  if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
  const bool hex = !text.empty() && text.front() == '$';
  if (hex) text.remove_prefix(1);
  if (text.empty() || !AllOf(text, hex ? IsHex : IsDecimal)) return std::nullopt;

  std::string_view significant = text.substr(std::min(text.find_first_not_of('0'), text.size()));
  if (significant.empty()) significant = "0";
  if (significant.size() > (hex ? 8u : 10u)) return std::nullopt;
  std::uint64_t magnitude = 0;
  std::from_chars(significant.data(), significant.data() + significant.size(), magnitude,
                  hex ? 16 : 10);
  if (hex) {
    const auto pattern = static_cast<std::uint32_t>(magnitude);
    return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
  }
  const std::int64_t value =
      negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string HexText(std::int32_t value) {
  char digits[9] = {};
  const auto end = std::to_chars(digits, digits + 8, static_cast<std::uint32_t>(value), 16).ptr;
  return "$" + std::string(digits, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int32_t> value = TryParseWholeNumber(text);
  Require(value == ReferenceReading(text), "the reading agrees with the reference reading");

  try {
    const std::int32_t strict = ParseWholeNumber(text);
    Require(value && strict == *value, "the strict reading gives the same value");
  } catch (const EConvertError& error) {
    Require(!value, "the strict reading fails only on an invalid text");
    // what() is a C string: a text with a NUL shows up to it.
    const std::string message = "'" + std::string(text) + "' is not a valid integer value";
    Require(
        std::string_view(error.what()) == std::string_view(message).substr(0, message.find('\0')),
        "the strict failure names the text");
  }

  if (value) {
    Require(TryParseWholeNumber(std::to_string(*value)) == value, "the decimal text reads back");
    Require(TryParseWholeNumber(HexText(*value)) == value, "the hex text reads back");
  }
  return 0;
}
