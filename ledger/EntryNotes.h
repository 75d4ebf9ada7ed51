// SPDX-License-Identifier: GPL-3.0-or-later
// Dates and notes of typed entries on the session's history rows: which rows the last typed
// deposit or expense left, and the notes put on them and taken off again by undo and redo.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ledger/HistoryRow.h"

namespace ledger {

// A booking date and a payee or note given to a deposit or expense typed in this session
// (Edit > "Date and Note of Last Entry..."): they go on its history rows, the Count rows from
// First of the session's.
struct EntryNote {
  std::size_t First = 0;
  std::size_t Count = 0;
  std::string Date;  // "YYYY-MM-DD"
  std::string Note;  // UTF-8, as History.csv's Payee column holds it

  bool operator==(const EntryNote&) const = default;
};

// The rows of the last deposit or expense typed by hand among rows: its first row and how
// many there are (one per category it went to); nothing when the session has none.
std::optional<std::pair<std::size_t, std::size_t>> LastTypedEntry(
    const std::vector<HistoryRow>& rows);

// Puts notes on rows (date and payee); the rows of a note of before that notes no longer
// has lose theirs, as typed rows have none of their own.
void ApplyNotes(const std::vector<EntryNote>& before, const std::vector<EntryNote>& notes,
                std::vector<HistoryRow>& rows);

}  // namespace ledger
