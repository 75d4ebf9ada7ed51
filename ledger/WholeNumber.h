// Reading a whole number typed by the user: blanks, an optional sign, then decimal
// digits or "$" and hexadecimal digits, nothing after.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

// The failure of the strict reading; its message names the text.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value of text, or nothing when it is not a whole number of 32 bits.
std::optional<std::int32_t> TryParseWholeNumber(std::string_view text);

// The value of text; throws EConvertError "'<text>' is not a valid integer value".
std::int32_t ParseWholeNumber(std::string_view text);
