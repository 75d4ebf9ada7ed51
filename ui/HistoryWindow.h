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
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>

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
  bool AddName(const std::string& name);
  void FollowSessionNames();
  int WidestName() const;
  void ShowCategories();
  void UseFilter();
  void FilterByChosenCategory();
  void ShowStatus();
  // Counts the older rows of a History.csv over the reading limit, before end, away from the
  // event loop; the count is shown when it comes.
  void CountOlderRows(std::uint64_t end);

  const BudgetState& state_;
  // Every name the table shows, old ones too, with its width in the table's fonts, for the
  // width of its column; and those widths.
  std::map<std::string, int> shownNames_;
  std::multiset<int> nameWidths_;
  // How many of the session's rows have given their names, and the names that first came
  // with one of them, by its place.
  std::size_t namesFrom_ = 0;
  std::vector<std::pair<std::size_t, std::string>> sessionNames_;
  // The names the category chosen was listed under, oldest first; empty for all categories.
  std::vector<std::string> chosenNames_;
  QString readFailure_;
  // Of a History.csv over the reading limit: how many older rows are left out, where known.
  bool olderLeftOut_ = false;
  std::optional<std::uint64_t> olderRows_;
  bool countingOlder_ = false;
  // Last, so that it is stopped and joined first as the window goes, while all else is there.
  std::jthread olderCount_;
};

}  // namespace ui
