// SPDX-License-Identifier: GPL-3.0-or-later
// What the recovery file holds of the session beside the table and the rows: the entry notes,
// the import record and the accounts as of its last record; the change of each command from
// them, and the session's side state given back from a recovered session.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "ledger/Accounts.h"
#include "ledger/EntryNotes.h"
#include "storage/DataFolder.h"
#include "storage/ImportFiles.h"
#include "storage/RecoveryFile.h"

namespace ui {

struct SessionState;

class KeptSideState {
 public:
  explicit KeptSideState(const storage::DataFolder& folder) : folder_(folder) {}

  // Puts into change what of session's notes, imports and accounts differs from what is kept;
  // only the identities that joined or left the import record are given, not all of them.
  // Throws EInOutError when the import record of the last save is needed and cannot be read.
  void ChangeTo(const SessionState& session, storage::SessionChange& change);
  // session's side state is what the file now holds.
  void Keep(const SessionState& session);

  // Puts the side state of recovered into session: its notes, their rows counted from
  // firstRow of the session's, its accounts and its import record over the last save's. Throws
  // EInOutError when that record cannot be read.
  void GiveBack(const storage::RecoveredSession& recovered, SessionState& session,
                std::size_t firstRow);

 private:
  // The import record as the last save left it, read once.
  const storage::ImportRecord& Saved();

  storage::DataFolder folder_;
  std::shared_ptr<const storage::ImportRecord> saved_;
  std::vector<ledger::EntryNote> notes_;
  std::shared_ptr<const storage::ImportRecord> imports_;
  // The accounts, when the session had changed them.
  std::optional<ledger::AccountList> accounts_;
};

}  // namespace ui
