// SPDX-License-Identifier: GPL-3.0-or-later
// Records, dates and amounts of banks' CSV files.
#include "storage/BankCsv.h"

#include <algorithm>
#include <array>

#include "storage/StatementText.h"

namespace storage {
namespace {

constexpr std::array<std::string_view, 12> MonthNames = {"jan", "feb", "mar", "apr", "may", "jun",
                                                         "jul", "aug", "sep", "oct", "nov", "dec"};

int MonthOfName(std::string_view word) {
  if (word.size() < 3) return 0;
  std::string lower;
  for (const char c : word.substr(0, 3))
    lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  for (std::size_t i = 0; i < MonthNames.size(); ++i)
    if (lower == MonthNames[i]) return static_cast<int>(i) + 1;
  return 0;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool CsvRecordReader::Next(std::vector<std::string>& fields) {
  if (at_ >= text_.size()) return false;
  line_ = nextLine_;
  start_ = at_;
  std::size_t count = 0;
  const auto tooLong = [&] {
    throw StatementError(
        "", line_,
        "a field longer than " + std::to_string(MaxStatementFieldBytes) + " characters.");
  };
  while (true) {
    if (count == fields.size()) fields.emplace_back();
    std::string& field = fields[count++];
    field.clear();
    if (at_ < text_.size() && text_[at_] == '"') {
      // Quoted: up to the quote not doubled, then anything to the delimiter is kept too.
      ++at_;
      while (at_ < text_.size()) {
        const std::size_t quote = std::min(text_.find('"', at_), text_.size());
        const std::string_view part = text_.substr(at_, quote - at_);
        for (std::size_t i = 0; i < part.size(); ++i)
          if (part[i] == '\n' || (part[i] == '\r' && (i + 1 >= part.size() || part[i + 1] != '\n')))
            ++nextLine_;
        field += part;
        // A quote never closed takes the rest of the text into its field.
        if (quote == text_.size()) {
          at_ = quote;
          break;
        }
        at_ = quote + 1;
        if (at_ < text_.size() && text_[at_] == '"') {
          field += '"';
          ++at_;
        } else {
          break;
        }
        if (field.size() > MaxStatementFieldBytes) tooLong();
      }
    }
    std::size_t end = at_;
    while (end < text_.size() && text_[end] != delimiter_ && text_[end] != '\r' &&
           text_[end] != '\n')
      ++end;
    field += text_.substr(at_, end - at_);
    if (field.size() > MaxStatementFieldBytes) tooLong();
    at_ = end;
    if (at_ < text_.size() && text_[at_] == delimiter_) {
      ++at_;
      continue;
    }
    end_ = at_;
    if (at_ < text_.size()) {
      at_ += text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n' ? 2 : 1;
      ++nextLine_;
    }
    fields.resize(count);
    return true;
  }
}

std::string_view CsvText(std::string_view bytes, TextEncoding encoding, std::string& decoded) {
  bytes = WithoutByteOrderMark(bytes);
  const bool unchanged = encoding == TextEncoding::Utf8 ? IsValidUtf8(bytes) : IsAscii(bytes);
  if (unchanged) return bytes;
  decoded = DecodeText(bytes, encoding);
  return decoded;
}

std::optional<CsvDateParts> SplitCsvDate(std::string_view text) {
  text = TrimSpaces(text);
  CsvDateParts parts;
  // Digits alone ("20240131", "310124"): the widths of the form decide.
  if ((text.size() == 8 || text.size() == 6) && AllDigits(text)) {
    parts.first = DigitsValue(text);
    parts.firstDigits = text.size();
    return parts;
  }
  std::array<int, 3> numbers{};
  std::array<std::size_t, 3> digits{};
  std::size_t count = 0;
  std::size_t tokens = 0;
  std::size_t i = 0;
  while (i < text.size() && tokens < 3) {
    std::size_t end = i;
    if (IsDigit(text[i])) {
      while (end < text.size() && IsDigit(text[end])) ++end;
      if (end - i > 4) return std::nullopt;
      numbers[count] = DigitsValue(text.substr(i, end - i));
      digits[count] = end - i;
      ++count;
    } else if (IsLetter(text[i])) {
      while (end < text.size() && IsLetter(text[end])) ++end;
      const int month = end - i <= 9 ? MonthOfName(text.substr(i, end - i)) : 0;
      if (month == 0 || parts.namedMonth != 0) return std::nullopt;
      parts.namedMonth = month;
    } else {
      return std::nullopt;
    }
    i = end;
    if (++tokens == 3 || i >= text.size()) break;
    // One separator between parts, or ", " after a named month's day ("Jan 31, 2024").
    const char separator = text[i];
    if (separator == ',' && i + 1 < text.size() && text[i + 1] == ' ') {
      i += 2;
      continue;
    }
    if (separator != '.' && separator != '/' && separator != '-' && separator != ' ')
      return std::nullopt;
    if (parts.separator == 0) parts.separator = separator;
    ++i;
  }
  if (tokens != 3) return std::nullopt;
  // A time may follow: "31.01.2024 10:15", "2024-01-31T10:15:00".
  if (i < text.size() && text[i] != ' ' && text[i] != 'T') return std::nullopt;
  if (parts.namedMonth != 0) {
    // "31 Jan 2024", "Jan 31, 2024", "2024-Jan-31": the day and the year are the numbers.
    const bool yearFirst = digits[0] == 4;
    const std::size_t dayAt = yearFirst ? 1 : 0;
    const std::size_t yearAt = yearFirst ? 0 : 1;
    if (digits[dayAt] > 2) return std::nullopt;
    parts.first = numbers[dayAt];
    parts.third = digits[yearAt] <= 2 ? FullYear(numbers[yearAt], 2) : numbers[yearAt];
    parts.firstDigits = digits[dayAt];
    if (parts.separator == 0) parts.separator = ' ';
    return parts;
  }
  parts.first = numbers[0];
  parts.second = numbers[1];
  parts.third = digits[2] <= 2 ? FullYear(numbers[2], 2) : numbers[2];
  parts.firstDigits = digits[0];
  if (digits[1] > 2 || (digits[0] != 4 && digits[0] > 2)) return std::nullopt;
  if (digits[0] == 4 && digits[2] > 2) return std::nullopt;
  if (digits[0] == 4) parts.third = numbers[2];
  return parts;
}

std::optional<StatementDate> ParseCsvDate(std::string_view text, DateForm form) {
  const std::optional<CsvDateParts> parts = SplitCsvDate(text);
  if (!parts) return std::nullopt;
  StatementDate date;
  if (parts->namedMonth != 0) {
    date = {parts->third, parts->namedMonth, parts->first};
  } else if (parts->separator == 0) {
    // 8 digits carry a four-digit year, 6 digits a two-digit one.
    const int n = parts->first;
    const int yearSize = parts->firstDigits == 8 ? 10000 : 100;
    const auto year = [&](int value) { return yearSize == 100 ? FullYear(value, 2) : value; };
    switch (form) {
      case DateForm::YearMonthDay:
        date = {year(n / 10000), n / 100 % 100, n % 100};
        break;
      case DateForm::DayMonthYear:
        date = {year(n % yearSize), n / yearSize % 100, n / yearSize / 100};
        break;
      case DateForm::MonthDayYear:
        date = {year(n % yearSize), n / yearSize / 100, n / yearSize % 100};
        break;
    }
  } else if (parts->firstDigits == 4) {
    if (form != DateForm::YearMonthDay) return std::nullopt;
    date = {parts->first, parts->second, parts->third};
  } else {
    if (form == DateForm::YearMonthDay) return std::nullopt;
    date = form == DateForm::DayMonthYear
               ? StatementDate{parts->third, parts->second, parts->first}
               : StatementDate{parts->third, parts->first, parts->second};
  }
  if (!IsCalendarDate(date.year, date.month, date.day)) return std::nullopt;
  return date;
}

std::optional<ExactAmount> ParseCsvAmount(std::string_view text, char decimal, char thousands) {
  text = TrimSpaces(text);
  bool parenthesised = false;
  if (text.size() > 2 && text.front() == '(' && text.back() == ')') {
    parenthesised = true;
    text = TrimSpaces(text.substr(1, text.size() - 2));
  }
  // A currency's sign ("$", or any sign beyond ASCII) or three-letter code ("EUR") before or after.
  const auto isSign = [](char c) { return c == '$' || static_cast<unsigned char>(c) >= 0x80; };
  const auto isCode = [](std::string_view code) {
    return code.size() == 3 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  };
  while (!text.empty() && isSign(text.front())) text = TrimSpaces(text.substr(1));
  while (!text.empty() && isSign(text.back())) text = TrimSpaces(text.substr(0, text.size() - 1));
  if (text.size() > 3 && isCode(text.substr(0, 3))) text = TrimSpaces(text.substr(3));
  if (text.size() > 3 && isCode(text.substr(text.size() - 3)))
    text = TrimSpaces(text.substr(0, text.size() - 3));
  std::optional<ExactAmount> amount = ParseBankNumber(text, decimal, thousands);
  if (amount && parenthesised) {
    if (amount->scaled < 0) return std::nullopt;
    amount->scaled = -amount->scaled;
  }
  return amount;
}

}  // namespace storage
