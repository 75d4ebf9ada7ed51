// SPDX-License-Identifier: GPL-3.0-or-later
// Editing a balance or budget by double-click, and the period choice for the selected
// category or the totals row.
#include "forms/Dialogs.h"
#include "forms/RadioGroup.h"
#include "forms/StringGrid.h"
#include "ledger/BudgetArithmetic.h"
#include "ledger/PeriodTable.h"
#include "ledger/WholeNumber.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"
#include "ui/Refusals.h"

namespace ui {

using namespace ledger;
using namespace storage;

void TBudgetData::BudDataClick() {
  grpBudgetPeriods->SetItemIndex(-1);
  State.PeriodTarget = Target::SelectedCategory;
}

void TBudgetData::TotalsClick() {
  grpBudgetPeriods->SetItemIndex(-1);
  State.PeriodTarget = Target::TotalsRow;
}

void TBudgetData::grpBudgetPeriodsClick() {
  CategoryTable& table = State.Table;
  if (const auto days = PeriodOfIndex(grpBudgetPeriods->ItemIndex())) {
    if (State.PeriodTarget == Target::TotalsRow) {
      table.TotalsPeriod = *days;
    } else if (const int r = BudData->Row(); table.InUse(r)) {
      table.CatPeriod[r] = *days;
    }
  }
  UpDateScreen(*BudData, *Totals);
}

void TBudgetData::BudDataDblClick() {
  const int col = BudData->Col();
  if (col == 1 || col == 2) EditAmountCell(col);
}

// One edit of a balance (column 1) or a budget (column 2). A valid 16-bit number confirmed
// with OK is stored, also when it is the offered text (after the guard that text is no
// longer the stored budget), and then shown as its decimal text; the total is recomputed
// either way.
void TBudgetData::EditAmountCell(int col) {
  CategoryTable& table = State.Table;
  const int r = BudData->Row();
  if (!table.InUse(r)) return;
  const bool balance = col == 1;
  std::string& text = balance ? State.BalanceText[r] : State.BudgetText[r];
  // The prompt does not name the category; a screen reader hears it in the field's
  // description.
  const std::string category = "for " + std::string(table.CatName[r]);
  const auto answer = balance ? dialogs_.InputBox("New Balance for selected Category",
                                                  "Enter new category balance", text, category)
                              : dialogs_.InputBox("New Budget for Selected Category",
                                                  "Enter new category budget ", text, category);
  if (const auto value = answer ? TryParseAmount(*answer) : std::nullopt) {
    (balance ? table.CatBalance[r] : table.CatBudget[r]) = *value;
    text = DisplayText(AmountText(*value));
    BudData->SetCells(col, r, text);
  } else if (answer) {
    PostNotice(NotAnAmount(*answer));
  }
  if (balance) {
    SumBalances(table);
    Totals->SetCells(1, 0, AmountText(table.TotalBalance));
  } else {
    SumBudgets(table);
    if (GuardTotalBudget(table)) BudData->SetCells(2, 1, "1");
    Totals->SetCells(2, 0, AmountText(table.TotalBudget));
  }
  Changed();
}

}  // namespace ui
