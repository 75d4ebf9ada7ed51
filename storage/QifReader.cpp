// SPDX-License-Identifier: GPL-3.0-or-later
// A QIF file is read whole before its dates are, since only the whole file can say whether
// "03/04" is the third of April or the fourth of March.
#include "storage/QifReader.h"

#include <string>
#include <vector>

#include "storage/StatementText.h"

namespace storage {
namespace {

struct RawTransaction {
  int line = 0;
  int dateLine = 0;
  int amountLine = 0;
  std::string date, amount, payee, memo, account;
  std::vector<std::string> splitAmounts;
};

// The three numbers of a QIF date, the first a year when it has four digits; a year after an
// apostrophe ("12/31'05") is one of the 2000s, as Quicken writes them.
struct DateParts {
  int first = 0, second = 0, year = 0;
  bool yearFirst = false;
  bool dotted = false;
};

std::optional<DateParts> SplitDate(std::string_view text) {
  std::vector<std::string_view> numbers;
  bool apostrophe = false;
  bool dotted = false;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] >= '0' && text[i] <= '9') {
      std::size_t end = i;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      numbers.push_back(text.substr(i, end - i));
      i = end;
      continue;
    }
    if (text[i] == '\'')
      apostrophe = true;
    else if (text[i] == '.')
      dotted = true;
    else if (text[i] != '/' && text[i] != '-' && text[i] != ' ')
      return std::nullopt;
    ++i;
  }
  if (numbers.size() != 3) return std::nullopt;
  for (const std::string_view n : numbers)
    if (n.size() > 4) return std::nullopt;
  DateParts parts;
  parts.dotted = dotted;
  if (numbers[0].size() == 4) {
    parts.yearFirst = true;
    parts.year = DigitsValue(numbers[0]);
    parts.first = DigitsValue(numbers[1]);
    parts.second = DigitsValue(numbers[2]);
    return parts;
  }
  if (numbers[0].size() > 2 || numbers[1].size() > 2) return std::nullopt;
  parts.first = DigitsValue(numbers[0]);
  parts.second = DigitsValue(numbers[1]);
  const int year = DigitsValue(numbers[2]);
  parts.year = numbers[2].size() > 2 ? year : apostrophe ? 2000 + year : FullYear(year, 2);
  return parts;
}

std::optional<StatementDate> DateIn(const DateParts& parts, bool dayFirst) {
  const int month = parts.yearFirst || !dayFirst ? parts.first : parts.second;
  const int day = parts.yearFirst || !dayFirst ? parts.second : parts.first;
  if (!IsCalendarDate(parts.year, month, day)) return std::nullopt;
  return StatementDate{parts.year, month, day};
}

// "1,234.56", "1.234,56", "-12,50", "1,234": the last of two different separators is the
// decimal one; a lone comma before three digits groups thousands, before others it is decimal.
std::optional<ExactAmount> QifAmount(std::string_view text) {
  text = TrimSpaces(text);
  const std::size_t comma = text.rfind(',');
  const std::size_t point = text.rfind('.');
  if (comma != std::string_view::npos && point != std::string_view::npos)
    return comma > point ? ParseBankNumber(text, ',', '.') : ParseBankNumber(text, '.', ',');
  if (comma != std::string_view::npos) {
    const bool grouping = text.find(',') != comma || text.size() - comma - 1 == 3;
    return grouping ? ParseBankNumber(text, '.', ',') : ParseBankNumber(text, ',', 0);
  }
  if (point != std::string_view::npos && text.find('.') != point)
    return ParseBankNumber(text, ',', '.');
  return ParseBankNumber(text, '.', 0);
}

bool IsTransactionType(std::string_view type) {
  for (const char* name : {"bank", "ccard", "cash", "oth a", "oth l"}) {
    if (type.size() != std::string_view(name).size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < type.size(); ++i) {
      const char c =
          type[i] >= 'A' && type[i] <= 'Z' ? static_cast<char>(type[i] - 'A' + 'a') : type[i];
      same = same && c == name[i];
    }
    if (same) return true;
  }
  return false;
}

bool StartsWithWord(std::string_view line, std::string_view word) {
  if (line.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c =
        line[i] >= 'A' && line[i] <= 'Z' ? static_cast<char>(line[i] - 'A' + 'a') : line[i];
    if (c != word[i]) return false;
  }
  return true;
}

std::vector<RawTransaction> ReadRecords(std::string_view text, bool& sawType) {
  enum class Section { None, Transactions, Account, Other };
  Section section = Section::None;
  std::vector<RawTransaction> records;
  RawTransaction record;
  bool started = false;
  std::string account;
  std::string accountName;
  const auto finish = [&] {
    if (started && section == Section::Transactions) {
      record.account = account;
      records.push_back(std::move(record));
    }
    if (section == Section::Account) account = accountName;
    record = RawTransaction{};
    started = false;
  };
  LineReader lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    const int number = lines.Number();
    line = TrimSpaces(line);
    if (line.empty()) continue;
    if (line[0] == '!') {
      finish();
      const std::string_view header = TrimSpaces(line.substr(1));
      if (StartsWithWord(header, "type:")) {
        sawType = true;
        section = IsTransactionType(TrimSpaces(header.substr(5))) ? Section::Transactions
                                                                  : Section::Other;
      } else if (StartsWithWord(header, "account")) {
        section = Section::Account;
        accountName.clear();
      }
      continue;
    }
    if (line[0] == '^') {
      finish();
      continue;
    }
    if (!started) record.line = number;
    started = true;
    const std::string value = FieldText(line.substr(1), number);
    switch (line[0]) {
      case 'D':
        record.date = value;
        record.dateLine = number;
        break;
      case 'T':
        record.amount = value;
        record.amountLine = number;
        break;
      case 'U':
        if (record.amount.empty()) {
          record.amount = value;
          record.amountLine = number;
        }
        break;
      case 'P':
        record.payee = value;
        break;
      case 'M':
        record.memo = value;
        break;
      case 'N':
        if (section == Section::Account) accountName = value;
        break;
      case '$':
        record.splitAmounts.push_back(value);
        break;
      default:
        break;
    }
  }
  finish();
  return records;
}

// The amount of a transaction: its total, or the sum of its splits when it has none.
ExactAmount AmountOf(const RawTransaction& r) {
  std::optional<ExactAmount> amount;
  if (!r.amount.empty()) {
    amount = QifAmount(r.amount);
    if (!amount)
      throw StatementError("", r.amountLine, "the amount \"" + r.amount + "\" is not a number.");
  } else if (!r.splitAmounts.empty()) {
    // A transaction given only by its splits is their sum.
    amount = ExactAmount{};
    for (const std::string& split : r.splitAmounts) {
      const std::optional<ExactAmount> part = QifAmount(split);
      if (!part)
        throw StatementError("", r.line, "the split amount \"" + split + "\" is not a number.");
      amount = AddAmounts(*amount, *part);
      if (!amount) throw StatementError("", r.line, "the splits add up to too much.");
    }
  } else {
    throw StatementError("", r.line, "a transaction without an amount.");
  }
  return *amount;
}

}  // namespace

Statement ReadQif(std::string_view bytes, DayMonthOrder order) {
  const std::string text = DecodeGuessingEncoding(WithoutByteOrderMark(bytes));
  bool sawType = false;
  const std::vector<RawTransaction> records = ReadRecords(text, sawType);
  if (!sawType) throw StatementError("", 0, "a QIF file without a !Type line.");

  std::vector<DateParts> dates;
  dates.reserve(records.size());
  bool dayFirstFits = true;
  bool monthFirstFits = true;
  bool allDotted = true;
  // Amounts first, so that a file with a broken one says so before asking about its dates.
  std::vector<ExactAmount> amounts;
  amounts.reserve(records.size());
  for (const RawTransaction& r : records) amounts.push_back(AmountOf(r));
  for (const RawTransaction& r : records) {
    if (r.date.empty()) throw StatementError("", r.line, "a transaction without a date.");
    const std::optional<DateParts> parts = SplitDate(r.date);
    if (!parts) throw StatementError("", r.dateLine, "the date \"" + r.date + "\" is not a date.");
    dayFirstFits = dayFirstFits && DateIn(*parts, true).has_value();
    monthFirstFits = monthFirstFits && DateIn(*parts, false).has_value();
    allDotted = allDotted && (parts->dotted || parts->yearFirst);
    dates.push_back(*parts);
  }
  bool dayFirst = order == DayMonthOrder::DayFirst;
  if (order == DayMonthOrder::FromFile) {
    if (dayFirstFits && monthFirstFits && !allDotted)
      throw UndecidedDayMonthOrder(
          "", 0, "every date reads both as day/month and as month/day; which is meant?");
    // Dates with points are written day first ("31.12.1999").
    dayFirst = dayFirstFits && (!monthFirstFits || allDotted);
  }

  Statement statement;
  statement.format = StatementFormat::Qif;
  statement.lines.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const RawTransaction& r = records[i];
    const std::optional<StatementDate> date = DateIn(dates[i], dayFirst);
    if (!date) throw StatementError("", r.dateLine, "the date \"" + r.date + "\" is not a date.");
    StatementLine line;
    line.date = *date;
    line.amount = amounts[i];
    line.payee = r.payee;
    line.memo = r.memo;
    line.account = r.account;
    statement.lines.push_back(std::move(line));
  }
  return statement;
}

}  // namespace storage
