// SPDX-License-Identifier: GPL-3.0-or-later
// What the table gives: the display texts a refresh writes, and the grid cells that show the
// names and those texts; nothing for the header and the totals, which are kept as they are.
#include "ui/SessionSnapshot.h"

#include <algorithm>
#include <tuple>

#include "forms/StringGrid.h"
#include "ledger/BudgetArithmetic.h"
#include "ledger/PeriodTable.h"

namespace ui {

using namespace ledger;

namespace {

constexpr int Slots = MaxCategories + 1;

using Texts = std::array<std::string, Slots>;

// The text a refresh gives entry i of the balance (kind 0), budget (1) or period (2) texts;
// none outside the categories.
std::string TableText(const CategoryTable& table, int kind, int i) {
  if (!table.InUse(i)) return {};
  if (kind == 0) return DisplayText(AmountText(table.CatBalance[i]));
  if (kind == 1) return DisplayText(AmountText(table.CatBudget[i]));
  return DisplayText(PeriodNameOf(table.CatPeriod[i]).value_or(""));
}

// The text the category grid shows at a cell of a category row, from the session's texts.
std::string GridText(const CategoryTable& table, const Texts* texts[3], int col, int row) {
  if (row < 1 || row >= Slots) return {};
  return col == 0 ? table.CatName[row] : (*texts[col - 1])[row];
}

}  // namespace

SessionSnapshot::SessionSnapshot(const SessionState& session, const forms::StringGrid& grid,
                                 const forms::StringGrid& totals)
    : row_(grid.Row()), gridRows_(grid.RowCount()) {
  // Every field of the session is named here: one added to it must be kept here too.
  const auto& [table, balanceText, budgetText, periodText, target, deposit, expense, toDist, notes,
               imports, accounts] = session;
  table_ = table;
  notes_ = notes;
  imports_ = imports;
  accounts_ = accounts;
  periodTarget_ = target;
  depositAmount_ = deposit;
  expenseAmount_ = expense;
  balToDist_ = toDist;
  const Texts* texts[3] = {&balanceText, &budgetText, &periodText};
  for (int kind = 0; kind < 3; ++kind)
    for (int i = 0; i < Slots; ++i)
      if ((*texts[kind])[i] != TableText(table, kind, i))
        texts_.emplace_back(kind * Slots + i, (*texts[kind])[i]);
  int index = 0;
  for (int row = 0; row < grid.RowCount(); ++row)
    for (int col = 0; col < grid.ColCount(); ++col, ++index)
      if (std::string cell = grid.Cells(col, row); cell != GridText(table, texts, col, row))
        cells_.emplace_back(index, std::move(cell));
  for (int row = 0; row < totals.RowCount(); ++row)
    for (int col = 0; col < totals.ColCount(); ++col, ++index)
      if (std::string cell = totals.Cells(col, row); !cell.empty())
        cells_.emplace_back(index, std::move(cell));
}

void SessionSnapshot::RestoreTo(SessionState& session, forms::StringGrid& grid,
                                forms::StringGrid& totals) const {
  auto& [table, balanceText, budgetText, periodText, target, deposit, expense, toDist, notes,
         imports, accounts] = session;
  table = table_;
  notes = notes_;
  imports = imports_;
  accounts = accounts_;
  target = periodTarget_;
  deposit = depositAmount_;
  expense = expenseAmount_;
  toDist = balToDist_;
  Texts* texts[3] = {&balanceText, &budgetText, &periodText};
  for (int kind = 0; kind < 3; ++kind)
    for (int i = 0; i < Slots; ++i) (*texts[kind])[i] = TableText(table, kind, i);
  for (const auto& [at, text] : texts_) (*texts[at / Slots])[at % Slots] = text;

  const Texts* shown[3] = {&balanceText, &budgetText, &periodText};
  grid.SetRowCount(gridRows_);
  auto exception = cells_.begin();
  int index = 0;
  const auto cellAt = [&](std::string base) {
    if (exception != cells_.end() && exception->first == index) return (exception++)->second;
    return base;
  };
  for (int row = 0; row < grid.RowCount(); ++row)
    for (int col = 0; col < grid.ColCount(); ++col, ++index)
      grid.SetCells(col, row, cellAt(GridText(table, shown, col, row)));
  for (int row = 0; row < totals.RowCount(); ++row)
    for (int col = 0; col < totals.ColCount(); ++col, ++index)
      totals.SetCells(col, row, cellAt({}));
}

bool SessionSnapshot::BudgetDiffers(const SessionSnapshot& after) const {
  const auto budgetPart = [](const SessionSnapshot& s) {
    return std::tie(s.table_, s.balToDist_, s.texts_, s.notes_, s.imports_, s.accounts_);
  };
  const auto started = [](Amount total) { return std::max<Amount>(total, 0); };
  return budgetPart(*this) != budgetPart(after) ||
         started(depositAmount_) != started(after.depositAmount_) ||
         started(expenseAmount_) != started(after.expenseAmount_);
}

std::size_t SessionSnapshot::Bytes() const {
  const auto heap = [](const std::string& text) {
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
  };
  std::size_t bytes = sizeof(*this);
  for (const std::string& name : table_.CatName) bytes += heap(name);
  bytes += accounts_.List.capacity() * sizeof(ledger::Account);
  for (const ledger::Account& account : accounts_.List)
    bytes += heap(account.Id) + heap(account.Name);
  for (const Exceptions* list : {&texts_, &cells_}) {
    bytes += list->capacity() * sizeof(Exceptions::value_type);
    for (const auto& entry : *list) bytes += heap(entry.second);
  }
  return bytes;
}

}  // namespace ui
