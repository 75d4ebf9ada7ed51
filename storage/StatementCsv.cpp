// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV of a statement's lines and closing balances.
#include "storage/StatementCsv.h"

#include "storage/Csv.h"

namespace storage {

std::string FormatStatementCsv(const Statement& statement) {
  std::string out;
  out.reserve(statement.lines.size() * 96);
  for (const StatementLine& line : statement.lines) {
    // A date and a number hold nothing to quote; the number's minus is no formula, for a
    // spreadsheet is to read it as a number.
    out += IsoDateText(line.date);
    out += ',';
    out += ExactAmountText(line.amount);
    for (const std::string* text :
         {&line.payee, &line.memo, &line.bankId, &line.account, &line.currency})
      AppendNameField(out, *text);
    out += '\n';
  }
  for (const ClosingBalance& closing : statement.closingBalances) {
    AppendCsvField(out, "closing balance", true);
    AppendCsvField(out, ExactAmountText(closing.amount));
    AppendCsvField(out, closing.date ? IsoDateText(*closing.date) : std::string());
    out += '\n';
  }
  return out;
}

}  // namespace storage
