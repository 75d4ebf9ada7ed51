// SPDX-License-Identifier: GPL-3.0-or-later
// The whole budget in memory: up to 100 categories, the totals period and the two totals.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ledger/Amount.h"

namespace ledger {

inline constexpr int MaxCategories = 100;
// Why a category beyond them is refused.
inline const std::string TooManyCategoriesText =
    "A budget holds at most " + std::to_string(MaxCategories) + " categories";
inline constexpr std::size_t MaxNameLength = 25;

// The 20 categories of "Reload Default Data", in order.
extern const std::array<std::string_view, 20> DefaultCategoryNames;

// A name as the table stores it: CR and Ctrl-Z removed (they would break the
// file's lines), then cut to its first 25 bytes.
std::string StoredName(std::string_view name);

// Positions count from 1, as the rows of the category grid do; index 0 of each
// array is unused. Entries 1..CatCount are in use; the other slots carry no meaning.
struct CategoryTable {
  std::int16_t CatCount = 0;
  std::array<std::string, MaxCategories + 1> CatName{};
  std::array<Amount, MaxCategories + 1> CatBalance{};
  std::array<Amount, MaxCategories + 1> CatBudget{};
  std::array<PeriodDays, MaxCategories + 1> CatPeriod{};
  PeriodDays TotalsPeriod = 0.0f;

  // Derived by the sums of BudgetArithmetic.h; 32-bit so that they show true sums.
  std::int32_t TotalBalance = 0;
  std::int32_t TotalBudget = 0;

  // A new category (balance 0, budget 0, Weekly) at position p, before the one
  // that stood there. A table without categories takes it at position 1 whatever p is.
  // False, with nothing changed, when the table is full or p is not 1..CatCount.
  bool InsertCategory(int p, std::string_view name);

  // Removes the category at p unless it is the only one (or p is not in use).
  bool DeleteCategory(int p);

  // Sets the name at p; does nothing when p is not in use.
  void RenameCategory(int p, std::string_view name);

  // Swap the categories at p and p-1 (or p+1); false when there is no neighbour.
  bool MoveCategoryUp(int p);
  bool MoveCategoryDown(int p);

  // The 20 default categories: all zero, Weekly, with a budget of 100 for the first.
  void LoadDefaultCategories();

  // Balances and budgets to 0, periods to Weekly, the first budget 1; names stay.
  void ClearAmounts();

  // One category with an empty name, balance 0, budget 1, Weekly.
  void ClearCategories();

  // The number of entries that may be read: CatCount held to 0..100, since only a
  // damaged file gives another count and it must never reach past the arrays.
  int EntriesInUse() const { return std::clamp<int>(CatCount, 0, MaxCategories); }

  bool InUse(int p) const { return p >= 1 && p <= EntriesInUse(); }

  bool operator==(const CategoryTable&) const = default;
};

}  // namespace ledger
