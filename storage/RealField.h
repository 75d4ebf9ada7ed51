// The 23-character scientific form in which the budget file stores a period.
#pragma once

#include <string>

#include "Amount.h"

// Sign position, one digit, ".", 14 digits, "E", exponent sign, 4 exponent digits:
// 7 is " 7.00000000000000E+0000".
std::string FormatRealField(PeriodDays value);
