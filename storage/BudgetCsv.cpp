// SPDX-License-Identifier: GPL-3.0-or-later
// One line per envelope of the table.
#include "storage/BudgetCsv.h"

#include "ledger/Envelopes.h"
#include "storage/Csv.h"
#include "storage/Windows1252.h"

namespace storage {

using namespace ledger;

std::string FormatBudgetCsv(const CategoryTable& table) {
  std::string out;
  AppendCsvField(out, "Category", true);
  for (const char* column : {"Balance", "Budget", "Period"}) AppendCsvField(out, column);
  AppendCsvField(out, "Budget per " + PeriodInWords(table.TotalsPeriod));
  AppendCsvField(out, "Days covered");
  out += "\r\n";
  for (const Envelope& envelope : Envelopes(table)) {
    AppendCsvField(out, NameAsField(Utf8FromWindows1252(envelope.Name)), true);
    AppendCsvField(out, std::to_string(envelope.Balance));
    AppendCsvField(out, std::to_string(envelope.Budget));
    AppendCsvField(out, PeriodLabel(envelope.Period));
    AppendCsvField(out, std::to_string(envelope.BudgetPerTotalsPeriod));
    AppendCsvField(out, envelope.Balance < 0   ? "overdrawn"
                        : envelope.DaysCovered ? std::to_string(*envelope.DaysCovered)
                                               : "");
    out += "\r\n";
  }
  return out;
}

}  // namespace storage
