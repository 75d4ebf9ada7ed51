// SPDX-License-Identifier: GPL-3.0-or-later
// The category table as CSV for a spreadsheet: the bytes of "Export to CSV".
#pragma once

#include <string>

#include "ledger/CategoryTable.h"

namespace storage {

// "Category,Balance,Budget,Period,Budget per <totals period>,Days covered", then one line per
// category; UTF-8, RFC 4180 quoting, CR LF line ends. Days covered is empty where the envelope
// picture shows a dash, so that a spreadsheet still reads the column as numbers.
std::string FormatBudgetCsv(const ledger::CategoryTable& table);

}  // namespace storage
