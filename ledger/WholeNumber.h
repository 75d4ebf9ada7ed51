// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole number typed by the user: blanks, an optional sign, then decimal
// digits or "$" and hexadecimal digits, nothing after.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "ledger/Amount.h"

namespace ledger {

// The failure of the strict reading; its message names the text.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value of text, or nothing when it is not a whole number of 32 bits.
std::optional<std::int32_t> TryParseWholeNumber(std::string_view text);

// The value of text when it is a whole number that fits an Amount; a typed amount
// outside -32768..32767 counts as no number at all.
std::optional<Amount> TryParseAmount(std::string_view text);

// The value of text; throws EConvertError "'<text>' is not a valid integer value".
std::int32_t ParseWholeNumber(std::string_view text);

}  // namespace ledger
