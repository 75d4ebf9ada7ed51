// SPDX-License-Identifier: GPL-3.0-or-later
// The notices that say why the work window refused an entry.
#pragma once

#include <QString>
#include <string_view>

#include "ledger/Amount.h"

namespace ui {

// Why a deposit or an expense was refused as a whole, the reconcile's difference too.
inline constexpr const char* BalanceOutOfRange = "Balance out of range";
inline constexpr const char* NoTotalBudget =
    "The total budget is not above 0; distribute this deposit to selected categories";

// Why typed is taken as no amount: "Whole units only: 12.50 is not a whole number." for a
// number with a decimal point or comma, "Not a whole number from -32768 to 32767." for
// anything else.
QString NotAnAmount(std::string_view typed);

// Why a by-hand part was refused: "More than the 70 left to distribute."
QString MoreThanLeft(ledger::Amount left);

}  // namespace ui
