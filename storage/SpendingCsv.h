// SPDX-License-Identifier: GPL-3.0-or-later
// A month of the spending report as CSV for a spreadsheet: the bytes of its "Export…".
#pragma once

#include <string>
#include <vector>

#include "ledger/Spending.h"

namespace storage {

// The report's column names, then one line per line of the report with the texts the window
// shows; UTF-8, RFC 4180 quoting, names guarded against formulas, CR LF line ends.
std::string FormatSpendingCsv(const std::vector<ledger::SpendingLine>& lines);

}  // namespace storage
