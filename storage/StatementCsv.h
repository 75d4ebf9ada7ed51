// SPDX-License-Identifier: GPL-3.0-or-later
// A statement as the readers give it, written as CSV for checking a file by eye or by script.
#pragma once

#include <string>

#include "storage/Statement.h"

namespace storage {

// One line a statement line: date, amount, payee, memo, id, account, currency; then
// "closing balance,<amount>,<date>" for each closing balance the file states (the date empty
// when it states none). Amounts exactly as the file gives them, texts guarded against a
// spreadsheet's formulas, each line ending in LF.
std::string FormatStatementCsv(const Statement& statement);

}  // namespace storage
