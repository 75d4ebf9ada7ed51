// SPDX-License-Identifier: GPL-3.0-or-later
// The Budget.dta format in memory: the table as the file's bytes, and the bytes as a table.
#pragma once

#include <string>
#include <string_view>

#include "ledger/CategoryTable.h"

namespace storage {

// The file's bytes for table: count, totals period, then four lines per category,
// every line ended by CR LF.
std::string FormatBudget(const ledger::CategoryTable& table);

// The table that bytes hold, read field by field. Throws EInOutError 106 on a bad number,
// an integer that does not fit its 16-bit field, or a count above 100.
ledger::CategoryTable ParseBudget(std::string_view bytes);

}  // namespace storage
