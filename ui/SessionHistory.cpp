// SPDX-License-Identifier: GPL-3.0-or-later
// Rows stamped with the local time of the command, kept in the state until the save.
#include "ui/SessionHistory.h"

#include "forms/Application.h"
#include "forms/Text.h"
#include "ledger/BalanceChanges.h"
#include "storage/Clock.h"
#include "storage/EInOutError.h"
#include "storage/HistoryFile.h"
#include "storage/HistoryJournal.h"

namespace ui {

using namespace ledger;
using namespace storage;

namespace {

std::string CommandTime(const BudgetState& state) {
  return LocalIsoTime(state.Folder.clock->Now());
}

}  // namespace

void RecordChanges(BudgetState& state, const CategoryTable& before, HistoryAction action,
                   std::optional<Amount> total) {
  const std::vector<HistoryRow> rows =
      BalanceChanges(before, state.Table, action, total, CommandTime(state));
  state.PendingHistory.insert(state.PendingHistory.end(), rows.begin(), rows.end());
}

void RecordRemoval(BudgetState& state, const CategoryTable& before, int p) {
  if (auto row = RemovedBalance(before, p, CommandTime(state)))
    state.PendingHistory.push_back(std::move(*row));
}

void RecordRename(BudgetState& state, int p, const std::string& oldName) {
  state.PendingHistory.push_back(HistoryRow{CommandTime(state), HistoryAction::Rename, oldName, 0,
                                            state.Table.CatBalance[p], std::nullopt,
                                            state.Table.CatName[p]});
}

void SaveWithHistory(BudgetState& state) {
  HistoryJournal journal(state.Folder.path, *state.Folder.fs);
  const std::optional<EInOutError> failure =
      SaveBudgetWithHistory(state.File, journal, state.Table, state.PendingHistory);
  state.PendingHistory.clear();
  if (failure)
    forms::Application::ShowException(forms::ToQString(
        std::string(HistoryFileName) + " could not be written: " + FailureReason(*failure) +
        ". Its rows are kept and will be added when it can be written"));
}

}  // namespace ui
