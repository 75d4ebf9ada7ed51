// SPDX-License-Identifier: GPL-3.0-or-later
// Edit > "Date and Note of Last Entry...": a booking date and a payee or note for the
// session's last typed deposit or expense, asked after it without changing its own dialogs.
#include <stdexcept>

#include "forms/Dialogs.h"
#include "ledger/EntryNotes.h"
#include "ledger/ImportMatching.h"
#include "storage/Clock.h"
#include "storage/Windows1252.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"

namespace ui {

using namespace ledger;

void TBudgetData::mnuDateAndNoteClick() {
  const auto entry = LastTypedEntry(State.PendingHistory);
  if (!entry)
    throw std::runtime_error("This session has no deposit or expense to give a date and note");
  const auto& [first, count] = *entry;
  const HistoryRow& row = State.PendingHistory[first];
  const auto noted =
      std::find_if(State.Notes.begin(), State.Notes.end(),
                   [first = first](const EntryNote& note) { return note.First == first; });
  const std::string caption = "Date and Note of Last Entry";
  const std::string what = std::string(ActionName(row.Action)) + " " +
                           std::to_string(row.Total.value_or(0)) +
                           (row.Action == HistoryAction::Deposit ? " to " : " from ") +
                           row.Category + (count > 1 ? " and more" : "");
  const auto date = dialogs_.InputBox(
      caption, "Booking date of the " + what + " (YYYY-MM-DD):",
      noted != State.Notes.end() ? noted->Date
                                 : storage::LocalIsoTime(State.Folder.clock->Now()).substr(0, 10));
  if (!date) return;
  if (!DayNumberOfIsoDate(*date))
    throw std::runtime_error("\"" + *date + "\" is no date of the form 2026-03-31");
  const auto note = dialogs_.InputBox(
      caption, "Payee or note of the " + what + ":",
      noted != State.Notes.end() ? storage::Windows1252FromUtf8(noted->Note) : std::string());
  if (!note) return;
  const std::vector<EntryNote> before = State.Notes;
  EntryNote given{first, count, *date, storage::Utf8FromWindows1252(*note)};
  if (noted != State.Notes.end())
    *noted = given;
  else
    State.Notes.push_back(given);
  ApplyNotes(before, State.Notes, State.PendingHistory);
  Changed();
}

}  // namespace ui
