// SPDX-License-Identifier: GPL-3.0-or-later
// One change of a category's balance, as a session records it and History.csv keeps it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ledger/Amount.h"

namespace ledger {

enum class HistoryAction { Deposit, Expense, Edit, Delete, Reload, Clear };

// "Deposit", "Expense", "Edit", "Delete", "Reload", "Clear".
std::string_view ActionName(HistoryAction action);

// The action of one of those names; nothing for any other text.
std::optional<HistoryAction> ActionNamed(std::string_view name);

struct HistoryRow {
  std::string Time;  // local time of the command, "YYYY-MM-DDTHH:MM:SS"
  HistoryAction Action = HistoryAction::Edit;
  std::string Category;         // the name as the table stores it (Windows-1252)
  std::int32_t Change = 0;      // the signed change of the balance
  Amount Balance = 0;           // the balance after it
  std::optional<Amount> Total;  // the total entered for a whole deposit or expense

  bool operator==(const HistoryRow&) const = default;
};

}  // namespace ledger
