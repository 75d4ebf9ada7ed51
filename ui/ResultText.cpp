// SPDX-License-Identifier: GPL-3.0-or-later
// Each sentence names the category a command changed, found as the first entry that differs
// between the two tables, since a command changes one category or shifts those after one.
#include "ui/ResultText.h"

#include <cstdint>
#include <optional>

#include "forms/Text.h"
#include "ledger/PeriodTable.h"
#include "ui/Budgdata.h"
#include "ui/Commands.h"
#include "ui/SessionSnapshot.h"

namespace ui {

using namespace ledger;

namespace {

using Handler = void (TBudgetData::*)();

// The first entry, 1..the larger count, where field differs; nothing where none does.
template <typename Field>
std::optional<int> FirstDiffering(const CategoryTable& before, const CategoryTable& after,
                                  Field field) {
  const int count = std::max(before.EntriesInUse(), after.EntriesInUse());
  for (int i = 1; i <= count; ++i)
    if ((before.*field)[i] != (after.*field)[i]) return i;
  return std::nullopt;
}

QString NameAt(const CategoryTable& table, int i) { return forms::ToQString(table.CatName[i]); }

QString PeriodCaption(PeriodDays days) {
  for (const Period& period : PeriodTable)
    if (period.days == days) return forms::ToQString(period.radioCaption);
  return QString::number(days);
}

int ChangedBalances(const CategoryTable& before, const CategoryTable& after) {
  int changed = 0;
  for (int i = 1; i <= after.EntriesInUse(); ++i)
    if (before.CatBalance[i] != after.CatBalance[i]) ++changed;
  return changed;
}

QString ByHandPart(const SessionSnapshot& before, const SessionSnapshot& after) {
  const CategoryTable& b = before.Table();
  const CategoryTable& a = after.Table();
  const std::optional<int> i = FirstDiffering(b, a, &CategoryTable::CatBalance);
  if (!i) return {};
  const QString part = QStringLiteral("%1: %2.").arg(NameAt(a, *i)).arg(a.CatBalance[*i]);
  if (after.DepositAmount() > 0 || after.ExpenseAmount() > 0)
    return QStringLiteral("%1 %2 left.").arg(part).arg(after.BalToDist());
  return before.DepositAmount() > 0 ? part + QStringLiteral(" Deposit complete.")
                                    : part + QStringLiteral(" Expense complete.");
}

QString CellEdit(const SessionSnapshot& before, const SessionSnapshot& after) {
  const CategoryTable& b = before.Table();
  const CategoryTable& a = after.Table();
  if (const auto i = FirstDiffering(b, a, &CategoryTable::CatBalance))
    return QStringLiteral("%1 balance: %2.").arg(NameAt(a, *i)).arg(a.CatBalance[*i]);
  if (const auto i = FirstDiffering(b, a, &CategoryTable::CatBudget))
    return QStringLiteral("%1 budget: %2.").arg(NameAt(a, *i)).arg(a.CatBudget[*i]);
  return {};
}

QString PeriodChoice(const SessionSnapshot& before, const SessionSnapshot& after) {
  const CategoryTable& a = after.Table();
  if (before.Table().TotalsPeriod != a.TotalsPeriod)
    return QStringLiteral("Totals period: %1.").arg(PeriodCaption(a.TotalsPeriod));
  if (const auto i = FirstDiffering(before.Table(), a, &CategoryTable::CatPeriod))
    return QStringLiteral("%1 period: %2.").arg(NameAt(a, *i), PeriodCaption(a.CatPeriod[*i]));
  return {};
}

QString CategoryCommand(Handler handler, const CategoryTable& b, const CategoryTable& a) {
  const std::optional<int> i = FirstDiffering(b, a, &CategoryTable::CatName);
  if (!i) return {};
  if (handler == &TBudgetData::CatAddClick) return QStringLiteral("Added %1.").arg(NameAt(a, *i));
  if (handler == &TBudgetData::CatDeleteClick)
    return QStringLiteral("Deleted %1.").arg(NameAt(b, *i));
  if (handler == &TBudgetData::btnRenameClick)
    return QStringLiteral("Renamed %1 to %2.").arg(NameAt(b, *i), NameAt(a, *i));
  // Moving one up puts it where its neighbour was; moving one down leaves its neighbour in
  // its place.
  if (handler == &TBudgetData::btnUPClick) return QStringLiteral("Moved %1 up.").arg(NameAt(a, *i));
  return QStringLiteral("Moved %1 down.").arg(NameAt(b, *i));
}

}  // namespace

QString ResultText(const Command& command, const SessionSnapshot& before,
                   const SessionSnapshot& after) {
  const Handler handler = command.handler;
  const CategoryTable& b = before.Table();
  const CategoryTable& a = after.Table();
  if (handler == &TBudgetData::grpDistributeClick && command.flow == Flow::Ends) {
    const int shared = ChangedBalances(b, a);
    return QStringLiteral("Shared %1 over %2 %3.")
        .arg(before.DepositAmount())
        .arg(shared)
        .arg(shared == 1 ? QStringLiteral("category") : QStringLiteral("categories"));
  }
  if (handler == &TBudgetData::btnEnterDepExpClick) return ByHandPart(before, after);
  if (handler == &TBudgetData::BudDataDblClick) return CellEdit(before, after);
  if (handler == &TBudgetData::grpBudgetPeriodsClick) return PeriodChoice(before, after);
  if (handler == &TBudgetData::CatAddClick || handler == &TBudgetData::CatDeleteClick ||
      handler == &TBudgetData::btnRenameClick || handler == &TBudgetData::btnUPClick ||
      handler == &TBudgetData::btnDOWNClick)
    return CategoryCommand(handler, b, a);
  if (handler == &TBudgetData::mnuPriorDataClick)
    return QStringLiteral("Reloaded the saved budget.");
  if (handler == &TBudgetData::mnuDefaultDataClick)
    return QStringLiteral("Reloaded the default data.");
  if (handler == &TBudgetData::mnuClearDataClick) return QStringLiteral("Cleared all data.");
  if (handler == &TBudgetData::mnuClearCatsDataClick)
    return QStringLiteral("Cleared all categories.");
  if (handler == &TBudgetData::mnuRestoreDroppedClick)
    return QStringLiteral("Restored the dropped changes.");
  // The difference is all a reconcile changes of the envelopes' total.
  if (handler == &TBudgetData::mnuReconcileClick) {
    const std::int64_t booked = std::int64_t{a.TotalBalance} - b.TotalBalance;
    if (booked == 0)
      return QStringLiteral("Reconciled: the envelopes hold %1, as the accounts do.")
          .arg(a.TotalBalance);
    return QStringLiteral("Reconciled: %1 %2 the envelopes; they hold %3, as the accounts do.")
        .arg(booked > 0 ? booked : -booked)
        .arg(booked > 0 ? QStringLiteral("booked into") : QStringLiteral("taken out of"))
        .arg(a.TotalBalance);
  }
  // A deposit's or expense's total, and "Selected Categories", move the focus to what comes
  // next, which says it.
  if (command.flow == Flow::Starts || command.flow == Flow::Continues) return {};
  // Any other command that changed the budget is said by its step's name.
  return command.step ? QStringLiteral("Done: %1.").arg(QString::fromUtf8(command.step))
                      : QString();
}

QString UndoneText(const QString& name) { return QStringLiteral("Undone: %1.").arg(name); }
QString RedoneText(const QString& name) { return QStringLiteral("Redone: %1.").arg(name); }

}  // namespace ui
