// SPDX-License-Identifier: GPL-3.0-or-later
// The category buttons and the "Default Data" menu of the work window.
#include <stdexcept>

#include "forms/Dialogs.h"
#include "forms/StringGrid.h"
#include "ledger/BudgetArithmetic.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"
#include "ui/UndoRecorder.h"

namespace ui {

using namespace ledger;
using namespace storage;

namespace {

const std::string NameCaption = "New Category Name";
const std::string NamePrompt = "Enter new category name ";

}  // namespace

void TBudgetData::CatAddClick() {
  CategoryTable& table = State.Table;
  if (table.CatCount >= MaxCategories) throw std::runtime_error(TooManyCategoriesText);
  const int row = BudData->Row();
  // Off the categories (an empty table, or the former header row of a table once read
  // without any) there is no selected name to keep: OK adds the category first.
  const bool onCategory = table.InUse(row);
  const std::string selected = onCategory ? table.CatName[row] : std::string();
  const auto answer = dialogs_.InputBox(NameCaption, NamePrompt, selected);
  if (!answer || (onCategory && *answer == selected)) return;
  const int p = onCategory ? row : 1;
  table.InsertCategory(p, *answer);
  UpDateScreen(*BudData, *Totals);
  BudData->SetRow(p);
}

void TBudgetData::CatDeleteClick() {
  CategoryTable& table = State.Table;
  if (!table.InUse(BudData->Row())) return;
  table.DeleteCategory(BudData->Row());
  // The total is summed again without the deleted row before the guard looks at it.
  SumBudgets(table);
  if (GuardTotalBudget(table)) BudData->SetCells(2, 1, "1");
  UpDateScreen(*BudData, *Totals);
}

void TBudgetData::btnRenameClick() {
  CategoryTable& table = State.Table;
  const int p = BudData->Row();
  if (!table.InUse(p)) return;
  const auto answer = dialogs_.InputBox(NameCaption, NamePrompt, table.CatName[p]);
  // Cancel and an unchanged name leave the table and the screen alone.
  if (!answer || *answer == table.CatName[p]) return;
  table.RenameCategory(p, *answer);
  UpDateScreen(*BudData, *Totals);
}

void TBudgetData::btnUPClick() {
  const int p = BudData->Row();
  // The row is tested first, so a move is tried only on a category; a refused move keeps the
  // selection.
  if (!State.Table.InUse(p) || !State.Table.MoveCategoryUp(p)) return;
  // The selection follows the category, row 3 to row 2, so pressing again moves the same one
  // further.
  BudData->SetRow(p - 1);
  UpDateScreen(*BudData, *Totals);
}

void TBudgetData::btnDOWNClick() {
  const int p = BudData->Row();
  if (!State.Table.InUse(p) || !State.Table.MoveCategoryDown(p)) return;
  BudData->SetRow(p + 1);
  UpDateScreen(*BudData, *Totals);
}

// Closes the help pane before asking, and it stays closed whatever the answer. Anything but Yes
// counts as a refusal.
bool TBudgetData::Confirmed(const std::string& question) {
  CloseHelpPane();
  return dialogs_.Confirm(question) == forms::Dialogs::Answer::Yes;
}

void TBudgetData::mnuPriorDataClick() {
  if (!Confirmed("Reload previously saved data?")) return;
  State.File.ReadBudgetFile(State.Table);
  UpDateScreen(*BudData, *Totals);
}

void TBudgetData::mnuDefaultDataClick() {
  if (!Confirmed("Reload original default budget categories?")) return;
  State.Table.LoadDefaultCategories();
  UpDateScreen(*BudData, *Totals);
}

void TBudgetData::mnuClearDataClick() {
  if (!Confirmed("Clear all budget and balance data?")) return;
  // Only the table is cleared here: the handler leaves a deposit or expense in progress as it is.
  State.Table.ClearAmounts();
  UpDateScreen(*BudData, *Totals);
}

void TBudgetData::mnuClearCatsDataClick() {
  if (!Confirmed("Clear all budget categories?")) return;
  State.Table.ClearCategories();
  UpDateScreen(*BudData, *Totals);
}

// The table as the last session left it, with its rows, notes, imports and accounts, unsaved; a
// deposit or expense under way ends, as its amounts belong to the table replaced.
void TBudgetData::mnuRestoreDroppedClick() {
  if (!State.Recovery.HasDroppedChanges()) return;
  undo_->StepStandsFor(State.Recovery.RestoreDropped(State));
  State.DepositAmount = 0;
  State.ExpenseAmount = 0;
  State.BalToDist = 0;
  UpDateScreen(*BudData, *Totals);
  ShowStep();
}

}  // namespace ui
