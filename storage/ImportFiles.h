// SPDX-License-Identifier: GPL-3.0-or-later
// What the import keeps beside Budget.dta, saved with it: the identities of the lines
// imported (Import.lines), the payee rules, the budget's currency and the remainders carried
// per account (Import.rules), and the CSV layouts (Import.mappings). UTF-8 text, one entry a
// line.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_set>

#include "ledger/WholeUnits.h"
#include "storage/CsvMappings.h"
#include "storage/SideFiles.h"

namespace storage {

inline constexpr const char* ImportedLinesFileName = "Import.lines";
inline constexpr const char* ImportRulesFileName = "Import.rules";

struct ImportRules {
  // The currency of the first statement imported (ISO 4217); empty before it.
  std::string Currency;
  // The envelope chosen last for each payee: payee in UTF-8, envelope as the table names it
  // (Windows-1252).
  std::map<std::string, std::string> Envelopes;
  // The remainder the rounding left at each account's last import, |remainder| <= 1/2.
  std::map<std::string, ledger::ExactMoney> Carried;

  bool operator==(const ImportRules&) const = default;
};

// Everything the import knows of the budget's imports.
struct ImportRecord {
  std::unordered_set<std::string> Imported;  // the identities of the lines imported
  ImportRules Rules;
  std::vector<RememberedCsvMapping> Mappings;

  bool operator==(const ImportRecord&) const = default;
};

// One identity a line, sorted, each ending in CR LF.
std::string FormatImportedLines(const std::unordered_set<std::string>& identities);
std::unordered_set<std::string> ParseImportedLines(std::string_view bytes);

// "Currency,EUR", "Payee,<payee>,<envelope>", "Carry,<account>,<remainder>" lines as CSV.
std::string FormatImportRules(const ImportRules& rules);
// The rules of those lines; a line of any other kind, and a remainder over a half, is left
// out, as a file of a later version may hold more.
ImportRules ParseImportRules(std::string_view bytes);

// The record as the last save left it (storage/HistoryJournal.h reads the side files);
// empty before the first import. Throws EInOutError naming a file that cannot be read.
ImportRecord ReadImportRecord(const std::filesystem::path& folder, FileSystem& fs);

// The side files that hold record, for the save.
SideFileContents ImportRecordFiles(const ImportRecord& record);

}  // namespace storage
