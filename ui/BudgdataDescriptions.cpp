// SPDX-License-Identifier: GPL-3.0-or-later
// What the work window tells a screen reader beyond its captions, refreshed after every
// command: which row the period choice changes, and the totals' figures with their columns.
#include <QAbstractButton>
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
  QString target;
  if (State.PeriodTarget == Target::TotalsRow)
    target = QStringLiteral("the totals");
  else if (const int r = BudData->Row(); table.InUse(r))
    target = forms::ToQString(table.CatName[r]);
  const QString periodTarget =
      target.isEmpty() ? QString() : QStringLiteral("Changes the period of %1.").arg(target);
  // The items carry it too: arriving by Tab, a reader says the item's description, not the
  // group's.
  grpBudgetPeriods->setAccessibleDescription(periodTarget);
  for (QAbstractButton* item : grpBudgetPeriods->findChildren<QAbstractButton*>())
    item->setAccessibleDescription(periodTarget);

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

}  // namespace ui
