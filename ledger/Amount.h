// SPDX-License-Identifier: GPL-3.0-or-later
// The money and period types every layer shares.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace ledger {

// A whole number of currency units, as stored per category.
using Amount = std::int16_t;

// The Amount holding value, or nothing when value lies outside -32768..32767: the one
// range check of every number that becomes an Amount.
constexpr std::optional<Amount> ToAmount(std::int64_t value) {
  if (value < std::numeric_limits<Amount>::min() || value > std::numeric_limits<Amount>::max()) {
    return std::nullopt;
  }
  return static_cast<Amount>(value);
}

// The length of a budget period in days.
using PeriodDays = float;

}  // namespace ledger
