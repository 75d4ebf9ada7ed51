// SPDX-License-Identifier: GPL-3.0-or-later
// The save of the session's rows with the budget, and the report when only History.csv fails.
#include "ui/SessionHistory.h"

#include "forms/Application.h"
#include "forms/Text.h"
#include "storage/EInOutError.h"
#include "storage/HistoryFile.h"
#include "storage/HistoryJournal.h"

namespace ui {

using namespace ledger;
using namespace storage;

void SaveWithHistory(BudgetState& state) {
  HistoryJournal journal(state.Folder.path, *state.Folder.fs);
  const std::optional<EInOutError> failure =
      SaveBudgetWithHistory(state.File, journal, state.Table, state.PendingHistory);
  state.PendingHistory.clear();
  state.Recovery.Saved();
  if (failure)
    forms::Application::ShowException(forms::ToQString(
        std::string(HistoryFileName) + " could not be written: " + FailureReason(*failure) +
        ". Its rows are kept and will be added when it can be written"));
}

}  // namespace ui
