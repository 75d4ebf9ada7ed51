// SPDX-License-Identifier: GPL-3.0-or-later
// Exact money as whole units and a fixed fraction of 10^18, its text, and the rounding of an
// import's running total.
#include "ledger/WholeUnits.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace ledger {

namespace {

constexpr std::int64_t OneUnit = 1'000'000'000'000'000'000;
constexpr std::int64_t Half = OneUnit / 2;

constexpr std::int64_t PowerOfTen(int exponent) {
  std::int64_t value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

}  // namespace

std::optional<ExactMoney> ExactMoneyOf(std::int64_t scaled, int decimals) {
  if (decimals < 0 || decimals > MaxExactDecimals) return std::nullopt;
  const std::int64_t scale = PowerOfTen(decimals);
  std::int64_t units = scaled / scale, rest = scaled % scale;
  if (rest < 0) {
    rest += scale;
    --units;
  }
  return ExactMoney{units, rest * PowerOfTen(MaxExactDecimals - decimals)};
}

std::optional<ExactMoney> Plus(const ExactMoney& a, const ExactMoney& b) {
  std::int64_t units = 0, atto = a.Atto + b.Atto;
  const std::int64_t carry = atto >= OneUnit ? 1 : 0;
  atto -= carry * OneUnit;
  if (__builtin_add_overflow(a.Units, b.Units, &units) ||
      __builtin_add_overflow(units, carry, &units))
    return std::nullopt;
  return ExactMoney{units, atto};
}

std::optional<ExactMoney> Negated(const ExactMoney& a) {
  if (a.Atto == 0) {
    if (a.Units == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
    return ExactMoney{-a.Units, 0};
  }
  return ExactMoney{-(a.Units + 1), OneUnit - a.Atto};
}

std::int64_t RoundHalfEven(const ExactMoney& amount) {
  if (amount.Atto > Half || (amount.Atto == Half && amount.Units % 2 != 0)) return amount.Units + 1;
  return amount.Units;
}

std::string ExactMoneyText(const ExactMoney& amount) {
  const bool negative = amount < ExactMoney{};
  // The size in unsigned units, which hold that of the most negative amount too.
  std::uint64_t units = static_cast<std::uint64_t>(amount.Units);
  std::int64_t atto = amount.Atto;
  if (negative) {
    units = atto == 0 ? 0 - units : static_cast<std::uint64_t>(-(amount.Units + 1));
    atto = atto == 0 ? 0 : OneUnit - atto;
  }
  std::string text = negative ? "-" : "";
  text += std::to_string(units);
  if (atto != 0) {
    // The eighteen decimals, then without the zeros at their end: made in place, since an
    // import makes one for each of its lines.
    char fraction[MaxExactDecimals];
    for (int i = MaxExactDecimals - 1; i >= 0; --i, atto /= 10)
      fraction[i] = static_cast<char>('0' + atto % 10);
    std::size_t length = MaxExactDecimals;
    while (fraction[length - 1] == '0') --length;
    text += '.';
    text.append(fraction, length);
  }
  return text;
}

std::optional<ExactMoney> ParseExactMoney(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || (point != std::string_view::npos && fraction.empty()) ||
      fraction.size() > static_cast<std::size_t>(MaxExactDecimals))
    return std::nullopt;
  for (const char c : fraction)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint64_t units = 0;
  const auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), units);
  if (error != std::errc() || end != whole.data() + whole.size()) return std::nullopt;
  std::int64_t atto = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(MaxExactDecimals); ++i)
    atto = atto * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  constexpr std::uint64_t Largest = std::numeric_limits<std::int64_t>::max();
  if (!negative)
    return units <= Largest ? std::optional(ExactMoney{static_cast<std::int64_t>(units), atto})
                            : std::nullopt;
  // The most negative amount's units have no positive counterpart: negated digit by digit.
  if (atto == 0)
    return units <= Largest + 1 ? std::optional(ExactMoney{static_cast<std::int64_t>(0 - units), 0})
                                : std::nullopt;
  if (units > Largest) return std::nullopt;
  return ExactMoney{-static_cast<std::int64_t>(units) - 1, OneUnit - atto};
}

std::optional<WholeUnitLines> ToWholeUnits(const std::vector<ExactMoney>& lines,
                                           const ExactMoney& carried) {
  WholeUnitLines result;
  result.Lines.reserve(lines.size());
  ExactMoney total = carried;
  std::int64_t roundedBefore = RoundHalfEven(total);
  for (const ExactMoney& line : lines) {
    const std::optional<ExactMoney> next = Plus(total, line);
    if (!next) return std::nullopt;
    total = *next;
    const std::int64_t rounded = RoundHalfEven(total);
    result.Lines.push_back(rounded - roundedBefore);
    roundedBefore = rounded;
  }
  const std::optional<ExactMoney> carry = Plus(total, ExactMoney{-roundedBefore, 0});
  if (!carry) return std::nullopt;
  result.Carry = *carry;
  return result;
}

}  // namespace ledger
