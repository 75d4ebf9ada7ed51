// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope picture: for each category a bar of its balance beside one of its budget in the
// totals period, overdrawn balances in red; under it the same figures and the days each balance
// lasts as a table, which a screen reader can read.
#pragma once

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChartView>
#include <QStandardItemModel>
#include <QTableView>
#include <QValueAxis>
#include <QWidget>
#include <array>
#include <vector>

#include "ledger/Envelopes.h"
#include "ui/BudgetState.h"

namespace ui {

class TBudgetData;

class EnvelopeWindow : public QWidget {
  Q_OBJECT

 public:
  // A window of its own over work (which owns it), brought up to date each time work reports a
  // change.
  EnvelopeWindow(BudgetState& state, TBudgetData& work);

  // Shows state's table: values, names and the count of categories change in the same chart.
  void Refresh();

  QChartView* View;
  // Category, balance, budget per totals period and days covered, one row per category.
  static constexpr int FigureColumns = 4;
  QTableView* Figures;
  // One bar per category, the last category first (at the bottom of the picture).
  QBarSet* Balances;
  QBarSet* Budgets;

 private:
  BudgetState& state_;
  QStandardItemModel* figures_;
  QBarCategoryAxis* categories_;
  QValueAxis* values_;
  // Each figure column's texts' widths, one per row, and its widest text when it was last
  // fitted to its texts.
  std::array<std::vector<qreal>, FigureColumns> textWidths_;
  std::array<qreal, FigureColumns> fittedWidths_;
};

// How long a balance lasts: "1 day", "12 days", "overdrawn" below 0, or "–" where that count
// has no meaning.
QString DaysText(ledger::Amount balance, std::optional<std::int32_t> days);

// The category axis's text for an envelope: its position (which keeps equal names apart) and
// its name.
QString EnvelopeLabel(int position, const ledger::Envelope& envelope);

}  // namespace ui
