// SPDX-License-Identifier: GPL-3.0-or-later
// The real field of the budget file both ways: the 23-character scientific form, and the
// reading of a number token into single precision.
#include "storage/RealField.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "ledger/ExtendedDecimal.h"
#include "ledger/PeriodTable.h"
#include "ledger/WholeNumber.h"
#include "storage/RealFieldReader.h"

namespace storage {

using namespace ledger;

namespace {

constexpr std::size_t FieldLength = 23;
constexpr std::uint64_t FifteenDigitsLimit = 1'000'000'000'000'000;  // 10^15

// 18 significant digits of a finite non-zero magnitude, rounded to nearest with a half to
// even, as "d.ddddddddddddddddde+XX". to_chars is exact and ignores the locale.
struct EighteenDigits {
  std::uint64_t leading15;  // the first 15 digits as a number
  int sixteenth;            // the 16th digit
  int exponent;             // of the first digit
};

EighteenDigits ToEighteenDigits(double magnitude) {
  std::array<char, 32> text{};
  const char* end = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                  std::chars_format::scientific, 17)
                        .ptr;
  EighteenDigits result{static_cast<std::uint64_t>(text[0] - '0'), text[16] - '0', 0};
  for (std::size_t i = 2; i < 16; ++i) {
    result.leading15 = result.leading15 * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  const char* exponentSign = text.data() + 20;  // after the 18 digits, the point and the "e"
  std::from_chars(exponentSign + 1, end, result.exponent);
  if (*exponentSign == '-') result.exponent = -result.exponent;
  return result;
}

}  // namespace

std::string FormatRealField(PeriodDays value) {
  std::string field(1, std::signbit(value) ? '-' : ' ');
  // Nothing the reader produces is infinite or NaN. Should one reach the writer anyway,
  // it is written as "INF" or "NAN" after the sign, padded to the field's width: a token
  // the reader refuses, rather than some number that was never held.
  if (!std::isfinite(value)) {
    field += std::isnan(value) ? "NAN" : "INF";
    field.resize(FieldLength, ' ');
    return field;
  }
  if (value == 0.0f) return field + "0.00000000000000E+0000";

  // Widening to double is exact, so the digits are those of the value held.
  auto [digits, sixteenth, exponent] = ToEighteenDigits(std::fabs(static_cast<double>(value)));
  // Of the 18 digits keep 15; a 16th of 5 or more rounds up (a half goes up here).
  if (sixteenth >= 5 && ++digits == FifteenDigitsLimit) {
    digits /= 10;
    ++exponent;
  }

  const std::string kept = std::to_string(digits);
  const std::string exponentText = std::to_string(std::abs(exponent));
  field += kept[0];
  field += '.';
  field.append(kept, 1);
  field += 'E';
  field += exponent < 0 ? '-' : '+';
  field.append(4 - exponentText.size(), '0');
  field += exponentText;
  return field;
}

namespace {

constexpr int ExponentLimit = 4998;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The nearest single-precision value of digits x 10^scale, digits starting with a non-zero
// digit, by way of the nearest extended value; nothing when it rounds to infinity.
std::optional<PeriodDays> NearestFloat(std::string_view digits, int scale) {
  const float value = NearestExtended(digits, scale).ToFloat();
  if (std::isinf(value)) return std::nullopt;
  return value;
}

// ReadRealToken for any token, by its digits.
std::optional<PeriodDays> ReadAnyRealToken(std::string_view token) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) {
    negative = token[pos] == '-';
    ++pos;
  }

  // The integer and fraction digits together; the fraction lowers the decimal exponent.
  std::string digits;
  int fractionDigits = 0;
  while (pos < token.size() && IsDigit(token[pos])) digits += token[pos++];
  bool point = false;
  if (pos < token.size() && token[pos] == '.') {
    point = true;
    ++pos;
    while (pos < token.size() && IsDigit(token[pos])) {
      digits += token[pos++];
      ++fractionDigits;
    }
  }
  if (digits.empty() && !point) return std::nullopt;

  int exponent = 0;
  if (pos < token.size() && (token[pos] == 'E' || token[pos] == 'e')) {
    const auto written = TryParseWholeNumber(token.substr(pos + 1));
    if (!written || *written < -ExponentLimit || *written > ExponentLimit) return std::nullopt;
    exponent = *written;
    pos = token.size();
  }
  if (pos != token.size()) return std::nullopt;

  PeriodDays magnitude = 0.0f;
  const auto first = digits.find_first_not_of('0');
  if (first != std::string::npos) {
    const auto nearest =
        NearestFloat(std::string_view(digits).substr(first), exponent - fractionDigits);
    if (!nearest) return std::nullopt;
    magnitude = *nearest;
  }
  return negative ? -magnitude : magnitude;
}

}  // namespace

std::optional<PeriodDays> ReadRealToken(std::string_view token) {
  // Nearly every field a load reads is the writer's text of a period; what those tokens read
  // as is worked out once, by the same reading, instead of on every load.
  struct Known {
    std::string token;
    std::optional<PeriodDays> value;
  };
  static const std::array<Known, PeriodTable.size()> periods = [] {
    std::array<Known, PeriodTable.size()> known;
    for (std::size_t i = 0; i < PeriodTable.size(); ++i) {
      std::string field = FormatRealField(PeriodTable[i].days);
      field.erase(0, field.find_first_not_of(' '));
      known[i] = {field, ReadAnyRealToken(field)};
    }
    return known;
  }();
  for (const Known& known : periods)
    if (token == known.token) return known.value;
  return ReadAnyRealToken(token);
}

}  // namespace storage
