// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a bank's CSV file and as any statement: the guess and a mapping taken from the
// first bytes read a sound statement or refuse with a StatementError; the preview and the
// header line are valid UTF-8.
#include <cstdint>
#include <string_view>

#include "fuzz/StatementCheck.h"
#include "storage/Statement.h"

using namespace storage;

namespace {

// A mapping that the first bytes choose, so that the fuzzer explores every setting.
CsvMapping MappingOf(std::string_view choice) {
  CsvMapping m;
  const auto at = [&](std::size_t i) {
    return i < choice.size() ? static_cast<unsigned char>(choice[i]) : 0u;
  };
  m.delimiter = ",;\t|"[at(0) % 4];
  m.encoding = static_cast<TextEncoding>(at(1) % 3);
  m.headerLines = static_cast<int>(at(2) % 4);
  m.dateColumn = static_cast<int>(at(3) % 5);
  m.dateForm = static_cast<DateForm>(at(4) % 3);
  m.decimalSeparator = at(5) % 2 ? ',' : '.';
  m.thousandsSeparator = "\0.,' "[at(6) % 5];
  if (m.thousandsSeparator == m.decimalSeparator) m.thousandsSeparator = 0;
  const int split = static_cast<int>(at(7) % 6) - 1;
  m.amountColumn = at(8) % 2 ? split : -1;
  m.debitColumn = at(8) % 2 ? -1 : split;
  m.creditColumn = at(8) % 2 ? -1 : static_cast<int>(at(9) % 6) - 1;
  m.payeeColumn = static_cast<int>(at(10) % 6) - 1;
  m.memoColumn = static_cast<int>(at(11) % 6) - 1;
  return m;
}

void Try(std::string_view bytes, const CsvMapping& mapping) {
  try {
    RequireSoundStatement(ReadCsvStatement(bytes, mapping));
    for (const auto& row : CsvPreviewRows(bytes, mapping, 5))
      for (const auto& field : row) RequireSoundText(field);
    Require(IsValidUtf8(CsvHeaderLine(bytes, mapping)), "the header line is valid UTF-8");
  } catch (const StatementError&) {
    // Refused with a message; nothing else may happen.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::string_view choice = all.substr(0, 12);
  const std::string_view bytes = all.substr(choice.size());
  Try(bytes, GuessCsvMapping(bytes));
  Try(bytes, MappingOf(choice));
  try {
    RequireSoundStatement(ReadStatement(all, "Fuzz"));
  } catch (const StatementError&) {
  }
  return 0;
}
