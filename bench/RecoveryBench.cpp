// SPDX-License-Identifier: GPL-3.0-or-later
// Both sessions are made once and go on from run to run, so that a session of a thousand
// commands is set up once; the timed deposits only add to it.
#include "bench/RecoveryBench.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <utility>

#include "bench/FixedTotal.h"
#include "bench/NoRecovery.h"
#include "bench/PlainFiles.h"
#include "bench/SampleBudget.h"
#include "forms/RadioGroup.h"
#include "storage/RecoveryFile.h"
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
  // A deposit's record: the table after it, and the rows it added.
  const std::size_t rowsBefore = floor_->state.PendingHistory.size();
  ours_->Deposit();
  floor_->Deposit();
  storage::SessionChange change;
  change.table = floor_->state.Table;
  change.rowsAdded.assign(
      floor_->state.PendingHistory.begin() + static_cast<std::ptrdiff_t>(rowsBefore),
      floor_->state.PendingHistory.end());
  record_ = storage::FormatSessionChange(commandsBefore + 2, change);
  room_ = folder / (name + "-record-sync");
}

RecoveryBench::~RecoveryBench() {
  for (const Session* session : {ours_.get(), floor_.get()})
    std::filesystem::remove_all(session->path);
  std::filesystem::remove(room_);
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

void RecoveryBench::RecordSync(benchmark::State& run) {
  // Room for a run of records, made before the timing as ours makes it before it is needed.
  constexpr std::size_t Records = 4096;
  const int fd = ::open(room_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) FailSystemCall("open");
  WriteAll(fd, std::string(record_.size() * Records, '\0'));
  if (::fsync(fd) != 0) FailSystemCall("fsync");
  std::size_t next = 0;
  for (auto _ : run) {
    const auto at = static_cast<off_t>(record_.size() * (next++ % Records));
    if (::pwrite(fd, record_.data(), record_.size(), at) != static_cast<ssize_t>(record_.size()))
      FailSystemCall("pwrite");
    if (::fdatasync(fd) != 0) FailSystemCall("fdatasync");
  }
  ::close(fd);
}
