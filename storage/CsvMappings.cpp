// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of Import.mappings: the header line and the mapping's settings as numbers.
#include "storage/CsvMappings.h"

#include <algorithm>
#include <charconv>

#include "storage/Csv.h"
#include "storage/HistoryJournal.h"

namespace storage {

namespace {

constexpr std::size_t FieldCount = 13;

std::optional<int> NumberOf(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string FormatCsvMappings(const std::vector<RememberedCsvMapping>& mappings) {
  std::string out;
  for (const auto& [headerLine, m] : mappings) {
    AppendCsvField(out, headerLine, true);
    for (const int value :
         {int{static_cast<unsigned char>(m.delimiter)}, static_cast<int>(m.encoding), m.headerLines,
          m.dateColumn, static_cast<int>(m.dateForm),
          int{static_cast<unsigned char>(m.decimalSeparator)},
          int{static_cast<unsigned char>(m.thousandsSeparator)}, m.amountColumn, m.debitColumn,
          m.creditColumn, m.payeeColumn, m.memoColumn})
      AppendCsvField(out, std::to_string(value));
    out += "\r\n";
  }
  return out;
}

std::vector<RememberedCsvMapping> ParseCsvMappings(std::string_view bytes) {
  std::vector<RememberedCsvMapping> mappings;
  std::vector<std::string> fields;
  ForEachLine(bytes, [&](std::string_view line) {
    // A header line never holds a line break, so each mapping is one line.
    if (!SplitCsvLine(line, fields) || fields.size() != FieldCount) return;
    int values[FieldCount - 1];
    bool read = true;
    for (std::size_t i = 1; i < FieldCount && read; ++i) {
      const auto value = NumberOf(fields[i]);
      read = value.has_value();
      values[i - 1] = value.value_or(0);
    }
    const auto isChar = [](int value) { return value >= 0 && value < 256; };
    if (!read || !isChar(values[0]) || values[1] < 0 || values[1] > 2 || values[4] < 0 ||
        values[4] > 2 || !isChar(values[5]) || !isChar(values[6]))
      return;
    CsvMapping m;
    m.delimiter = static_cast<char>(values[0]);
    m.encoding = static_cast<TextEncoding>(values[1]);
    m.headerLines = values[2];
    m.dateColumn = values[3];
    m.dateForm = static_cast<DateForm>(values[4]);
    m.decimalSeparator = static_cast<char>(values[5]);
    m.thousandsSeparator = static_cast<char>(values[6]);
    m.amountColumn = values[7];
    m.debitColumn = values[8];
    m.creditColumn = values[9];
    m.payeeColumn = values[10];
    m.memoColumn = values[11];
    mappings.push_back({fields[0], m});
  });
  return mappings;
}

void RememberCsvMapping(std::vector<RememberedCsvMapping>& mappings, const std::string& headerLine,
                        const CsvMapping& mapping) {
  std::erase_if(mappings, [&headerLine](const RememberedCsvMapping& remembered) {
    return remembered.headerLine == headerLine;
  });
  mappings.push_back({headerLine, mapping});
}

std::vector<RememberedCsvMapping> ReadCsvMappings(const std::filesystem::path& folder,
                                                  FileSystem& fs) {
  const auto bytes = HistoryJournal(folder, fs).SavedSideFile(CsvMappingsFileName);
  return bytes ? ParseCsvMappings(*bytes) : std::vector<RememberedCsvMapping>{};
}

}  // namespace storage
