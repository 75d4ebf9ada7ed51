// SPDX-License-Identifier: GPL-3.0-or-later
// The "Reports" menu of the work window (its windows and exports kept by ui/ReportWindows.h),
// and the menu bar's narrower titles that leave room for it.
#include <QMenuBar>
#include <QProxyStyle>
#include <algorithm>

#include "storage/BudgetCsv.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"
#include "ui/ReportWindows.h"

namespace ui {

using namespace ledger;
using namespace storage;

namespace {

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

void TBudgetData::mnuHistoryClick() { reports_->OpenHistory(); }

void TBudgetData::mnuEnvelopesClick() { reports_->OpenEnvelopes(); }

void TBudgetData::mnuSpendingClick() { reports_->OpenSpending(); }

void TBudgetData::mnuExportCsvClick() {
  if (const auto wrote =
          reports_->WriteExport("Export to CSV", "Budget.csv", FormatBudgetCsv(State.Table),
                                std::clamp<int>(State.Table.CatCount, 0, MaxCategories)))
    PostNotice(*wrote);
}

}  // namespace ui
