// SPDX-License-Identifier: GPL-3.0-or-later
// How a failing check shows a history row: as its line of History.csv would read.
#pragma once

#include <ostream>

#include "ledger/HistoryRow.h"

namespace ledger {

inline void PrintTo(const HistoryRow& row, std::ostream* out) {
  *out << "{" << row.Time << " " << ActionName(row.Action) << " \"" << row.Category << "\" "
       << row.Change << " -> " << row.Balance;
  if (row.Total) *out << " of " << *row.Total;
  if (!row.NewName.empty()) *out << " to \"" << row.NewName << "\"";
  if (row.HasLineColumns())
    *out << " [" << row.Date << " \"" << row.Payee << "\" \"" << row.Memo << "\" " << row.Import
         << "]";
  *out << "}";
}

}  // namespace ledger
