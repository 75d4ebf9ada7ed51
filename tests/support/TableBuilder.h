// SPDX-License-Identifier: GPL-3.0-or-later
// Builds small category tables for the tests from a list of entries.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "ledger/CategoryTable.h"
#include "ledger/PeriodTable.h"

struct Entry {
  std::string name;
  ledger::Amount balance = 0;
  ledger::Amount budget = 0;
  ledger::PeriodDays period = ledger::WeeklyDays;
};

inline constexpr ledger::PeriodDays BiWeekly = 14.0f;
inline constexpr ledger::PeriodDays Monthly = 30.5f;
inline constexpr ledger::PeriodDays Annual = 365.0f;

// Entries at positions 1.., CatCount set to their number; TotalBudget as given.
inline ledger::CategoryTable MakeTable(const std::vector<Entry>& entries,
                                       ledger::PeriodDays totalsPeriod = ledger::WeeklyDays,
                                       std::int32_t totalBudget = 0) {
  ledger::CategoryTable table;
  int p = 0;
  for (const Entry& entry : entries) {
    ++p;
    table.CatName[p] = entry.name;
    table.CatBalance[p] = entry.balance;
    table.CatBudget[p] = entry.budget;
    table.CatPeriod[p] = entry.period;
  }
  table.CatCount = static_cast<std::int16_t>(p);
  table.TotalsPeriod = totalsPeriod;
  table.TotalBudget = totalBudget;
  return table;
}

// A table with the given count and totals period and the entries at positions 1...; the
// count may differ from the entries given, as a file's may.
inline ledger::CategoryTable TableOf(int count, ledger::PeriodDays totalsPeriod,
                                     const std::vector<Entry>& entries) {
  ledger::CategoryTable table = MakeTable(entries, totalsPeriod);
  table.CatCount = static_cast<std::int16_t>(count);
  return table;
}

// How a failing case names an entry: its budget and period.
inline std::ostream& operator<<(std::ostream& out, const Entry& entry) {
  return out << entry.budget << " per " << entry.period;
}

// How a failing check shows a table: the count, the totals and the entries in use.
inline void PrintTo(const ledger::CategoryTable& table, std::ostream* out) {
  *out << "{count " << table.CatCount << ", totals period " << table.TotalsPeriod << ", balance "
       << table.TotalBalance << ", budget " << table.TotalBudget << ":";
  for (int p = 1; p <= table.CatCount && p <= ledger::MaxCategories; ++p) {
    *out << " [" << table.CatName[p] << " " << table.CatBalance[p] << " " << table.CatBudget[p]
         << " per " << table.CatPeriod[p] << "]";
  }
  *out << "}";
}
