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
      withAccounts_(std::make_unique<BudgetState>(root_)),
      without_(std::make_unique<BudgetState>(root_)),
      otherWith_(SampleBudget(1)),
      otherWithout_(SampleBudget(1)) {
  HistoryFile(root_).Append(SampleRows(HistoryRows));
  state_->Accounts.List = Accounts();
  work_ = std::make_unique<TBudgetData>(*state_, dialogs_);
  withAccounts_->Accounts.List = Accounts();
  for (auto* state : {withAccounts_.get(), without_.get()}) state->Table = SampleBudget(0);
  withWindow_ = std::make_unique<TBudgetData>(*withAccounts_, dialogs_);
  withoutWindow_ = std::make_unique<TBudgetData>(*without_, dialogs_);
  for (TBudgetData* window : {withWindow_.get(), withoutWindow_.get()}) {
    window->layout()->activate();
    window->show();
  }
  QApplication::processEvents();
  if (!withWindow_->lblAccounts->isVisible() || withoutWindow_->lblAccounts->isVisible())
    throw std::runtime_error("the accounts' line shows in the wrong window");
}

ReconcileBench::~ReconcileBench() {
  withWindow_.reset();
  withoutWindow_.reset();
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

void ReconcileBench::OursRefresh(benchmark::State& run) {
  for (auto _ : run) Refresh(*withAccounts_, *withWindow_, otherWith_);
}

void ReconcileBench::FloorRefresh(benchmark::State& run) {
  for (auto _ : run) Refresh(*without_, *withoutWindow_, otherWithout_);
}
