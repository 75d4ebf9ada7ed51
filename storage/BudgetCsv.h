// SPDX-License-Identifier: GPL-3.0-or-later
// The category table as CSV for a spreadsheet: the bytes of "Export to CSV".
#pragma once

#include <string>

#include "ledger/CategoryTable.h"

namespace storage {

// "Category,Balance,Budget,Period,Budget per <totals period in words>,Days covered", then one
// line per category; UTF-8, RFC 4180 quoting, CR LF line ends. Days covered is "overdrawn" for
// a balance below 0, as the envelope picture says, and empty where it shows a dash.
std::string FormatBudgetCsv(const ledger::CategoryTable& table);

}  // namespace storage
