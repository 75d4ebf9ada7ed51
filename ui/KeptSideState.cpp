// SPDX-License-Identifier: GPL-3.0-or-later
// A command's side changes worked out against the state last kept: notes by their first row,
// the accounts whole once changed, and the import record by the identities that joined or
// left it, with its rules and layouts whole when they changed, so that a deposit writes none of
// them and an import only its own lines.
#include "ui/KeptSideState.h"

#include <algorithm>
#include <array>
#include <string>

#include "storage/AccountsFile.h"
#include "storage/CsvMappings.h"
#include "ui/BudgetState.h"

namespace ui {

using namespace ledger;
using namespace storage;

namespace {

constexpr std::array<const char*, 3> ImportFileNames = {ImportedLinesFileName, ImportRulesFileName,
                                                        CsvMappingsFileName};

bool HasNoteAt(const std::vector<EntryNote>& notes, std::size_t first) {
  return std::any_of(notes.begin(), notes.end(),
                     [first](const EntryNote& note) { return note.First == first; });
}

void ImportChange(const ImportRecord& before, const ImportRecord& now, SideFilesChange& side) {
  for (const std::string& identity : now.Imported)
    if (!before.Imported.contains(identity)) side.joined.insert(identity);
  // Those of before that now holds too: the rest of before left it.
  const std::size_t kept = now.Imported.size() - side.joined.size();
  if (kept < before.Imported.size())
    for (const std::string& identity : before.Imported)
      if (!now.Imported.contains(identity)) side.left.insert(identity);
  if (now.Rules != before.Rules) side.whole[ImportRulesFileName] = FormatImportRules(now.Rules);
  if (now.Mappings != before.Mappings)
    side.whole[CsvMappingsFileName] = FormatCsvMappings(now.Mappings);
}

}  // namespace

const ImportRecord& KeptSideState::Saved() {
  if (!saved_)
    saved_ = std::make_shared<const ImportRecord>(ReadImportRecord(folder_.path, *folder_.fs));
  return *saved_;
}

void KeptSideState::ChangeTo(const SessionState& session, SessionChange& change) {
  for (const EntryNote& note : notes_)
    if (!HasNoteAt(session.Notes, note.First)) change.notesTakenOff.push_back(note.First);
  for (const EntryNote& note : session.Notes)
    if (std::find(notes_.begin(), notes_.end(), note) == notes_.end())
      change.notesSet.push_back(note);

  SideFilesChange& side = change.sideFiles;
  // Accounts the session has not changed are as the last save left them, whatever they are.
  if (session.Accounts.Changed ? session.Accounts.List != accounts_ : accounts_.has_value()) {
    if (session.Accounts.Changed)
      side.whole[AccountsFileName] = FormatAccounts(session.Accounts.List);
    else
      side.asSaved.emplace_back(AccountsFileName);
  }

  if (session.Imports == imports_) return;
  if (!session.Imports) {
    side.asSaved.insert(side.asSaved.end(), ImportFileNames.begin(), ImportFileNames.end());
    return;
  }
  ImportChange(imports_ ? *imports_ : Saved(), *session.Imports, side);
}

void KeptSideState::Keep(const SessionState& session) {
  notes_ = session.Notes;
  imports_ = session.Imports;
  accounts_ = session.Accounts.Changed ? std::optional(session.Accounts.List) : std::nullopt;
}

void KeptSideState::GiveBack(const RecoveredSession& recovered, SessionState& session,
                             std::size_t firstRow) {
  const bool importsChanged =
      !recovered.joined.empty() || !recovered.left.empty() ||
      std::any_of(ImportFileNames.begin(), ImportFileNames.end(),
                  [&](const char* name) { return recovered.files.contains(name); });
  std::shared_ptr<const ImportRecord> imports = session.Imports;
  if (importsChanged) {
    ImportRecord record = Saved();
    for (const std::string& identity : recovered.joined) record.Imported.insert(identity);
    for (const std::string& identity : recovered.left) record.Imported.erase(identity);
    if (const auto rules = recovered.files.find(ImportRulesFileName);
        rules != recovered.files.end())
      record.Rules = ParseImportRules(rules->second);
    if (const auto mappings = recovered.files.find(CsvMappingsFileName);
        mappings != recovered.files.end())
      record.Mappings = ParseCsvMappings(mappings->second);
    imports = std::make_shared<const ImportRecord>(std::move(record));
  }
  session.Imports = std::move(imports);
  if (const auto accounts = recovered.files.find(AccountsFileName);
      accounts != recovered.files.end())
    session.Accounts = {ParseAccounts(accounts->second), true};
  for (EntryNote note : recovered.notes) {
    note.First += firstRow;
    session.Notes.push_back(std::move(note));
  }
}

}  // namespace ui
