// SPDX-License-Identifier: GPL-3.0-or-later
// The step is made by the Delete button, through the command dispatcher, as a user makes it;
// undo and redo run through the Edit menu's items.
#include "bench/UndoBench.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <stdexcept>

#include "bench/SampleBudget.h"

using namespace ui;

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
