// SPDX-License-Identifier: GPL-3.0-or-later
// The history rows of one command: a row for each category whose balance it changed, the
// category a Delete removed, the names a Rename changed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ledger/CategoryTable.h"
#include "ledger/HistoryRow.h"

namespace ledger {

// The changes from before to after, in position order. A position whose name is the same in
// both tables is one category: a row when its balance changed. Where the names differ (or
// only one table uses the position), the old category left with its balance and the new one
// came with its own: a row for each of them whose balance is not 0. So the changes always
// add up to the change of the total balance.
std::vector<HistoryRow> BalanceChanges(const CategoryTable& before, const CategoryTable& after,
                                       HistoryAction action, std::optional<Amount> total,
                                       const std::string& time);

// The row of the category at p removed with its balance; nothing when that balance is 0 or
// p is not in use.
std::optional<HistoryRow> RemovedBalance(const CategoryTable& table, int p,
                                         const std::string& time);

// The rows of a command of action that turned before into after. A Delete removed one
// category: the first whose name or balance is not the one at that position after it (its
// budget may be the guard's). A Rename changed names in place: a row for each. Any other
// action: BalanceChanges.
std::vector<HistoryRow> CommandChanges(const CategoryTable& before, const CategoryTable& after,
                                       HistoryAction action, std::optional<Amount> total,
                                       const std::string& time);

}  // namespace ledger
