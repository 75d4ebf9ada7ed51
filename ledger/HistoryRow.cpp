// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the history actions, as History.csv spells them.
#include "ledger/HistoryRow.h"

#include <array>
#include <utility>

namespace ledger {

namespace {

constexpr std::array<std::pair<HistoryAction, std::string_view>, 6> ActionNames{{
    {HistoryAction::Deposit, "Deposit"},
    {HistoryAction::Expense, "Expense"},
    {HistoryAction::Edit, "Edit"},
    {HistoryAction::Delete, "Delete"},
    {HistoryAction::Reload, "Reload"},
    {HistoryAction::Clear, "Clear"},
}};

}  // namespace

std::string_view ActionName(HistoryAction action) {
  for (const auto& [each, name] : ActionNames)
    if (each == action) return name;
  return {};
}

std::optional<HistoryAction> ActionNamed(std::string_view name) {
  for (const auto& [action, each] : ActionNames)
    if (each == name) return action;
  return std::nullopt;
}

}  // namespace ledger
