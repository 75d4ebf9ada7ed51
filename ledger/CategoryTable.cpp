// SPDX-License-Identifier: GPL-3.0-or-later
// The table operations behind the category commands and the data menu.
#include "ledger/CategoryTable.h"

#include <utility>

#include "ledger/PeriodTable.h"

namespace ledger {

const std::array<std::string_view, 20> DefaultCategoryNames{
    "Rent",
    "Food",
    "Allowance",
    "Car - gas",
    "Car - insurance",
    "Car - maintenance",
    "Utilities - Gas",
    "Utilities - Elec",
    "Utilities - Water",
    "Utilities - Garbage",
    "Telephone",
    "Cable TV",
    "Internet",
    "Medical - Insurance",
    "Medical - Misc.",
    "Vacation",
    "Charities",
    "Christmas",
    "Misc. 1",
    "Misc. 2",
};

std::string StoredName(std::string_view name) {
  std::string stored;
  // Dropping CR and Ctrl-Z before the cut means they use up none of the MaxNameLength characters.
  for (const char c : name) {
    if (c != '\r' && c != '\x1a') stored += c;
  }
  if (stored.size() > MaxNameLength) stored.resize(MaxNameLength);
  return stored;
}

namespace {

// A category is spread over four parallel arrays, so its name, balance, budget and period must
// move together here and in SwapSlots.
void CopySlot(CategoryTable& table, int to, int from) {
  table.CatName[to] = table.CatName[from];
  table.CatBalance[to] = table.CatBalance[from];
  table.CatBudget[to] = table.CatBudget[from];
  table.CatPeriod[to] = table.CatPeriod[from];
}

void SwapSlots(CategoryTable& table, int a, int b) {
  std::swap(table.CatName[a], table.CatName[b]);
  std::swap(table.CatBalance[a], table.CatBalance[b]);
  std::swap(table.CatBudget[a], table.CatBudget[b]);
  std::swap(table.CatPeriod[a], table.CatPeriod[b]);
}

void ClearSlotAmounts(CategoryTable& table, int p) {
  table.CatBalance[p] = 0;
  table.CatBudget[p] = 0;
  // The budget arithmetic cannot divide by a period of 0, so a cleared slot gets WeeklyDays
  // instead.
  table.CatPeriod[p] = WeeklyDays;
}

void ClearSlot(CategoryTable& table, int p, std::string name) {
  table.CatName[p] = std::move(name);
  ClearSlotAmounts(table, p);
}

}  // namespace

// The new category takes position p and pushes the old one down. Like the other operations here,
// this leaves TotalBalance and TotalBudget alone; SumBalances and SumBudgets refresh them.
bool CategoryTable::InsertCategory(int p, std::string_view name) {
  if (CatCount >= MaxCategories) return false;
  if (CatCount <= 0) {
    // Only a file can leave the table empty; the new category is then its only row.
    CatCount = 0;
    p = 1;
  } else if (!InUse(p)) {
    return false;
  }
  ++CatCount;
  // Copying runs from the end so that no slot is overwritten before it is copied: with 3
  // categories and p = 2, slot 3 goes to 4, then 2 to 3.
  for (int i = CatCount; i > p; --i) CopySlot(*this, i, i - 1);
  ClearSlot(*this, p, StoredName(name));
  return true;
}

bool CategoryTable::DeleteCategory(int p) {
  // The last remaining category cannot be deleted.
  if (CatCount <= 1 || !InUse(p)) return false;
  const int last = EntriesInUse();
  // Here the copying runs upwards, closing the gap. The old last slot keeps its contents but falls
  // out of use when CatCount drops.
  for (int i = p; i < last; ++i) CopySlot(*this, i, i + 1);
  --CatCount;
  return true;
}

void CategoryTable::RenameCategory(int p, std::string_view name) {
  if (InUse(p)) CatName[p] = StoredName(name);
}

bool CategoryTable::MoveCategoryUp(int p) {
  if (p <= 1 || !InUse(p)) return false;
  SwapSlots(*this, p, p - 1);
  return true;
}

bool CategoryTable::MoveCategoryDown(int p) {
  // Both positions must be in use, so the last category cannot move into an unused slot.
  if (!InUse(p) || !InUse(p + 1)) return false;
  SwapSlots(*this, p, p + 1);
  return true;
}

void CategoryTable::LoadDefaultCategories() {
  CatCount = static_cast<std::int16_t>(DefaultCategoryNames.size());
  for (int p = 1; p <= CatCount; ++p) {
    ClearSlot(*this, p, std::string(DefaultCategoryNames[p - 1]));
  }
  // The other budgets are 0, so this one alone gives deposits a budget to be shared by.
  CatBudget[1] = 100;
}

void CategoryTable::ClearAmounts() {
  for (int p = 1; p <= EntriesInUse(); ++p) ClearSlotAmounts(*this, p);
  // This is the same budget of 1 that GuardTotalBudget falls back to.
  CatBudget[1] = 1;
}

void CategoryTable::ClearCategories() {
  // The old entries are cleared while CatCount still covers them.
  for (int p = 1; p <= EntriesInUse(); ++p) ClearSlot(*this, p, std::string());
  CatCount = 1;
  // A table that was empty skipped the loop, so slot 1 is cleared here in any case.
  ClearSlot(*this, 1, std::string());
  CatBudget[1] = 1;
}

}  // namespace ledger
