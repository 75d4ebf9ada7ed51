// SPDX-License-Identifier: GPL-3.0-or-later
// A report window is a window of its own over the work window, which stays usable beside it.
#include "ui/ReportWindows.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <stdexcept>
#include <utility>

#include "forms/Dialogs.h"
#include "forms/Text.h"
#include "forms/WindowPlace.h"
#include "ui/Budgdata.h"
#include "ui/ChartWindows.h"
#include "ui/HistoryWindow.h"

namespace ui {

namespace {

// Shows a report window in front, building it first, beside the work window, when it is not
// open.
void Open(QPointer<QWidget>& window, const QWidget& work, const std::function<QWidget*()>& build) {
  if (!window) {
    window = build();
    forms::OpenBeside(*window, work);
  }
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

ReportWindows::ReportWindows(BudgetState& state, TBudgetData& work, forms::Dialogs& dialogs,
                             std::function<void()> budgetChanged)
    : state_(state), work_(work), dialogs_(dialogs), budgetChanged_(std::move(budgetChanged)) {}

void ReportWindows::OpenHistory() {
  Open(history_, work_, [this] { return new HistoryWindow(state_, work_); });
}

void ReportWindows::OpenEnvelopes() {
  Open(envelopes_, work_, [this] { return NewChartWindow(ChartWindow::Envelopes, state_, work_); });
}

void ReportWindows::OpenSpending() {
  Open(spending_, work_, [this] { return NewChartWindow(ChartWindow::Spending, state_, work_); });
}

std::optional<QString> ReportWindows::WriteExport(const std::string& caption,
                                                  const std::string& fileName,
                                                  const std::string& bytes, int rows) {
  const std::filesystem::path folder =
      exportFolder_.empty() ? std::filesystem::path(QDir::homePath().toStdString()) : exportFolder_;
  const auto path = dialogs_.SaveFileName(caption, folder / fileName);
  if (!path) return std::nullopt;
  QSaveFile file(QFile::decodeName(path->c_str()));
  // A folder that takes no new file may still hold a file that can be written in place.
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()) ||
      !file.commit()) {
    throw std::runtime_error(forms::FromQString(QFileInfo(file.fileName()).fileName() +
                                                QStringLiteral(" could not be written: ") +
                                                file.errorString()));
  }
  exportFolder_ = path->parent_path();
  return QStringLiteral("Wrote %1 to %2.")
      .arg(rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows),
           QFileInfo(file.fileName()).fileName());
}

void ReportWindows::RunCommand(const std::function<void()>& command) {
  {
    commandRunning_ = true;
    const auto done = qScopeGuard([this] { commandRunning_ = false; });
    command();
  }
  if (std::exchange(changedInCommand_, false)) budgetChanged_();
}

void ReportWindows::Changed() {
  if (commandRunning_)
    changedInCommand_ = true;
  else
    budgetChanged_();
}

}  // namespace ui
