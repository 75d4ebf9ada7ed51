// SPDX-License-Identifier: GPL-3.0-or-later
// A bank's CSV file read with a mapping, its header line and the preview of its first rows.
#include <algorithm>
#include <string>
#include <vector>

#include "storage/BankCsv.h"
#include "storage/Statement.h"
#include "storage/StatementText.h"

namespace storage {
namespace {

std::string_view DateFormText(DateForm form) {
  switch (form) {
    case DateForm::YearMonthDay:
      return "year, month, day";
    case DateForm::DayMonthYear:
      return "day, month, year";
    case DateForm::MonthDayYear:
      return "month, day, year";
  }
  return "year, month, day";
}

void RequireUsable(const CsvMapping& m) {
  const auto bad = [](const std::string& what) {
    throw StatementError("", 0, "the mapping " + what + ".");
  };
  if (m.delimiter == '"' || m.delimiter == '\r' || m.delimiter == '\n' || m.delimiter == 0)
    bad("has no delimiter that can separate fields");
  if (m.decimalSeparator != '.' && m.decimalSeparator != ',')
    bad("has a decimal separator that is neither a point nor a comma");
  if (m.thousandsSeparator == m.decimalSeparator)
    bad("separates thousands as it separates decimals");
  if (m.headerLines < 0) bad("skips fewer than no lines");
  if (m.dateColumn < 0) bad("names no date column");
  if (m.amountColumn < 0 && m.debitColumn < 0 && m.creditColumn < 0) bad("names no amount column");
}

const std::string& FieldAt(const std::vector<std::string>& fields, int column) {
  static const std::string none;
  return column >= 0 && static_cast<std::size_t>(column) < fields.size()
             ? fields[static_cast<std::size_t>(column)]
             : none;
}

}  // namespace

Statement ReadCsvStatement(std::string_view bytes, const CsvMapping& mapping) {
  RequireUsable(mapping);
  std::string decoded;
  const std::string_view text = CsvText(bytes, mapping.encoding, decoded);
  CsvRecordReader records(text, mapping.delimiter);
  std::vector<std::string> fields;
  Statement statement;
  statement.format = StatementFormat::Csv;
  // A line a record at most: reserved at once rather than moved at each growth.
  statement.lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  for (int skipped = 0; skipped < mapping.headerLines && records.Next(fields); ++skipped) {
  }
  const auto amountOf = [&](int column, int line) -> std::optional<ExactAmount> {
    const std::string& field = FieldAt(fields, column);
    if (TrimSpaces(field).empty()) return std::nullopt;
    const std::optional<ExactAmount> amount =
        ParseCsvAmount(field, mapping.decimalSeparator, mapping.thousandsSeparator);
    if (!amount)
      throw StatementError("", line,
                           "the amount \"" + FieldText(field, line) + "\" is not a number.");
    return amount;
  };
  int passedOver = 0;  // the first line with text but neither date nor amount
  while (records.Next(fields)) {
    const int line = records.Line();
    const std::string& dateField = FieldAt(fields, mapping.dateColumn);
    const bool noAmount = TrimSpaces(FieldAt(fields, mapping.amountColumn)).empty() &&
                          TrimSpaces(FieldAt(fields, mapping.debitColumn)).empty() &&
                          TrimSpaces(FieldAt(fields, mapping.creditColumn)).empty();
    // An empty line, or one with neither date nor amount (a bank's note at the end), holds no
    // transaction.
    if (TrimSpaces(dateField).empty() && noAmount) {
      const bool blank = std::all_of(fields.begin(), fields.end(),
                                     [](const std::string& f) { return TrimSpaces(f).empty(); });
      if (!blank && passedOver == 0) passedOver = line;
      continue;
    }
    const std::optional<StatementDate> date = ParseCsvDate(dateField, mapping.dateForm);
    if (!date)
      throw StatementError("", line,
                           "the date \"" + FieldText(dateField, line) +
                               "\" is not a date of the form " +
                               std::string(DateFormText(mapping.dateForm)) + ".");
    StatementLine entry;
    entry.date = *date;
    if (mapping.amountColumn >= 0) {
      const std::optional<ExactAmount> amount = amountOf(mapping.amountColumn, line);
      if (!amount) throw StatementError("", line, "a transaction without an amount.");
      entry.amount = *amount;
    } else {
      // Debit and credit columns: money out is negative whatever sign the bank wrote.
      std::optional<ExactAmount> debit = amountOf(mapping.debitColumn, line);
      std::optional<ExactAmount> credit = amountOf(mapping.creditColumn, line);
      if (!debit && !credit) throw StatementError("", line, "a transaction without an amount.");
      if (debit && debit->scaled > 0) debit->scaled = -debit->scaled;
      if (credit && credit->scaled < 0) credit->scaled = -credit->scaled;
      const std::optional<ExactAmount> sum =
          AddAmounts(debit.value_or(ExactAmount{}), credit.value_or(ExactAmount{}));
      if (!sum) throw StatementError("", line, "an amount too large.");
      // One column alone keeps its own decimals.
      entry.amount = debit && credit ? *sum : debit ? *debit : *credit;
    }
    entry.payee = FieldText(FieldAt(fields, mapping.payeeColumn), line);
    entry.memo = FieldText(FieldAt(fields, mapping.memoColumn), line);
    statement.lines.push_back(std::move(entry));
  }
  // Lines with text and not one with a date and an amount: the mapping names the wrong
  // columns, and an empty statement would hide every line.
  if (statement.lines.empty() && passedOver > 0)
    throw StatementError("", passedOver, "no date and no amount in the columns the mapping names.");
  return statement;
}

std::string CsvHeaderLine(std::string_view bytes, const CsvMapping& mapping) {
  if (mapping.headerLines <= 0) return {};
  std::string decoded;
  const std::string_view text = CsvText(bytes, mapping.encoding, decoded);
  CsvRecordReader records(text, mapping.delimiter);
  std::vector<std::string> fields;
  for (int i = 0; i < mapping.headerLines; ++i)
    if (!records.Next(fields)) return {};
  return std::string(records.Raw());
}

std::optional<CsvMapping> FindRememberedCsvMapping(
    std::string_view bytes, const std::vector<RememberedCsvMapping>& remembered) {
  for (const RememberedCsvMapping& r : remembered) {
    if (r.headerLine.empty()) continue;
    if (CsvHeaderLine(bytes, r.mapping) == r.headerLine) return r.mapping;
  }
  return std::nullopt;
}

std::vector<std::vector<std::string>> CsvPreviewRows(std::string_view bytes,
                                                     const CsvMapping& mapping, int rows) {
  std::vector<std::vector<std::string>> preview;
  if (mapping.delimiter == '"' || mapping.delimiter == '\r' || mapping.delimiter == '\n' ||
      mapping.delimiter == 0)
    return preview;
  std::string decoded;
  const std::string_view text = CsvText(bytes, mapping.encoding, decoded);
  CsvRecordReader records(text, mapping.delimiter);
  std::vector<std::string> fields;
  for (int i = 0; i < mapping.headerLines; ++i)
    if (!records.Next(fields)) return preview;
  while (static_cast<int>(preview.size()) < rows && records.Next(fields)) {
    std::vector<std::string> row;
    row.reserve(fields.size());
    for (const std::string& f : fields) row.push_back(FieldText(f, records.Line()));
    preview.push_back(std::move(row));
  }
  return preview;
}

}  // namespace storage
