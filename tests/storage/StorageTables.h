// Small category tables and file contents for the storage tests, and a readable print of a table.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "CategoryTable.h"

struct Row {
  std::string name;
  Amount balance = 0;
  Amount budget = 0;
  PeriodDays period = 0.0f;
};

// A table with the given count and totals period and the rows at positions 1...
inline CategoryTable TableOf(int count, PeriodDays totalsPeriod, const std::vector<Row>& rows) {
  CategoryTable table;
  table.CatCount = static_cast<std::int16_t>(count);
  table.TotalsPeriod = totalsPeriod;
  std::size_t p = 0;
  for (const Row& row : rows) {
    ++p;
    table.CatName[p] = row.name;
    table.CatBalance[p] = row.balance;
    table.CatBudget[p] = row.budget;
    table.CatPeriod[p] = row.period;
  }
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

// Found by argument-dependent lookup, so that a failing comparison shows the rows in use.
inline void PrintTo(const CategoryTable& table, std::ostream* out) {
  *out << "{count " << table.CatCount << ", totals period " << table.TotalsPeriod;
  for (int p = 1; p <= table.CatCount && p <= MaxCategories; ++p) {
    const auto i = static_cast<std::size_t>(p);
    *out << ", [" << table.CatName[i] << "|" << table.CatBalance[i] << "|" << table.CatBudget[i] << "|"
         << table.CatPeriod[i] << "]";
  }
  *out << "}";
}
