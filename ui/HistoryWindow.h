// SPDX-License-Identifier: GPL-3.0-or-later
// The history window: every recorded change of a balance, newest first, the session's unsaved
// rows in italics, with a filter by category and by text and columns that sort.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "ui/BudgetState.h"
#include "ui/HistoryModel.h"

namespace ui {

class TBudgetData;

class HistoryWindow : public QWidget {
  Q_OBJECT

 public:
  // A window of its own over work (which owns it): reads History.csv of state's folder once,
  // and takes in the session's rows each time work reports a change.
  HistoryWindow(BudgetState& state, TBudgetData& work);

  void Refresh();

  QComboBox* CategoryFilter;
  QLineEdit* TextFilter;
  QTableView* Table;
  QLabel* Status;
  HistoryModel* Model;
  HistoryFilter* Filter;

 private:
  int FitColumns();
  void AddNames(const std::vector<ledger::HistoryRow>& rows);
  void ShowCategories();
  void FilterByChosenCategory();
  void ShowStatus();

  // Every name the table shows, old ones too, for the width of its column.
  std::set<std::string> shownNames_;
  // The names the category chosen was listed under, oldest first; empty for all categories.
  std::vector<std::string> chosenNames_;
  QString readFailure_;
  // Of a History.csv over the reading limit: how many older rows are left out, where known.
  bool olderLeftOut_ = false;
  std::optional<std::uint64_t> olderRows_;
};

}  // namespace ui
