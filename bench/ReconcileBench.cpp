// SPDX-License-Identifier: GPL-3.0-or-later
// Both windows read the same History.csv and are shown and painted as the first frame on the
// screen would be; one row in ten is a bank's line, which the reconcile puts under its account.
#include "bench/ReconcileBench.h"

#include <QApplication>
#include <QLayout>
#include <QTableView>
#include <QTreeView>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/PlainFiles.h"
#include "bench/SampleBudget.h"
#include "forms/StringGrid.h"
#include "storage/HistoryFile.h"
#include "ui/HistoryWindow.h"
#include "ui/ReconcileHistory.h"
#include "ui/ReconcileWindow.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

constexpr std::chrono::year_month_day Today{std::chrono::year{2027}, std::chrono::January,
                                            std::chrono::day{4}};

std::vector<HistoryRow> SampleRows(int count) {
  std::vector<HistoryRow> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const bool deposit = i % 4 != 3;
    HistoryRow row{"2026-03-02T08:15:00",
                   deposit ? HistoryAction::Deposit : HistoryAction::Expense,
                   "Category " + std::to_string(i % 20),
                   deposit ? 50 + i % 7 : -(20 + i % 11),
                   static_cast<Amount>(i % 2000),
                   Amount{1000}};
    if (i % 10 == 0) {
      row.Date = "2026-03-01";
      row.Payee = "Payee " + std::to_string(i % 50);
      row.Import = (i % 20 == 0 ? "DE12 id " : "NL99 id ") + std::to_string(i);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

AccountList Accounts() {
  return {{"DE12", "Giro", AccountKind::Bank, {1200, 0}, Today},
          {"NL99", "Savings", AccountKind::Bank, {800, 0}, Today},
          {"", "Purse", AccountKind::Cash, {40, 0}, Today}};
}

// Laid out before its native window exists: the offscreen platform cannot take size hints
// and would print a notice for each one sent to a shown window.
void ShowPainted(QWidget& window, QAbstractItemView& view) {
  if (window.layout()) window.layout()->activate();
  window.show();
  view.viewport()->repaint();
  QApplication::processEvents();
}

void Refresh(BudgetState& state, TBudgetData& window, CategoryTable& other) {
  std::swap(state.Table, other);
  window.UpDateScreen(*window.BudData, *window.Totals);
}

}  // namespace

ReconcileBench::ReconcileBench(const std::filesystem::path& parent)
    : root_(NewFolder(parent, "bench-reconcile")),
      state_(std::make_unique<BudgetState>(root_)),
      refreshed_(std::make_unique<BudgetState>(root_)),
      other_(SampleBudget(1)) {
  HistoryFile(root_).Append(SampleRows(HistoryRows));
  state_->Accounts.List = Accounts();
  work_ = std::make_unique<TBudgetData>(*state_, dialogs_);
  refreshed_->Table = SampleBudget(0);
  refreshWindow_ = std::make_unique<TBudgetData>(*refreshed_, dialogs_);
  refreshWindow_->layout()->activate();
  refreshWindow_->show();
  QApplication::processEvents();
}

ReconcileBench::~ReconcileBench() {
  refreshWindow_.reset();
  work_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void ReconcileBench::OursOpenWindow(benchmark::State& run) {
  for (auto _ : run) {
    ReconcileWindow window(work_.get(), *state_, Today, 1,
                           [](const Reconciled&) { return std::optional<std::string>(); });
    ShowPainted(window, *window.Changes);
    if (window.History->RowsListed() != HistoryRows) {
      run.SkipWithError("the reconcile window does not list every row");
      return;
    }
  }
}

void ReconcileBench::FloorOpenWindow(benchmark::State& run) {
  for (auto _ : run) {
    HistoryWindow window(*state_, *work_);
    ShowPainted(window, *window.Table);
    if (window.Table->model()->rowCount() != HistoryRows) {
      run.SkipWithError("the history window does not show every row");
      return;
    }
  }
}

// Each side first sets the window up as it measures it, the line shown or hidden, outside the
// time measured.
void ReconcileBench::OursRefresh(benchmark::State& run) {
  refreshed_->Accounts.List = Accounts();
  Refresh(*refreshed_, *refreshWindow_, other_);
  if (!refreshWindow_->lblAccounts->isVisibleTo(refreshWindow_.get())) {
    run.SkipWithError("the accounts' line is not shown");
    return;
  }
  for (auto _ : run) Refresh(*refreshed_, *refreshWindow_, other_);
}

void ReconcileBench::FloorRefresh(benchmark::State& run) {
  refreshed_->Accounts.List.clear();
  Refresh(*refreshed_, *refreshWindow_, other_);
  for (auto _ : run) Refresh(*refreshed_, *refreshWindow_, other_);
}
