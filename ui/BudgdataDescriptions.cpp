// SPDX-License-Identifier: GPL-3.0-or-later
// What the work window tells a screen reader beyond its captions, refreshed after every
// command: which row the period choice changes, the category row arrived at with its columns,
// and the totals' figures with theirs.
#include <QStringList>

#include "forms/RadioGroup.h"
#include "forms/StringGrid.h"
#include "forms/Text.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"

namespace ui {

namespace {

// The totals row has no header row of its own to be read with.
constexpr const char* TotalsColumnNames[] = {nullptr, "Balance", "Budget", "Period"};

}  // namespace

void TBudgetData::DescribeState() {
  const ledger::CategoryTable& table = State.Table;
  const int r = BudData->Row();
  QString target;
  if (State.PeriodTarget == Target::TotalsRow)
    target = QStringLiteral("the totals");
  else if (table.InUse(r))
    target = forms::ToQString(table.CatName[r]);
  const QString periodTarget =
      target.isEmpty() ? QString() : QStringLiteral("Changes the period of %1.").arg(target);
  // The items carry it too: arriving by Tab, a reader says the item's description, not the
  // group's.
  grpBudgetPeriods->setAccessibleDescription(periodTarget);
  grpBudgetPeriods->DescribeItems(periodTarget);

  // Arriving at the category grid, a reader says the grid's name and size but not the cell it
  // stands on; while no part is handed out (then it says what is left) the description does.
  const int current = BudData->Col();
  if (State.CurrentStep() != Step::DepositByHand && State.CurrentStep() != Step::ExpenseByHand) {
    QString cell;
    if (table.InUse(r)) {
      cell = forms::ToQString(table.CatName[r]);
      // The name column says the name alone.
      if (current > 0) {
        QString header = forms::ToQString(BudData->Cells(current, 0)).toLower();
        if (!header.isEmpty()) header[0] = header[0].toUpper();
        cell +=
            QStringLiteral(", %1, %2").arg(header, forms::ToQString(BudData->Cells(current, r)));
      }
    }
    if (BudData->accessibleDescription() != cell) BudData->setAccessibleDescription(cell);
  }

  NameCurrentRow();

  // Arriving at the totals grid, a reader says its description before the current cell.
  QStringList totals;
  for (int col = 1; col < 4; ++col) {
    const QString name = QStringLiteral("%1 %2").arg(QString::fromLatin1(TotalsColumnNames[col]),
                                                     forms::ToQString(Totals->Cells(col, 0)));
    Totals->SetCellName(col, 0, name);
    totals.push_back(name);
  }
  const QString described = totals.join(QStringLiteral(", "));
  if (Totals->accessibleDescription() != described) Totals->setAccessibleDescription(described);
}

void TBudgetData::NameCurrentRow() {
  const ledger::CategoryTable& table = State.Table;
  const int r = BudData->Row();
  // A command that did not move the current cell keeps the cells named as they were, texts
  // brought up to date; a move in the grid is heard.
  const std::pair<int, int> cell{BudData->Col(), r};
  bool whole = rowReadWhole_ == r;
  if (cell != describedCell_ && BudData->hasFocus()) {
    whole = r != heardRow_;
    heardRow_ = r;
  }
  describedCell_ = cell;
  if (rowReadWhole_ > 0 && rowReadWhole_ < BudData->RowCount())
    for (int col = 0; col < 4; ++col) BudData->SetCellName(col, rowReadWhole_, QString());
  rowReadWhole_ = 0;
  if (!whole || !table.InUse(r)) return;
  const auto text = [this, r](int col) { return forms::ToQString(BudData->Cells(col, r)); };
  const auto header = [this](int col) {
    return forms::ToQString(BudData->Cells(col, 0)).toLower();
  };
  // A period of none of the seven shows no text; the budget then ends the sentence.
  const QString period = text(3);
  const QString afterBudget = period.isEmpty() ? QString() : QStringLiteral(",");
  BudData->SetCellName(0, r, text(0) + QLatin1Char(':'));
  BudData->SetCellName(1, r, QStringLiteral("%1 %2,").arg(header(1), text(1)));
  BudData->SetCellName(2, r, QStringLiteral("%1 %2%3").arg(header(2), text(2), afterBudget));
  BudData->SetCellName(3, r, period);
  rowReadWhole_ = r;
}

}  // namespace ui
