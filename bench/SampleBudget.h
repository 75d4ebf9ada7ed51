// SPDX-License-Identifier: GPL-3.0-or-later
// The 100-category budgets that every benchmark works on: a household's names, amounts of
// every size and sign, and all seven periods.
#pragma once

#include "ledger/CategoryTable.h"

// variant 0 and 1 differ in every name, amount and period, so that drawing one after the
// other changes every cell.
ledger::CategoryTable SampleBudget(int variant = 0);
