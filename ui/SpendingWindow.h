// SPDX-License-Identifier: GPL-3.0-or-later
// The spending report: for a month chosen from those of the history, what each category
// received, spent and changed otherwise against its budget per month, as a table, as a bar
// chart of budget against spending with overspent bars in red, and as CSV.
#pragma once

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QValueAxis>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/NoticeLine.h"
#include "ledger/Spending.h"
#include "ui/BudgetState.h"
#include "ui/SpendingModel.h"

namespace ui {

class TBudgetData;

class SpendingWindow : public QWidget {
  Q_OBJECT

 public:
  // A window of its own over work (which owns it): reads History.csv of state's folder (and the
  // rows waiting in its journal) when it opens and again when a save has added to them, and
  // takes in the session's rows each time work reports a change.
  SpendingWindow(BudgetState& state, TBudgetData& work);

  void Refresh();

  QComboBox* Month;
  QPushButton* Export;
  // Says where an export wrote.
  forms::NoticeLine* Notice;
  QChartView* View;
  QTableView* Figures;
  QLabel* Status;
  SpendingModel* Model;
  // One bar per category, the last category first (at the bottom of the picture).
  QBarSet* Budgets;
  QBarSet* Spent;

 private:
  void ReadSaved();
  bool SavedChanged() const;
  // The saved rows' sums with the session's rows after them, in the chooser, table and chart.
  void ShowWithSession();
  void ShowMonths(const std::vector<std::string>& months, const std::string& current);
  void ShowMonth();
  void FitFigureColumns(const std::vector<int>& changedRows);
  void ExportClick();

  BudgetState& state_;
  TBudgetData& work_;
  // The saved rows' sums with the session's rows after them, and how many of those they hold.
  ledger::SpendingHistory all_;
  std::size_t sessionRows_ = 0;
  std::uint64_t savedSize_ = 0;
  std::vector<ledger::HistoryRow> waiting_;
  QBarCategoryAxis* categories_;
  QValueAxis* values_;
  // Each figure column's texts with their widths, one per row, and its widest text when it was
  // last fitted.
  std::vector<std::vector<std::pair<QString, qreal>>> cellTexts_;
  std::vector<qreal> fittedWidths_;
};

// A month "YYYY-MM" in words: "December 2026".
QString MonthText(const std::string& month);

}  // namespace ui
