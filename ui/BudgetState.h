// SPDX-License-Identifier: GPL-3.0-or-later
// Everything the work window keeps for the whole run: the table, its display texts,
// the target of the period choice, the deposit and expense in progress, and the file.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "ledger/CategoryTable.h"
#include "storage/BudgetFile.h"

namespace ui {

inline constexpr std::size_t MaxDisplayText = 10;

enum class Target { SelectedCategory, TotalsRow };

struct BudgetState {
  // folder: where Budget.dta and the help texts are, the working directory in the program.
  explicit BudgetState(const std::filesystem::path& folder = ".") : Folder(folder), File(folder) {}

  std::filesystem::path Folder;
  storage::BudgetFile File;
  ledger::CategoryTable Table;

  // The texts shown in the balance, budget and period columns, at most 10 characters each.
  std::array<std::string, ledger::MaxCategories + 1> BalanceText{};
  std::array<std::string, ledger::MaxCategories + 1> BudgetText{};
  std::array<std::string, ledger::MaxCategories + 1> PeriodText{};

  Target PeriodTarget = Target::SelectedCategory;

  // The deposit or expense in progress, and what is left of it to hand out.
  ledger::Amount DepositAmount = 0;
  ledger::Amount ExpenseAmount = 0;
  ledger::Amount BalToDist = 0;
};

// A display text as stored: cut to its first 10 characters.
inline std::string DisplayText(std::string_view text) {
  return std::string(text.substr(0, MaxDisplayText));
}

}  // namespace ui
