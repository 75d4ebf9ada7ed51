// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of Import.lines and Import.rules, and the record read through the journal.
#include "storage/ImportFiles.h"

#include <algorithm>
#include <vector>

#include "storage/Csv.h"
#include "storage/HistoryJournal.h"
#include "storage/Windows1252.h"

namespace storage {

namespace {

constexpr std::string_view LineEnd = "\r\n";

std::string CsvLine(std::initializer_list<std::string_view> fields) {
  std::string line;
  bool first = true;
  for (const std::string_view field : fields) {
    AppendCsvField(line, field, first);
    first = false;
  }
  return line + std::string(LineEnd);
}

}  // namespace

std::string FormatImportedLines(const std::unordered_set<std::string>& identities) {
  std::vector<std::string_view> sorted(identities.begin(), identities.end());
  std::sort(sorted.begin(), sorted.end());
  std::string out;
  for (const std::string_view identity : sorted) {
    out += identity;
    out += LineEnd;
  }
  return out;
}

std::unordered_set<std::string> ParseImportedLines(std::string_view bytes) {
  std::unordered_set<std::string> identities;
  ForEachLine(bytes, [&](std::string_view line) { identities.emplace(line); });
  return identities;
}

std::string FormatImportRules(const ImportRules& rules) {
  std::string out;
  if (!rules.Currency.empty()) out += CsvLine({"Currency", rules.Currency});
  for (const auto& [payee, envelope] : rules.Envelopes)
    out += CsvLine({"Payee", payee, Utf8FromWindows1252(envelope)});
  for (const auto& [account, carried] : rules.Carried)
    out += CsvLine({"Carry", account, ledger::ExactMoneyText(carried)});
  return out;
}

ImportRules ParseImportRules(std::string_view bytes) {
  ImportRules rules;
  std::vector<std::string> fields;
  const auto half = ledger::ParseExactMoney("0.5"), minusHalf = ledger::ParseExactMoney("-0.5");
  ForEachLine(bytes, [&](std::string_view line) {
    if (!SplitCsvLine(line, fields)) return;
    if (fields.size() == 2 && fields[0] == "Currency") {
      rules.Currency = fields[1];
    } else if (fields.size() == 3 && fields[0] == "Payee") {
      rules.Envelopes[fields[1]] = Windows1252FromUtf8(fields[2]);
    } else if (fields.size() == 3 && fields[0] == "Carry") {
      const auto carried = ledger::ParseExactMoney(fields[2]);
      if (carried && *carried >= *minusHalf && *carried <= *half)
        rules.Carried[fields[1]] = *carried;
    }
  });
  return rules;
}

ImportRecord ReadImportRecord(const std::filesystem::path& folder, FileSystem& fs) {
  HistoryJournal journal(folder, fs);
  ImportRecord record;
  if (const auto lines = journal.SavedSideFile(ImportedLinesFileName))
    record.Imported = ParseImportedLines(*lines);
  if (const auto rules = journal.SavedSideFile(ImportRulesFileName))
    record.Rules = ParseImportRules(*rules);
  record.Mappings = ReadCsvMappings(folder, fs);
  return record;
}

SideFileContents ImportRecordFiles(const ImportRecord& record) {
  return {{ImportedLinesFileName, FormatImportedLines(record.Imported)},
          {ImportRulesFileName, FormatImportRules(record.Rules)},
          {CsvMappingsFileName, FormatCsvMappings(record.Mappings)}};
}

}  // namespace storage
