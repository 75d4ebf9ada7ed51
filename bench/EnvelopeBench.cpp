// SPDX-License-Identifier: GPL-3.0-or-later
// Each run starts from a fresh window, so that the undo steps of earlier runs weigh on neither
// side; the deposit's total is answered by a box that always says the same.
#include "bench/EnvelopeBench.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "bench/FixedTotal.h"
#include "bench/NoRecovery.h"
#include "bench/SampleBudget.h"
#include "forms/RadioGroup.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"

using namespace ui;

namespace {

constexpr const char* DepositTotal = "100";

void Deposits(benchmark::State& run, bool envelopesOpen) {
  BudgetState state(WithoutRecovery());
  state.Table = SampleBudget(0);
  FixedTotal dialogs(DepositTotal);
  TBudgetData window(state, dialogs);
  window.layout()->activate();
  window.show();
  if (envelopesOpen) window.findChild<QAction*>(QStringLiteral("mnuEnvelopes"))->trigger();
  QApplication::processEvents();
  if (envelopesOpen != (window.findChild<QWidget*>(QStringLiteral("EnvelopeWindow")) != nullptr))
    return run.SkipWithError("the Envelopes window is not as it should be");
  QRadioButton* allCategories = window.grpDistribute->findChildren<QRadioButton*>().at(0);
  const auto startBalances = state.Table.CatBalance;
  std::int64_t deposits = 0;
  for (auto _ : run) {
    window.btnDeposit->click();
    allCategories->click();
    // What the command left to draw is drawn before the next, as between a user's commands.
    QApplication::processEvents();
    ++deposits;
  }
  if (state.Table.CatBalance == startBalances && deposits > 0)
    run.SkipWithError("the deposits changed no balance");
}

}  // namespace

void EnvelopeBench::Ours(benchmark::State& run) { Deposits(run, true); }

void EnvelopeBench::Floor(benchmark::State& run) { Deposits(run, false); }
