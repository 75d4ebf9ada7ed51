// SPDX-License-Identifier: GPL-3.0-or-later
// The work window's report windows and what they share over the run: each window, built when
// it is first opened; the folder of the last CSV export; and the one notice per command that
// the budget may have changed.
#pragma once

#include <QPointer>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QWidget;
namespace forms {
class Dialogs;
}

namespace ui {

struct BudgetState;
class TBudgetData;

class ReportWindows {
 public:
  // The windows are built over state as work's own; budgetChanged tells the open ones that
  // the budget may have changed (work's BudgetChanged).
  ReportWindows(BudgetState& state, TBudgetData& work, forms::Dialogs& dialogs,
                std::function<void()> budgetChanged);

  // Each shows its window in front, building it first when it is not open.
  void OpenHistory();
  void OpenEnvelopes();
  void OpenSpending();

  // Asks where to write a CSV export, offering fileName in the folder of the run's last
  // export (the home folder before the first), and writes bytes, a table of so many rows,
  // there. Returns what it wrote, as "Wrote 12 rows to Budget.csv."; nothing after Cancel.
  // Throws std::runtime_error when the file cannot be written.
  std::optional<QString> WriteExport(const std::string& caption, const std::string& fileName,
                                     const std::string& bytes, int rows);

  // Runs a command, during which the windows hear of no change: they hear of it once, at its
  // end, when its history rows are in.
  void RunCommand(const std::function<void()>& command);
  // The budget may have changed: the windows hear of it now, or at the end of the command
  // that runs.
  void Changed();

 private:
  BudgetState& state_;
  TBudgetData& work_;
  forms::Dialogs& dialogs_;
  std::function<void()> budgetChanged_;
  bool commandRunning_ = false;
  bool changedInCommand_ = false;
  QPointer<QWidget> history_;
  QPointer<QWidget> envelopes_;
  QPointer<QWidget> spending_;
  // Empty before the first export.
  std::filesystem::path exportFolder_;
};

}  // namespace ui
