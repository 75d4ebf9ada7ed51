// SPDX-License-Identifier: GPL-3.0-or-later
// The accepted lines of an import put into the table as the deposits and expenses a person
// would make of them, all of them or, where one would take a balance out of range, none.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ledger/CategoryTable.h"
#include "ledger/HistoryRow.h"

namespace ledger {

// One accepted line in whole units: money coming in is a deposit, going out an expense.
struct ImportEntry {
  std::int64_t Whole = 0;  // negative for money going out
  // A deposit shared over every category by its budget ("All Categories").
  bool ShareOut = false;
  // Otherwise the categories (by position) and the part of each, which add up to |Whole|.
  std::vector<std::pair<int, std::int64_t>> Parts;
};

enum class ImportRefusal {
  BalanceOutOfRange,  // a balance or the amount itself would leave the 16-bit range
  NoBudgetPerDay,     // a share-out over budgets that add up to nothing per day
  PartsDoNotAddUp,    // the parts are not the line's amount, or name no category in use
};

struct RefusedEntry {
  std::size_t Entry;  // the index of the first entry that cannot be applied
  ImportRefusal Why;
};

// The history rows of each entry, in order, once every entry is in table; table is left as
// it was when any entry is refused. An entry of 0 changes nothing and has no rows. The rows
// of an entry are those of the deposit or expense of that total typed by hand at time.
std::variant<std::vector<std::vector<HistoryRow>>, RefusedEntry> ApplyImport(
    CategoryTable& table, const std::vector<ImportEntry>& entries, const std::string& time);

}  // namespace ledger
