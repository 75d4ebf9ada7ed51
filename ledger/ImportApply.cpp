// SPDX-License-Identifier: GPL-3.0-or-later
// Each entry on a copy of the table: a part by hand changes its category's balance, a
// share-out goes through the deposit's own distribution.
#include "ledger/ImportApply.h"

#include <optional>

#include "ledger/BalanceChanges.h"
#include "ledger/BudgetArithmetic.h"

namespace ledger {

namespace {

// The rows of one entry applied to table, or why it cannot be; then table may hold part of
// the entry, and the caller drops it.
std::variant<std::vector<HistoryRow>, ImportRefusal> ApplyEntry(CategoryTable& table,
                                                                const ImportEntry& entry,
                                                                const std::string& time) {
  if (entry.Whole == 0) return std::vector<HistoryRow>{};
  const bool deposit = entry.Whole > 0;
  const std::optional<Amount> total = ToAmount(deposit ? entry.Whole : -entry.Whole);
  if (!total) return ImportRefusal::BalanceOutOfRange;
  const HistoryAction action = deposit ? HistoryAction::Deposit : HistoryAction::Expense;
  if (entry.ShareOut) {
    if (!deposit) return ImportRefusal::PartsDoNotAddUp;
    CategoryTable shared = table;
    SumBudgets(shared);
    switch (DistributeDeposit(shared, *total)) {
      case DistributeResult::NoBudgetPerDay:
        return ImportRefusal::NoBudgetPerDay;
      case DistributeResult::BalanceOutOfRange:
        return ImportRefusal::BalanceOutOfRange;
      case DistributeResult::Distributed:
        break;
    }
    std::vector<HistoryRow> rows = BalanceChanges(table, shared, action, total, time);
    table = std::move(shared);
    return rows;
  }
  std::int64_t handedOut = 0;
  for (const auto& [p, part] : entry.Parts) {
    if (!table.InUse(p) || part <= 0) return ImportRefusal::PartsDoNotAddUp;
    handedOut += part;
  }
  if (handedOut != *total) return ImportRefusal::PartsDoNotAddUp;
  std::vector<HistoryRow> rows;
  rows.reserve(entry.Parts.size());
  for (const auto& [p, part] : entry.Parts) {
    const std::optional<Amount> balance = ToAmount(table.CatBalance[p] + (deposit ? part : -part));
    if (!balance) return ImportRefusal::BalanceOutOfRange;
    table.CatBalance[p] = *balance;
    rows.push_back({time, action, table.CatName[p],
                    static_cast<std::int32_t>(deposit ? part : -part), *balance, total});
  }
  return rows;
}

}  // namespace

std::variant<std::vector<std::vector<HistoryRow>>, RefusedEntry> ApplyImport(
    CategoryTable& table, const std::vector<ImportEntry>& entries, const std::string& time) {
  CategoryTable working = table;
  std::vector<std::vector<HistoryRow>> rows;
  rows.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto applied = ApplyEntry(working, entries[i], time);
    if (const auto* why = std::get_if<ImportRefusal>(&applied)) return RefusedEntry{i, *why};
    rows.push_back(std::move(std::get<std::vector<HistoryRow>>(applied)));
  }
  table = std::move(working);
  return rows;
}

}  // namespace ledger
