// SPDX-License-Identifier: GPL-3.0-or-later
// The session kept for recovery as it goes: each change of the budget appended to
// Budget.recovery, the file removed once a save landed and set aside as dropped changes at
// an exit without a save; at start, the session a crash left brought back or set aside, and
// the dropped changes of the last session offered again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ledger/CategoryTable.h"
#include "storage/DataFolder.h"
#include "storage/HistoryJournal.h"
#include "storage/RecoveryFile.h"
#include "ui/KeptSideState.h"

namespace forms {
class Dialogs;
}

namespace ui {

struct BudgetState;

inline constexpr const char* NotKeptMessage =
    "Changes cannot be kept for recovery: %1. Save with Exit with Save to keep them";

class SessionRecovery {
 public:
  explicit SessionRecovery(const storage::DataFolder& folder);

  // At start, once Budget.dta was read (budgetBytes, nothing when it could not be) into
  // table: its identity, which every change made to it names, and the dropped changes of the
  // last session when they were made to it.
  void StartFrom(const std::optional<std::string>& budgetBytes, const ledger::CategoryTable& table);

  // After every change of the budget, with the session's changes in effect after it (those
  // made and not taken back): appends what it changed, synced. The first failure of the
  // session is said (NotKeptMessage); the program goes on without recovery.
  void Keep(const BudgetState& state, std::uint64_t changesInEffect);

  // After a save landed: the file goes.
  void Saved();
  // At an exit that does not save: the file goes into Budget.backups as dropped changes.
  void Dropped();

  // At start: a recovery file that belongs to Budget.dta is offered (Bring Back / Keep the
  // Saved Budget) and, when brought back, put into state as unsaved changes (true), with its
  // notes, import record and accounts; one made to another Budget.dta, or one that cannot be
  // read, is set aside and said, and one whose changes were all taken back set aside unsaid.
  bool OfferLeftSession(BudgetState& state, forms::Dialogs& dialogs);
  // The changes brought back at the start: the first of the session's in effect.
  std::uint64_t ChangesBroughtBack() const { return broughtBack_; }

  // Whether the last session's dropped changes can still be restored: they were made to the
  // Budget.dta there now, and no change was made since the start.
  bool HasDroppedChanges() const { return dropped_.has_value(); }
  // Puts the dropped changes into state, as the changes of a command, and returns how many
  // they are; they are then gone from the offer. Throws EInOutError when the import record
  // they change cannot be read.
  std::uint64_t RestoreDropped(BudgetState& state);

 private:
  storage::DataFolder folder_;
  storage::RecoveryFile file_;
  std::optional<storage::BudgetMark> budget_;
  std::optional<storage::RecoveredSession> dropped_;
  // What the file holds of the session: its rows, and the table of its last change.
  std::size_t rowsKept_ = 0;
  std::optional<ledger::CategoryTable> tableKept_;
  KeptSideState sideKept_;
  std::uint64_t broughtBack_ = 0;
  bool failureSaid_ = false;
};

}  // namespace ui
