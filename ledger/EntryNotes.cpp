// SPDX-License-Identifier: GPL-3.0-or-later
// The typed entry's rows found from the end, and the notes laid on them.
#include "ledger/EntryNotes.h"

#include <algorithm>

namespace ledger {

namespace {

bool IsTypedEntry(const HistoryRow& row) {
  return (row.Action == HistoryAction::Deposit || row.Action == HistoryAction::Expense) &&
         row.Total && row.Import.empty();
}

}  // namespace

std::optional<std::pair<std::size_t, std::size_t>> LastTypedEntry(
    const std::vector<HistoryRow>& rows) {
  const auto last = std::find_if(rows.rbegin(), rows.rend(), IsTypedEntry);
  if (last == rows.rend()) return std::nullopt;
  // The rows of one entry share its time, action and total.
  auto first = last;
  while (std::next(first) != rows.rend() && IsTypedEntry(*std::next(first)) &&
         std::next(first)->Time == last->Time && std::next(first)->Action == last->Action &&
         std::next(first)->Total == last->Total)
    ++first;
  const auto end = static_cast<std::size_t>(rows.rend() - last);
  const auto begin = static_cast<std::size_t>(rows.rend() - first) - 1;
  return std::pair{begin, end - begin};
}

void ApplyNotes(const std::vector<EntryNote>& before, const std::vector<EntryNote>& notes,
                std::vector<HistoryRow>& rows) {
  const auto each = [&rows](const EntryNote& note, auto put) {
    for (std::size_t i = note.First; i < note.First + note.Count && i < rows.size(); ++i)
      put(rows[i]);
  };
  for (const EntryNote& note : before)
    if (std::find(notes.begin(), notes.end(), note) == notes.end())
      each(note, [](HistoryRow& row) { row.Date.clear(), row.Payee.clear(); });
  for (const EntryNote& note : notes)
    each(note, [&note](HistoryRow& row) { row.Date = note.Date, row.Payee = note.Note; });
}

}  // namespace ledger
