// SPDX-License-Identifier: GPL-3.0-or-later
// Decimal numbers read into the extended format, correctly rounded.
#pragma once

#include <cstdint>
#include <string_view>

#include "ledger/ExtendedReal.h"

namespace ledger {

// The extended value nearest to digits x 10^scale (a half to the even neighbour), where
// digits holds only '0' to '9', any number of them; infinity beyond the largest value,
// zero below half the smallest.
ExtendedReal NearestExtended(std::string_view digits, std::int64_t scale);

}  // namespace ledger
