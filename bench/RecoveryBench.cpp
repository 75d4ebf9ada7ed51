// SPDX-License-Identifier: GPL-3.0-or-later
// Both sessions are made once and go on from run to run, so that a session of a thousand
// commands is set up once; the timed deposits only add to it.
#include "bench/RecoveryBench.h"

#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <utility>

#include "bench/FixedTotal.h"
#include "bench/NoRecovery.h"
#include "bench/SampleBudget.h"
#include "forms/RadioGroup.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"

using namespace ui;

struct RecoveryBench::Session {
  Session(const storage::DataFolder& folder, int commandsBefore)
      : path(folder.path), state(folder), dialogs("100") {
    state.Table = SampleBudget(0);
    window = std::make_unique<TBudgetData>(state, dialogs);
    window->layout()->activate();
    window->show();
    QApplication::processEvents();
    allCategories = window->grpDistribute->findChildren<QRadioButton*>().at(0);
    for (int command = 0; command < commandsBefore; ++command) Deposit();
  }
  void Deposit() {
    window->btnDeposit->click();
    allCategories->click();
    QApplication::processEvents();
  }

  std::filesystem::path path;
  BudgetState state;
  FixedTotal dialogs;
  std::unique_ptr<TBudgetData> window;
  QRadioButton* allCategories;
};

namespace {

std::filesystem::path Fresh(const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

RecoveryBench::RecoveryBench(std::filesystem::path folder, int commandsBefore) {
  const std::string name = "recovery-after-" + std::to_string(commandsBefore);
  ours_ = std::make_unique<Session>(storage::DataFolder{Fresh(folder / (name + "-on"))},
                                    commandsBefore);
  floor_ =
      std::make_unique<Session>(WithoutRecovery(Fresh(folder / (name + "-off"))), commandsBefore);
}

RecoveryBench::~RecoveryBench() {
  for (const Session* session : {ours_.get(), floor_.get()})
    std::filesystem::remove_all(session->path);
}

void RecoveryBench::Ours(benchmark::State& run) {
  if (!std::filesystem::exists(ours_->path / "Budget.recovery"))
    return run.SkipWithError("the session is not kept");
  for (auto _ : run) ours_->Deposit();
}

void RecoveryBench::Floor(benchmark::State& run) {
  if (std::filesystem::exists(floor_->path / "Budget.recovery"))
    return run.SkipWithError("the floor's session is kept");
  for (auto _ : run) floor_->Deposit();
}
