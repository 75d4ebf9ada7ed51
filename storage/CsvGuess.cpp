// SPDX-License-Identifier: GPL-3.0-or-later
// The mapping a bank's CSV file suggests, from its first records: the delimiter that splits
// them alike, the first record with a date, the columns by their header's names (English,
// German, French, Dutch, Spanish) or else by what their fields hold.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "storage/BankCsv.h"
#include "storage/Statement.h"
#include "storage/StatementText.h"

namespace storage {
namespace {

constexpr std::size_t SampleRecords = 400;

using Records = std::vector<std::vector<std::string>>;

Records Sample(std::string_view text, char delimiter) {
  Records records;
  CsvRecordReader reader(text, delimiter);
  std::vector<std::string> fields;
  try {
    while (records.size() < SampleRecords && reader.Next(fields)) records.push_back(fields);
  } catch (const StatementError&) {
    // A field too long ends the sample; reading the file will say where.
  }
  return records;
}

// The number of fields most records have, and how many have it.
std::pair<std::size_t, std::size_t> CommonWidth(const Records& records) {
  std::vector<std::size_t> counts;
  for (const auto& r : records) {
    if (r.size() >= counts.size()) counts.resize(r.size() + 1);
    ++counts[r.size()];
  }
  std::pair<std::size_t, std::size_t> best{0, 0};
  for (std::size_t width = 2; width < counts.size(); ++width)
    if (counts[width] >= best.second) best = {width, counts[width]};
  return best;
}

std::string Lower(std::string_view text) {
  std::string lower(TrimSpaces(text));
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

bool NameIsOneOf(std::string_view header, std::initializer_list<std::string_view> names) {
  const std::string lower = Lower(header);
  return std::any_of(names.begin(), names.end(),
                     [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

bool IsBalanceName(std::string_view h) {
  return NameIsOneOf(h, {"balance", "saldo", "kontostand", "solde", "running"});
}
bool IsDebitName(std::string_view h) {
  return NameIsOneOf(h, {"debit", "withdrawal", "paid out", "money out", "soll", "ausgang",
                         "lastschrift", "cargo", "sortie"}) &&
         !NameIsOneOf(h, {"credit", "haben"});
}
bool IsCreditName(std::string_view h) {
  return NameIsOneOf(h, {"credit", "deposit", "paid in", "money in", "haben", "eingang",
                         "gutschrift", "abono", "entr"}) &&
         !NameIsOneOf(h, {"debit", "soll"});
}
bool IsAmountName(std::string_view h) {
  return NameIsOneOf(
             h, {"amount", "betrag", "umsatz", "montant", "bedrag", "importe", "value", "wert"}) &&
         !IsBalanceName(h);
}
// The names of payee and memo columns, the likelier first.
constexpr std::string_view PayeeNames[] = {
    "payee",        "auftraggeber", "empf",        "beg\xC3\xBCnstigt",
    "counterparty", "merchant",     "beneficiary", "name",
    "naam",         "tiers",        "description", "beschreibung",
    "libell",       "concepto"};
constexpr std::string_view MemoNames[] = {
    "memo",       "verwendungszweck", "purpose", "reference", "referenz",
    "mededeling", "omschrijving",     "note",    "info",      "buchungstext"};

bool IsDateName(std::string_view h) {
  return NameIsOneOf(h, {"date", "datum", "buchungstag", "booking", "posted", "fecha"}) &&
         !NameIsOneOf(h, {"valu", "wert"});
}

struct Column {
  bool dates = true;      // every field filled is a date
  bool numbers = true;    // every field filled is a number with the separators found
  bool decimals = false;  // some have a decimal separator
  bool mixedSigns = false;
  std::size_t filled = 0;
};

}  // namespace

CsvMapping GuessCsvMapping(std::string_view bytes) {
  CsvMapping mapping;
  const std::string_view body = WithoutByteOrderMark(bytes);
  mapping.encoding = IsValidUtf8(body) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
  // The records sampled come from the first mebibyte, cut at a line's end.
  std::string_view head = bytes.substr(0, std::min<std::size_t>(bytes.size(), 1 << 20));
  if (head.size() < bytes.size() && head.rfind('\n') != std::string_view::npos)
    head = head.substr(0, head.rfind('\n') + 1);
  std::string decoded;
  const std::string_view text = CsvText(head, mapping.encoding, decoded);

  // The delimiter that gives the most records of one width of two fields or more.
  Records records;
  std::size_t width = 0;
  std::size_t bestCount = 0;
  for (const char delimiter : {';', ',', '\t', '|'}) {
    Records sample = Sample(text, delimiter);
    const auto [w, count] = CommonWidth(sample);
    if (count > bestCount) {
      bestCount = count;
      width = w;
      mapping.delimiter = delimiter;
      records = std::move(sample);
    }
  }
  if (width == 0) return mapping;

  // The first record of that width with a date in it is the first transaction.
  std::size_t first = records.size();
  for (std::size_t i = 0; i < records.size() && first == records.size(); ++i) {
    if (records[i].size() != width) continue;
    for (const std::string& f : records[i])
      if (SplitCsvDate(f)) {
        first = i;
        break;
      }
  }
  if (first == records.size()) first = 0;
  mapping.headerLines = static_cast<int>(first);
  const std::vector<std::string> header = first > 0 && records[first - 1].size() == width
                                              ? records[first - 1]
                                              : std::vector<std::string>(width);
  const Records data(records.begin() + static_cast<std::ptrdiff_t>(first), records.end());

  // Decimal comma or point: what follows the last separator of numbers with one or two
  // decimals.
  int commaVotes = 0;
  int pointVotes = 0;
  bool spaceGroups = false;
  for (const auto& r : data)
    for (const std::string& f : r) {
      const std::string_view v = TrimSpaces(f);
      if (v.empty() || SplitCsvDate(v)) continue;
      const std::size_t last = v.find_last_of(",.");
      if (last == std::string_view::npos || last == 0 || !AllDigits(v.substr(last + 1)) ||
          v.size() - last > 3 || (v[last - 1] < '0' || v[last - 1] > '9'))
        continue;
      (v[last] == ',' ? commaVotes : pointVotes) += 1;
      if (v.find(' ') != std::string_view::npos) spaceGroups = true;
    }
  mapping.decimalSeparator = commaVotes > pointVotes ? ',' : '.';
  mapping.thousandsSeparator = mapping.decimalSeparator == ',' ? '.' : ',';
  if (spaceGroups && mapping.thousandsSeparator == 0) mapping.thousandsSeparator = ' ';

  std::vector<Column> columns(width);
  bool dayFirst = false;
  bool monthFirst = false;
  bool dotted = false;
  for (const auto& r : data)
    for (std::size_t c = 0; c < width && c < r.size(); ++c) {
      const std::string_view v = TrimSpaces(r[c]);
      if (v.empty()) continue;
      Column& column = columns[c];
      ++column.filled;
      column.dates = column.dates && SplitCsvDate(v).has_value();
      const std::optional<ExactAmount> amount =
          ParseCsvAmount(v, mapping.decimalSeparator, mapping.thousandsSeparator);
      column.numbers = column.numbers && amount.has_value() && !SplitCsvDate(v);
      if (amount) {
        column.decimals =
            column.decimals || v.find(mapping.decimalSeparator) != std::string_view::npos;
        column.mixedSigns = column.mixedSigns || amount->scaled < 0;
      }
    }

  // The date column: a date by its name, else the first column of dates.
  int dateColumn = -1;
  for (std::size_t c = 0; c < width; ++c)
    if (columns[c].filled > 0 && columns[c].dates && (dateColumn < 0 || IsDateName(header[c]))) {
      if (dateColumn < 0 || !IsDateName(header[static_cast<std::size_t>(dateColumn)]))
        dateColumn = static_cast<int>(c);
    }
  if (dateColumn < 0) dateColumn = 0;
  mapping.dateColumn = dateColumn;
  bool yearFirst = false;
  for (const auto& r : data) {
    if (static_cast<std::size_t>(dateColumn) >= r.size()) continue;
    const std::optional<CsvDateParts> parts = SplitCsvDate(r[static_cast<std::size_t>(dateColumn)]);
    if (!parts || parts->namedMonth != 0) continue;
    if (parts->separator == 0) {
      yearFirst = yearFirst || parts->first / 10000 > 1900 || parts->firstDigits == 6;
      continue;
    }
    yearFirst = yearFirst || parts->firstDigits == 4;
    dayFirst = dayFirst || parts->first > 12;
    monthFirst = monthFirst || parts->second > 12;
    dotted = dotted || parts->separator == '.';
  }
  // With no day past the 12th: points are written day first, and so are slashes in files
  // with a decimal comma; a decimal point with slashes is the American month first.
  mapping.dateForm = yearFirst                                   ? DateForm::YearMonthDay
                     : dayFirst                                  ? DateForm::DayMonthYear
                     : monthFirst                                ? DateForm::MonthDayYear
                     : dotted || mapping.decimalSeparator == ',' ? DateForm::DayMonthYear
                                                                 : DateForm::MonthDayYear;

  // The amount: by the header's names, else the numbers with decimals.
  std::vector<int> numbers;
  for (std::size_t c = 0; c < width; ++c)
    if (static_cast<int>(c) != dateColumn && columns[c].filled > 0 && columns[c].numbers &&
        !columns[c].dates && !IsBalanceName(header[c]))
      numbers.push_back(static_cast<int>(c));
  for (const int c : numbers) {
    const std::string& name = header[static_cast<std::size_t>(c)];
    if (IsDebitName(name) && mapping.debitColumn < 0)
      mapping.debitColumn = c;
    else if (IsCreditName(name) && mapping.creditColumn < 0)
      mapping.creditColumn = c;
    else if (IsAmountName(name) && mapping.amountColumn < 0)
      mapping.amountColumn = c;
  }
  if (mapping.amountColumn >= 0 || mapping.debitColumn < 0 || mapping.creditColumn < 0) {
    mapping.debitColumn = mapping.creditColumn = -1;
    if (mapping.amountColumn < 0) {
      for (const int c : numbers)
        if (columns[static_cast<std::size_t>(c)].decimals) {
          mapping.amountColumn = c;
          break;
        }
      if (mapping.amountColumn < 0 && !numbers.empty()) mapping.amountColumn = numbers.front();
    }
  }

  // Payee and memo: by the header's names, else the first two columns of text.
  const auto taken = [&](int c) {
    return c == mapping.dateColumn || c == mapping.amountColumn || c == mapping.debitColumn ||
           c == mapping.creditColumn || columns[static_cast<std::size_t>(c)].numbers ||
           columns[static_cast<std::size_t>(c)].dates;
  };
  const auto byName = [&](const auto& names, int other) {
    for (const std::string_view name : names)
      for (std::size_t c = 0; c < width; ++c) {
        const int column = static_cast<int>(c);
        if (!taken(column) && column != other && Lower(header[c]).find(name) != std::string::npos)
          return column;
      }
    return -1;
  };
  mapping.payeeColumn = byName(PayeeNames, -1);
  mapping.memoColumn = byName(MemoNames, mapping.payeeColumn);
  // Without a header, the first two columns of text.
  if (first == 0 || header == std::vector<std::string>(width)) {
    for (std::size_t c = 0; c < width; ++c) {
      const int column = static_cast<int>(c);
      if (taken(column) || column == mapping.payeeColumn || column == mapping.memoColumn ||
          columns[c].filled == 0)
        continue;
      if (mapping.payeeColumn < 0)
        mapping.payeeColumn = column;
      else if (mapping.memoColumn < 0)
        mapping.memoColumn = column;
    }
  }
  return mapping;
}

}  // namespace storage
