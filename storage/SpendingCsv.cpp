// SPDX-License-Identifier: GPL-3.0-or-later
// One line per line of the month's report.
#include "storage/SpendingCsv.h"

#include "storage/Csv.h"
#include "storage/Windows1252.h"

namespace storage {

using namespace ledger;

std::string FormatSpendingCsv(const std::vector<SpendingLine>& lines) {
  std::string out;
  for (std::size_t column = 0; column < SpendingColumns.size(); ++column)
    AppendCsvField(out, SpendingColumns[column], column == 0);
  out += "\r\n";
  for (const SpendingLine& line : lines) {
    AppendCsvField(out, NameAsField(Utf8FromWindows1252(line.Category)), true);
    for (std::size_t column = 1; column < SpendingColumns.size(); ++column)
      AppendCsvField(out, SpendingCell(line, column));
    out += "\r\n";
  }
  return out;
}

}  // namespace storage
