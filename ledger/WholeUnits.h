// SPDX-License-Identifier: GPL-3.0-or-later
// A bank's exact amounts turned into the budget's whole units: the running total of an
// import is rounded (half to even), not each line, and what rounding leaves is carried to the
// account's next import, so the budget never strays from the bank by more than half a unit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ledger {

// An exact amount of money: Units + Atto / 10^18, with 0 <= Atto < 10^18. Every decimal a
// bank writes (up to 18) is held exactly, at any size a statement could reach.
struct ExactMoney {
  std::int64_t Units = 0;
  std::int64_t Atto = 0;

  bool operator==(const ExactMoney&) const = default;
  auto operator<=>(const ExactMoney&) const = default;
};

inline constexpr int MaxExactDecimals = 18;

// scaled * 10^-decimals; nothing when decimals is outside 0..18.
std::optional<ExactMoney> ExactMoneyOf(std::int64_t scaled, int decimals);

// a + b and -a; nothing when the units overflow.
std::optional<ExactMoney> Plus(const ExactMoney& a, const ExactMoney& b);
std::optional<ExactMoney> Negated(const ExactMoney& a);

// The nearest whole number, a half to the even one.
std::int64_t RoundHalfEven(const ExactMoney& amount);

// "-0.37", "12", "0.000000000000000001": no trailing zeros after the point, a minus below zero.
std::string ExactMoneyText(const ExactMoney& amount);
// The amount of such a text (also with trailing zeros); nothing for anything else.
std::optional<ExactMoney> ParseExactMoney(std::string_view text);

struct WholeUnitLines {
  // The whole units of each line, in order: differences of the rounded running total.
  std::vector<std::int64_t> Lines;
  // What the rounding left, |Carry| <= 1/2, for the account's next import.
  ExactMoney Carry;
};

// The whole units of an import's lines of one account, starting from the remainder carried
// from its last import: line k gets round(carry + a1..ak) - round(carry + a1..ak-1), so the
// lines add up to round(carry + the exact total). Nothing when a total overflows.
std::optional<WholeUnitLines> ToWholeUnits(const std::vector<ExactMoney>& lines,
                                           const ExactMoney& carried);

}  // namespace ledger
