// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the number of a real field: the token's syntax and its nearest single-precision value.
#pragma once

#include <optional>
#include <string_view>

#include "ledger/Amount.h"

namespace storage {

// The value of a token (a run of characters above code 32, as the field read cuts it) in
// the real syntax: sign, digits with an optional point, an exponent in the whole-number
// syntax within -4998..4998. Computed in extended precision, then rounded to single
// precision. Nothing when the syntax is wrong or the magnitude is too large for single
// precision; a value too small for it gives the nearest, possibly zero.
std::optional<ledger::PeriodDays> ReadRealToken(std::string_view token);

}  // namespace storage
