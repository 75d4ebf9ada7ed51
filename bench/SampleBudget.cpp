// SPDX-License-Identifier: GPL-3.0-or-later
// Names and amounts come from fixed formulas, so every run measures the same budget.
#include "bench/SampleBudget.h"

#include <string>

#include "ledger/BudgetArithmetic.h"
#include "ledger/PeriodTable.h"

using namespace ledger;

namespace {

constexpr const char* Stems[] = {"Groceries", "Rent",  "Electricity", "Car Insurance", "Savings",
                                 "Clothing",  "Gifts", "Dentist",     "Holidays",      "Phone"};

}  // namespace

CategoryTable SampleBudget(int variant) {
  CategoryTable table;
  table.CatCount = MaxCategories;
  table.TotalsPeriod = PeriodTable[2].days;
  for (int i = 1; i <= MaxCategories; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    table.CatName[slot] =
        StoredName(std::string(Stems[i % 10]) + (variant ? " B" : " ") + std::to_string(i));
    table.CatBalance[slot] = static_cast<Amount>((i * 137 + variant * 11) % 2000 - 300);
    table.CatBudget[slot] = static_cast<Amount>(10 + (i * 53 + variant * 7) % 900);
    table.CatPeriod[slot] = PeriodTable[static_cast<std::size_t>((i + variant) % 7)].days;
  }
  SumBalances(table);
  SumBudgets(table);
  return table;
}
