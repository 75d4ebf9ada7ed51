// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing a table before and after a command, category by category.
#include "ledger/BalanceChanges.h"

#include <algorithm>

namespace ledger {

namespace {

// A count from a damaged table must never reach past the arrays.
int SlotsInUse(const CategoryTable& table) {
  // A negative CatCount gives 0 and one above MaxCategories gives MaxCategories, which bounds each
  // loop over positions below.
  return std::clamp<int>(table.CatCount, 0, MaxCategories);
}

}  // namespace

std::vector<HistoryRow> BalanceChanges(const CategoryTable& before, const CategoryTable& after,
                                       HistoryAction action, std::optional<Amount> total,
                                       const std::string& time) {
  std::vector<HistoryRow> rows;
  // The difference of two 16-bit balances can reach 65535 either way, so the change is 32 bits
  // wide.
  const auto add = [&](const std::string& name, std::int32_t change, Amount balance) {
    if (change != 0) rows.push_back({time, action, name, change, balance, total});
  };
  const int oldCount = SlotsInUse(before);
  const int newCount = SlotsInUse(after);
  for (int p = 1; p <= std::max(oldCount, newCount); ++p) {
    const bool old = p <= oldCount;
    const bool now = p <= newCount;
    if (old && now && before.CatName[p] == after.CatName[p]) {
      add(after.CatName[p], after.CatBalance[p] - before.CatBalance[p], after.CatBalance[p]);
      continue;
    }
    // Inserting an empty B before A, which holds 5, gives A -5 at position 1 and A +5 at position
    // 2. B adds no row, and the changes sum to 0.
    if (old) add(before.CatName[p], -before.CatBalance[p], 0);
    if (now) add(after.CatName[p], after.CatBalance[p], after.CatBalance[p]);
  }
  return rows;
}

std::optional<HistoryRow> RemovedBalance(const CategoryTable& table, int p,
                                         const std::string& time) {
  if (p < 1 || p > SlotsInUse(table) || table.CatBalance[p] == 0) return std::nullopt;
  return HistoryRow{time, HistoryAction::Delete, table.CatName[p], -table.CatBalance[p], 0, {}};
}

std::vector<HistoryRow> CommandChanges(const CategoryTable& before, const CategoryTable& after,
                                       HistoryAction action, std::optional<Amount> total,
                                       const std::string& time) {
  const int oldCount = SlotsInUse(before);
  const int newCount = SlotsInUse(after);
  std::vector<HistoryRow> rows;
  if (action == HistoryAction::Delete) {
    // A delete that was refused leaves the count as it was and gives no row.
    if (newCount != oldCount - 1) return rows;
    int p = 1;
    // With A=5, B=7, C=2 turned into A=5, C=2 the walk stops at 2, and the row says B -7. When no
    // position differs, p ends at oldCount, the removed last category. Among equal neighbours it
    // may stop at a later one, which yields the same row.
    while (p <= newCount && before.CatName[p] == after.CatName[p] &&
           before.CatBalance[p] == after.CatBalance[p])
      ++p;
    if (auto row = RemovedBalance(before, p, time)) rows.push_back(std::move(*row));
    return rows;
  }
  if (action == HistoryAction::Rename) {
    // A rename moves no money: the change is 0, total is not recorded, and the new name goes in
    // the last field.
    for (int p = 1; p <= std::min(oldCount, newCount); ++p)
      if (before.CatName[p] != after.CatName[p])
        rows.push_back({time, action, before.CatName[p], 0, after.CatBalance[p], std::nullopt,
                        after.CatName[p]});
    return rows;
  }
  return BalanceChanges(before, after, action, total, time);
}

}  // namespace ledger
