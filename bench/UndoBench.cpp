// SPDX-License-Identifier: GPL-3.0-or-later
// The step is made by the Delete button, through the command dispatcher, as a user makes it;
// undo and redo run through the Edit menu's items.
#include "bench/UndoBench.h"

#include <malloc.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <fstream>
#include <stdexcept>

#include "bench/FixedTotal.h"
#include "bench/NoRecovery.h"
#include "bench/SampleBudget.h"
#include "forms/RadioGroup.h"

using namespace ui;

namespace {

constexpr double BytesPerMiB = 1024.0 * 1024.0;
// The deposits at the end whose commands are timed.
constexpr int TimedDeposits = 100;
constexpr std::size_t RowsPerDeposit = 73;

// Allocated and held, wherever malloc took it from: unlike the resident size, it does not
// depend on what earlier runs freed.
double HeldBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

}  // namespace

SessionFigures DepositSession(int deposits) {
  BudgetState state(WithoutRecovery());
  state.Table = SampleBudget(0);
  FixedTotal dialogs("400");
  TBudgetData window(state, dialogs);
  window.layout()->activate();
  window.show();
  QApplication::processEvents();
  QRadioButton* allCategories = window.grpDistribute->findChildren<QRadioButton*>().at(0);
  const double held = HeldBytes();
  const double resident = ResidentBytes();
  std::chrono::steady_clock::time_point timed;
  for (int deposit = 0; deposit < deposits; ++deposit) {
    if (deposit == deposits - TimedDeposits) timed = std::chrono::steady_clock::now();
    window.btnDeposit->click();
    allCategories->click();
    QApplication::processEvents();
  }
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - timed;
  // 400 reaches 73 of the 100 categories each time, and no balance leaves its range.
  if (state.PendingHistory.size() != static_cast<std::size_t>(deposits) * RowsPerDeposit)
    throw std::runtime_error("the deposits left " + std::to_string(state.PendingHistory.size()) +
                             " rows");
  return {(HeldBytes() - held) / BytesPerMiB, (ResidentBytes() - resident) / BytesPerMiB,
          elapsed.count() / (2 * std::min(deposits, TimedDeposits))};
}

UndoBench::UndoBench() {
  state_.Table = SampleBudget(0);
  window_ = std::make_unique<TBudgetData>(state_, dialogs_);
  // Laid out before it is shown, as in the refresh figure, so the offscreen platform has no
  // size hints to refuse with a notice.
  window_->layout()->activate();
  window_->show();
  QApplication::processEvents();
  undo_ = window_->findChild<QAction*>(QStringLiteral("mnuUndo"));
  redo_ = window_->findChild<QAction*>(QStringLiteral("mnuRedo"));
  window_->CatDelete->click();
  if (!undo_ || !redo_ || !undo_->isEnabled() || state_.Table.CatCount != ledger::MaxCategories - 1)
    throw std::runtime_error("the Delete is not a step to undo");
}

void UndoBench::UndoOrRedo(benchmark::State& run) {
  for (auto _ : run) (undo_->isEnabled() ? undo_ : redo_)->trigger();
  if (state_.Table.CatCount != ledger::MaxCategories &&
      state_.Table.CatCount != ledger::MaxCategories - 1)
    run.SkipWithError("undo and redo left another table");
}
