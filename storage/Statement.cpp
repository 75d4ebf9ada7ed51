// SPDX-License-Identifier: GPL-3.0-or-later
// Exact amounts, calendar dates and the message of a statement that cannot be read.
#include "storage/Statement.h"

#include <array>
#include <utility>

namespace storage {
namespace {

constexpr std::array<std::int64_t, MaxAmountDecimals + 1> PowersOfTen = [] {
  std::array<std::int64_t, MaxAmountDecimals + 1> powers{};
  std::int64_t power = 1;
  for (auto& p : powers) {
    p = power;
    if (power <= INT64_MAX / 10) power *= 10;
  }
  return powers;
}();

std::string WholeMessage(const std::string& fileName, int line, const std::string& message) {
  std::string whole = fileName;
  if (line > 0) whole += (whole.empty() ? "line " : ", line ") + std::to_string(line);
  if (!whole.empty()) whole += ": ";
  return whole + message;
}

}  // namespace

std::string ExactAmountText(const ExactAmount& amount) {
  // The magnitude as unsigned, so that the smallest int64 has one too.
  const bool negative = amount.scaled < 0;
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(amount.scaled)
                                     : static_cast<std::uint64_t>(amount.scaled);
  std::string digits = std::to_string(magnitude);
  const auto decimals = static_cast<std::size_t>(amount.decimals);
  if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  if (decimals > 0) digits.insert(digits.size() - decimals, 1, '.');
  return negative ? "-" + digits : digits;
}

std::optional<ExactAmount> ParseExactAmount(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (fraction.size() > static_cast<std::size_t>(MaxAmountDecimals)) return std::nullopt;
  // Accumulated negative, whose range holds the smallest int64 as well.
  std::int64_t scaled = 0;
  for (const std::string_view part : {whole, fraction}) {
    for (const char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      const int digit = c - '0';
      if (scaled < (INT64_MIN + digit) / 10) return std::nullopt;
      scaled = scaled * 10 - digit;
    }
  }
  if (!negative) {
    if (scaled == INT64_MIN) return std::nullopt;
    scaled = -scaled;
  }
  return ExactAmount{scaled, static_cast<int>(fraction.size())};
}

std::strong_ordering CompareAmounts(const ExactAmount& a, const ExactAmount& b) {
  // Whole units first, then the remainders brought to the most decimals: neither overflows,
  // and both parts of an amount carry its sign.
  const std::int64_t wholeA = a.scaled / PowersOfTen[a.decimals];
  const std::int64_t wholeB = b.scaled / PowersOfTen[b.decimals];
  if (wholeA != wholeB) return wholeA <=> wholeB;
  const std::int64_t restA =
      a.scaled % PowersOfTen[a.decimals] * PowersOfTen[MaxAmountDecimals - a.decimals];
  const std::int64_t restB =
      b.scaled % PowersOfTen[b.decimals] * PowersOfTen[MaxAmountDecimals - b.decimals];
  return restA <=> restB;
}

std::optional<ExactAmount> AddAmounts(const ExactAmount& a, const ExactAmount& b) {
  const int decimals = a.decimals > b.decimals ? a.decimals : b.decimals;
  std::int64_t scaledA = 0;
  std::int64_t scaledB = 0;
  std::int64_t sum = 0;
  if (__builtin_mul_overflow(a.scaled, PowersOfTen[decimals - a.decimals], &scaledA) ||
      __builtin_mul_overflow(b.scaled, PowersOfTen[decimals - b.decimals], &scaledB) ||
      __builtin_add_overflow(scaledA, scaledB, &sum))
    return std::nullopt;
  return ExactAmount{sum, decimals};
}

bool IsCalendarDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  constexpr int DaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= DaysIn[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::string IsoDateText(const StatementDate& date) {
  // By hand: a statement writes a date on every line, and snprintf is many times slower.
  std::string text(10, '0');
  int year = date.year;
  for (int i = 3; i >= 0; --i, year /= 10)
    text[static_cast<std::size_t>(i)] = static_cast<char>('0' + year % 10);
  text[4] = text[7] = '-';
  text[5] = static_cast<char>('0' + date.month / 10 % 10);
  text[6] = static_cast<char>('0' + date.month % 10);
  text[8] = static_cast<char>('0' + date.day / 10 % 10);
  text[9] = static_cast<char>('0' + date.day % 10);
  return text;
}

std::string_view StatementFormatName(StatementFormat format) {
  switch (format) {
    case StatementFormat::Ofx1:
      return "OFX 1";
    case StatementFormat::Ofx2:
      return "OFX 2";
    case StatementFormat::Qif:
      return "QIF";
    case StatementFormat::Camt053:
      return "CAMT.053";
    case StatementFormat::Camt052:
      return "CAMT.052";
    case StatementFormat::Mt940:
      return "MT940";
    case StatementFormat::Csv:
      return "CSV";
  }
  return "CSV";
}

StatementError::StatementError(std::string fileName, int line, std::string message)
    : std::runtime_error(WholeMessage(fileName, line, message)),
      fileName_(std::move(fileName)),
      line_(line),
      message_(std::move(message)) {}

StatementError StatementError::NamingFile(std::string fileName) const {
  return StatementError(std::move(fileName), line_, message_);
}

}  // namespace storage
