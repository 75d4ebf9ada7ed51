// SPDX-License-Identifier: GPL-3.0-or-later
// Deposits and expenses: a total is asked once, then shared out over all categories in
// proportion to their budgets, or handed out category by category until none is left.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

#include "forms/Dialogs.h"
#include "forms/RadioGroup.h"
#include "forms/StringGrid.h"
#include "ledger/BudgetArithmetic.h"
#include "ledger/WholeNumber.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"

namespace ui {

using namespace ledger;
using namespace storage;

namespace {

const char* const BalanceOutOfRange = "Balance out of range";

// a + b as an Amount; refuses the whole step when it leaves the 16-bit range.
Amount CheckedSum(int a, int b) {
  const auto sum = ToAmount(static_cast<std::int64_t>(a) + b);
  if (!sum) throw std::runtime_error(BalanceOutOfRange);
  return *sum;
}

}  // namespace

// An entry that is not a 16-bit whole number counts as 0, as does Cancel.
Amount TBudgetData::AskAmount(const std::string& caption, const std::string& prompt) {
  return TryParseAmount(dialogs_.InputBox(caption, prompt, "")).value_or(0);
}

void TBudgetData::btnDepositClick() {
  State.DepositAmount = AskAmount("New Budget", "Enter amount of deposit:");
  if (State.DepositAmount <= 0) return;
  grpDistribute->SetItemIndex(-1);
  grpDistribute->show();
  btnDeposit->hide();
  btnExpense->hide();
}

void TBudgetData::btnExpenseClick() {
  State.ExpenseAmount = AskAmount("New Budget", "Enter total expense ");
  if (State.ExpenseAmount <= 0) return;
  State.BalToDist = State.ExpenseAmount;
  editBalToDist->setText(QString::number(State.BalToDist));
  btnDeposit->hide();
  btnExpense->hide();
  btnEnterDepExp->show();
  lblBalToDist->show();
  editBalToDist->show();
}

void TBudgetData::grpDistributeClick() {
  if (State.DepositAmount > 0 && grpDistribute->ItemIndex() == 0) {
    const DistributeResult result = DistributeDeposit(State.Table, State.DepositAmount);
    if (result != DistributeResult::Distributed) {
      // Refused whole: the choice starts again.
      grpDistribute->SetItemIndex(-1);
      throw std::runtime_error(result == DistributeResult::NoBudgetPerDay
                                   ? "The total budget is 0; distribute this deposit to "
                                     "selected categories"
                                   : BalanceOutOfRange);
    }
    State.DepositAmount = 0;
    grpDistribute->hide();
    ShowIdleControls();
    UpDateScreen(*BudData, *Totals);
    grpDistribute->SetItemIndex(-1);
  }
  if (grpDistribute->ItemIndex() == 1) {
    State.BalToDist = State.DepositAmount;
    grpDistribute->SetItemIndex(-1);
    lblBalToDist->show();
    grpDistribute->hide();
    btnEnterDepExp->show();
    editBalToDist->show();
    editBalToDist->setText(QString::number(State.DepositAmount));
  }
}

// One by-hand step on the current row's category: a deposit adds the entry to it
// (direction +1), an expense takes it out (-1); either way it leaves what is to hand out.
void TBudgetData::HandOut(const std::string& prompt, int direction) {
  CategoryTable& table = State.Table;
  const int r = BudData->Row();
  if (!table.InUse(r)) return;
  const Amount x = AskAmount(table.CatName[r], prompt);
  if (x > State.BalToDist) return;
  const Amount left = CheckedSum(State.BalToDist, -x);
  table.CatBalance[r] = CheckedSum(table.CatBalance[r], direction * x);
  State.BalToDist = left;
  UpDateScreen(*BudData, *Totals);
  editBalToDist->setText(QString::number(State.BalToDist));
}

void TBudgetData::btnEnterDepExpClick() {
  if (State.DepositAmount > 0) HandOut("Enter deposit to category: ", +1);
  if (State.BalToDist == 0) {
    State.DepositAmount = 0;
    ShowIdleControls();
    lblBalToDist->hide();
    editBalToDist->hide();
  }
  if (State.ExpenseAmount > 0) HandOut("Enter expense to category: ", -1);
  if (State.BalToDist == 0) {
    State.ExpenseAmount = 0;
    ShowIdleControls();
    btnEnterDepExp->hide();
    lblBalToDist->hide();
    editBalToDist->hide();
  }
}

void TBudgetData::ShowIdleControls() {
  btnDeposit->show();
  btnExpense->show();
}

}  // namespace ui
