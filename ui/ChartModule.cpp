// SPDX-License-Identifier: GPL-3.0-or-later
// The chart module's entry point. Everything else the windows use (the work window, the forms,
// the ledger) they find in the program that loads them.
#include <type_traits>

#include "ui/ChartWindows.h"
#include "ui/EnvelopeWindow.h"
#include "ui/SpendingWindow.h"

extern "C" Q_DECL_EXPORT QWidget* BrindlowNewChartWindow(ui::ChartWindow which,
                                                         ui::BudgetState& state,
                                                         ui::TBudgetData& work) {
  switch (which) {
    case ui::ChartWindow::Envelopes:
      return new ui::EnvelopeWindow(state, work);
    case ui::ChartWindow::Spending:
      return new ui::SpendingWindow(state, work);
  }
  return nullptr;
}

static_assert(std::is_same_v<decltype(&BrindlowNewChartWindow), ui::ChartWindowMaker>,
              "the entry point is called through ChartWindowMaker");
