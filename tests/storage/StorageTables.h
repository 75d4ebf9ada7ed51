// SPDX-License-Identifier: GPL-3.0-or-later
// Small category tables and file contents for the storage tests.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/CategoryTable.h"
#include "tests/support/TableBuilder.h"

// A row as a file may leave it: a period of 0 unless given.
struct Row {
  std::string name;
  ledger::Amount balance = 0;
  ledger::Amount budget = 0;
  ledger::PeriodDays period = 0.0f;
};

// A table with the given count and totals period and the rows at positions 1...; the count
// may differ from the rows given, as a file's may.
inline ledger::CategoryTable TableOf(int count, ledger::PeriodDays totalsPeriod,
                                     const std::vector<Row>& rows) {
  std::vector<Entry> entries;
  for (const Row& row : rows) entries.push_back({row.name, row.balance, row.budget, row.period});
  ledger::CategoryTable table = MakeTable(entries, totalsPeriod);
  table.CatCount = static_cast<std::int16_t>(count);
  return table;
}

// The lines, each ended by CR LF, as the writer ends them.
inline std::string CrLfLines(std::initializer_list<std::string_view> lines) {
  std::string bytes;
  for (const std::string_view line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}
