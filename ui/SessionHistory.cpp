// SPDX-License-Identifier: GPL-3.0-or-later
// The save of the session's rows with the budget, and the report when only History.csv fails.
#include "ui/SessionHistory.h"

#include <string>
#include <string_view>
#include <system_error>

#include "forms/Application.h"
#include "forms/Text.h"
#include "storage/AccountsFile.h"
#include "storage/BudgetFile.h"
#include "storage/EInOutError.h"
#include "storage/HistoryFile.h"
#include "storage/HistoryJournal.h"
#include "storage/ImportFiles.h"
#include "storage/SideFiles.h"

namespace ui {

using namespace ledger;
using namespace storage;

namespace {

// The full account of a failed save, for the History window: which file, and the system's
// own words where the code's message leaves them out ("File access denied (Read-only file
// system)").
std::string FullAccount(const EInOutError& error) {
  std::string account = error.what();
  if (error.Errno() != 0 && error.Code() < 1000)
    account += " (" + std::generic_category().message(error.Errno()) + ")";
  return account;
}

// Whether the message names a file that the person does not know by name: one of Brindlow's
// own working files (History.journal, Budget.lock, ...), not the budget or its kept copies.
bool NamesAnUnknownFile(const EInOutError& error) {
  const std::string message = error.what();
  if (message == EInOutError::MessageOf(error.Code())) return false;
  for (const char* known : {BudgetFileName, BackupsFolderName, UnreadableFileName})
    if (message.starts_with(std::string(known) + ": ")) return false;
  return true;
}

// The side files the session changed: the import's record once an import ran, the accounts
// once they changed.
SideFileContents SideFilesOfSession(const BudgetState& state) {
  SideFileContents files;
  if (state.Imports) files = ImportRecordFiles(*state.Imports);
  if (state.Accounts.Changed) files.merge(AccountsFiles(state.Accounts.List));
  return files;
}

}  // namespace

void SaveWithHistory(BudgetState& state) {
  HistoryJournal journal(state.Folder.path, *state.Folder.fs);
  std::optional<EInOutError> failure;
  try {
    failure = SaveBudgetWithHistory(state.File, journal, state.Table, state.PendingHistory,
                                    SideFilesOfSession(state));
  } catch (const EInOutError& error) {
    state.SaveProblem = FullAccount(error);
    // Said as a failed save of Budget.dta itself is: "Disk full.", "File access denied.".
    if (NamesAnUnknownFile(error)) throw EInOutError(error.Code());
    throw;
  }
  state.SaveProblem.clear();
  // The accounts stay marked as changed, as the import record stays: the session's steps keep
  // the mark, and a save that changed the session's state would itself be a step.
  state.PendingHistory.clear();
  state.Recovery.Saved();
  if (!failure) return;
  for (const SideFile& side : SideFiles) {
    const std::string named = std::string(side.name) + ": ";
    if (std::string_view(failure->what()).starts_with(named)) {
      forms::Application::ShowException(forms::ToQString(
          std::string(side.name) + " could not be written: " + (failure->what() + named.size()) +
          ". It is kept and will be written when it can be"));
      return;
    }
  }
  forms::Application::ShowException(forms::ToQString(
      std::string(HistoryFileName) + " could not be written: " + FailureReason(*failure) +
      ". Its rows are kept and will be added when it can be written"));
}

void LoadAccounts(BudgetState& state) {
  try {
    state.Accounts.List = ReadAccounts(state.Folder.path, *state.Folder.fs);
  } catch (const EInOutError& error) {
    forms::Application::ShowException(QString::fromStdString(error.what()));
  }
}

}  // namespace ui
