// SPDX-License-Identifier: GPL-3.0-or-later
// The "Reports" menu of the work window: the history, envelope and spending windows, each built
// when it is first opened, and the exports as CSV.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QProxyStyle>
#include <QSaveFile>
#include <algorithm>
#include <functional>
#include <stdexcept>

#include "forms/Application.h"
#include "forms/Dialogs.h"
#include "forms/Text.h"
#include "forms/WindowPlace.h"
#include "storage/BudgetCsv.h"
#include "ui/Budgdata.h"
#include "ui/ChartWindows.h"
#include "ui/HistoryWindow.h"

namespace ui {

using namespace ledger;
using namespace storage;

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

// The style of the window, with less room on either side of a menu bar title.
class NarrowMenuTitles final : public QProxyStyle {
 public:
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    QSize contents = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_MenuBarItem) contents.rwidth() -= TitlePaddingSaved;
    return contents;
  }

 private:
  static constexpr int TitlePaddingSaved = 6;
};

}  // namespace

void TBudgetData::NarrowMenuBar() {
  // The window's width was laid out for fewer menus: narrower titles keep every one on the
  // bar in view instead of behind its overflow button.
  auto* narrow = new NarrowMenuTitles;
  narrow->setParent(this);
  menuBar()->setStyle(narrow);
}

void TBudgetData::mnuHistoryClick() {
  Open(historyWindow_, *this, [this] { return new HistoryWindow(State, *this); });
}

void TBudgetData::mnuEnvelopesClick() {
  Open(envelopeWindow_, *this,
       [this] { return NewChartWindow(ChartWindow::Envelopes, State, *this); });
}

void TBudgetData::mnuSpendingClick() {
  Open(spendingWindow_, *this,
       [this] { return NewChartWindow(ChartWindow::Spending, State, *this); });
}

void TBudgetData::mnuExportCsvClick() {
  if (const auto wrote = WriteExport("Export to CSV", "Budget.csv", FormatBudgetCsv(State.Table),
                                     std::clamp<int>(State.Table.CatCount, 0, MaxCategories)))
    PostNotice(*wrote);
}

std::optional<QString> TBudgetData::WriteExport(const std::string& caption,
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

}  // namespace ui
