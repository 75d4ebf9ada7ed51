// SPDX-License-Identifier: GPL-3.0-or-later
// Everything the work window keeps for the whole run: the session that undo takes back (the
// table, its display texts, the target of the period choice, the deposit and expense in
// progress), the folder and the file, and the history rows not yet saved.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/Accounts.h"
#include "ledger/CategoryTable.h"
#include "ledger/EntryNotes.h"
#include "ledger/HistoryRow.h"
#include "storage/BudgetFile.h"
#include "storage/DataFolder.h"
#include "ui/SessionRecovery.h"

namespace storage {
struct ImportRecord;
}

namespace ui {

inline constexpr std::size_t MaxDisplayText = 10;

enum class Target { SelectedCategory, TotalsRow };

// The steps of the deposit and expense work: nothing under way; a deposit waiting for
// "All Categories" or "Selected Categories"; a deposit or an expense handed out by hand.
enum class Step { Idle, Choosing, DepositByHand, ExpenseByHand };

// The accounts, and whether this session changed them: only then does a save write
// Accounts.list.
struct AccountBook {
  ledger::AccountList List;
  bool Changed = false;

  bool operator==(const AccountBook&) const = default;
};

// The part of the run that the commands change and undo takes back. A field added here must
// also be kept by ui::SessionSnapshot, which names every field: its two structured bindings
// stop compiling until it is.
struct SessionState {
  ledger::CategoryTable Table;

  // The texts shown in the balance, budget and period columns, at most 10 characters each.
  std::array<std::string, ledger::MaxCategories + 1> BalanceText{};
  std::array<std::string, ledger::MaxCategories + 1> BudgetText{};
  std::array<std::string, ledger::MaxCategories + 1> PeriodText{};

  Target PeriodTarget = Target::SelectedCategory;

  // The deposit or expense in progress, and what is left of it to hand out.
  ledger::Amount DepositAmount = 0;
  ledger::Amount ExpenseAmount = 0;
  ledger::Amount BalToDist = 0;

  // The step the amounts above stand for. What is left to hand out is never 0 while a
  // by-hand step is under way: reaching 0 ends it.
  // The dates and notes given to this session's typed entries.
  std::vector<ledger::EntryNote> Notes;

  // What the imports of the budget have recorded, once an import of the session changed it;
  // nothing while it is as the folder's files have it. Shared, never changed in place, so that
  // a snapshot holds it for the cost of a pointer.
  std::shared_ptr<const storage::ImportRecord> Imports;

  // The accounts as the last save left them, with the changes of this session's steps.
  AccountBook Accounts;

  Step CurrentStep() const {
    if (DepositAmount > 0) return BalToDist != 0 ? Step::DepositByHand : Step::Choosing;
    if (ExpenseAmount > 0) return Step::ExpenseByHand;
    return Step::Idle;
  }

  bool operator==(const SessionState&) const = default;
};

struct BudgetState : SessionState {
  // folder: where Budget.dta is (the working directory in the program) and the file system
  // and clock it is reached through; a help text there wins over the one of that name in
  // shippedHelp, the folder of the texts installed with the program (none when empty).
  explicit BudgetState(const storage::DataFolder& folder,
                       const std::filesystem::path& shippedHelp = {})
      : Folder(folder),
        ShippedHelp(shippedHelp),
        File(folder.path, *folder.fs, *folder.clock),
        Recovery(folder) {}
  explicit BudgetState(const std::filesystem::path& folder = ".",
                       const std::filesystem::path& shippedHelp = {})
      : BudgetState(storage::DataFolder{folder}, shippedHelp) {}

  storage::DataFolder Folder;
  std::filesystem::path ShippedHelp;
  storage::BudgetFile File;

  // The balance changes of this session, oldest first: appended to History.csv once
  // Budget.dta has been saved. Kept apart from the snapshots, which would otherwise each copy
  // all of them: an undo step takes back its own rows (ui/UndoRecorder.h).
  std::vector<ledger::HistoryRow> PendingHistory;

  // The session kept in Budget.recovery as it changes (ui/SessionRecovery.h).
  SessionRecovery Recovery;

  // Why the last "Exit with Save" failed, in full ("History.journal: Disk full (No space left on
  // device)"); empty when it did not.
  std::string SaveProblem;
};

// Only the folders, the file, the history rows, their recovery and the last save's failure lie
// outside the snapshots that undo takes back: a field added to BudgetState instead
// of SessionState would survive every undo.
static_assert(sizeof(BudgetState) == sizeof(SessionState) + sizeof(storage::DataFolder) +
                                         sizeof(std::filesystem::path) +
                                         sizeof(storage::BudgetFile) +
                                         sizeof(std::vector<ledger::HistoryRow>) +
                                         sizeof(SessionRecovery) + sizeof(std::string),
              "a field of the session belongs in SessionState, where undo takes it back");

// A display text as stored: cut to its first 10 characters.
inline std::string DisplayText(std::string_view text) {
  return std::string(text.substr(0, MaxDisplayText));
}

}  // namespace ui
