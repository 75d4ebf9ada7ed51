// SPDX-License-Identifier: GPL-3.0-or-later
// The 23-character scientific form in which the budget file stores a period.
#pragma once

#include <string>

#include "ledger/Amount.h"

namespace storage {

// Sign position, one digit, ".", 14 digits, "E", exponent sign, 4 exponent digits:
// 7 is " 7.00000000000000E+0000".
std::string FormatRealField(ledger::PeriodDays value);

}  // namespace storage
