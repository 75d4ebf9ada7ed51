// SPDX-License-Identifier: GPL-3.0-or-later
// Deposits and expenses: a total is asked once, then shared out over all categories in
// proportion to their budgets, or handed out category by category until none is left.
// The handlers change the amounts; ShowStep alone shows and hides the controls.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <stdexcept>
#include <vector>

#include "forms/Dialogs.h"
#include "forms/RadioGroup.h"
#include "forms/StringGrid.h"
#include "ledger/BudgetArithmetic.h"
#include "ledger/WholeNumber.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"
#include "ui/Controls.h"
#include "ui/Refusals.h"

namespace ui {

using namespace ledger;
using namespace storage;

namespace {

const char* const BalToDistOutOfRange = "Balance To Distribute out of range";

// a + b as an Amount; refuses the whole step with the message when it leaves the 16-bit range.
Amount CheckedSum(int a, int b, const char* outOfRange) {
  const auto sum = ToAmount(static_cast<std::int64_t>(a) + b);
  if (!sum) throw std::runtime_error(outOfRange);
  return *sum;
}

// Whether a control shows in the step; nothing for one that the steps leave as it is.
std::optional<bool> ShownIn(Shown shown, bool idle, bool choosing, bool byHand) {
  switch (shown) {
    case Shown::Idle:
      return idle;
    case Shown::Choosing:
      return choosing;
    case Shown::ByHand:
      return byHand;
    case Shown::Always:
    case Shown::WithHelp:
    case Shown::WithNotice:
    case Shown::WithAccounts:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

void TBudgetData::ShowStep() {
  const Step step = State.CurrentStep();
  const bool idle = step == Step::Idle;
  const bool choosing = step == Step::Choosing;
  const bool byHand = step == Step::DepositByHand || step == Step::ExpenseByHand;
  grpDistribute->SetItemIndex(-1);
  if (byHand) editBalToDist->setText(QString::number(State.BalToDist));
  // The parts are picked in the category grid, where the focus rests and a screen reader does
  // not hear the field: the grid tells what is left each time the focus comes back to it.
  BudData->setAccessibleDescription(
      byHand ? QStringLiteral("Balance To Distribute: %1").arg(State.BalToDist) : QString());

  std::vector<QWidget*> hidden;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const std::optional<bool> shown = ShownIn(Controls[i].shown, idle, choosing, byHand);
    if (!shown) continue;
    if (*shown)
      controls_[i]->show();
    else
      hidden.push_back(controls_[i]);
  }
  HideControls(hidden, choosing ? grpDistribute->FocusItem() : BudData);
}

// An entry that is not a 16-bit whole number counts as 0, as does Cancel; the notice line
// says why, unless the box was cancelled or left empty.
Amount TBudgetData::AskAmount(const std::string& caption, const std::string& prompt) {
  const std::optional<std::string> answer = dialogs_.InputBox(caption, prompt, "");
  const std::optional<Amount> amount = answer ? TryParseAmount(*answer) : std::nullopt;
  if (answer && !amount && answer->find_first_not_of(" \t") != std::string::npos)
    PostNotice(NotAnAmount(*answer));
  return amount.value_or(0);
}

void TBudgetData::btnDepositClick() {
  State.DepositAmount = AskAmount("New Budget", "Enter amount of deposit:");
  ShowStep();
}

void TBudgetData::btnExpenseClick() {
  State.ExpenseAmount = AskAmount("New Budget", "Enter total expense ");
  if (State.ExpenseAmount > 0) State.BalToDist = State.ExpenseAmount;
  ShowStep();
}

void TBudgetData::grpDistributeClick() {
  if (State.CurrentStep() != Step::Choosing) return;
  std::optional<std::string> refusal;
  if (grpDistribute->ItemIndex() == 0) refusal = ShareOutDeposit();
  if (grpDistribute->ItemIndex() == 1) State.BalToDist = State.DepositAmount;
  // A refused share-out leaves the choice to be made again.
  ShowStep();
  if (refusal) throw std::runtime_error(*refusal);
}

// "All Categories": the shares are taken against the budgets as they stand, since a
// budget edit's guard may have left TotalBudget at 1 whatever they sum to. All or nothing;
// returns why it was refused.
std::optional<std::string> TBudgetData::ShareOutDeposit() {
  CategoryTable shared = State.Table;
  SumBudgets(shared);
  switch (DistributeDeposit(shared, State.DepositAmount)) {
    case DistributeResult::NoBudgetPerDay:
      return NoTotalBudget;
    case DistributeResult::BalanceOutOfRange:
      return BalanceOutOfRange;
    case DistributeResult::Distributed:
      break;
  }
  State.Table = shared;
  State.DepositAmount = 0;
  UpDateScreen(*BudData, *Totals);
  return std::nullopt;
}

// One by-hand step on the current row's category: a deposit adds the entry to it
// (direction +1), an expense takes it out (-1); either way it leaves what is to hand out.
// Returns whether the entry was taken.
bool TBudgetData::HandOut(const std::string& prompt, int direction) {
  CategoryTable& table = State.Table;
  const int r = BudData->Row();
  if (!table.InUse(r)) return false;
  const Amount x = AskAmount(table.CatName[r], prompt);
  if (x > State.BalToDist) {
    PostNotice(MoreThanLeft(State.BalToDist));
    return false;
  }
  const Amount left = CheckedSum(State.BalToDist, -x, BalToDistOutOfRange);
  table.CatBalance[r] = CheckedSum(table.CatBalance[r], direction * x, BalanceOutOfRange);
  State.BalToDist = left;
  UpDateScreen(*BudData, *Totals);
  return true;
}

void TBudgetData::btnEnterDepExpClick() {
  bool handedOut = false;
  switch (State.CurrentStep()) {
    case Step::DepositByHand:
      handedOut = HandOut("Enter deposit to category: ", +1);
      break;
    case Step::ExpenseByHand:
      handedOut = HandOut("Enter expense to category: ", -1);
      break;
    case Step::Idle:
    case Step::Choosing:
      return;
  }
  // Handing out the last of it ends the deposit or the expense.
  if (State.BalToDist == 0) State.DepositAmount = State.ExpenseAmount = 0;
  ShowStep();
  // The next category is picked in the grid. A refused entry keeps the focus on the button,
  // to be pressed again with a smaller one.
  if (handedOut) BudData->setFocus();
}

}  // namespace ui
