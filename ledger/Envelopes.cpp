// SPDX-License-Identifier: GPL-3.0-or-later
// Days covered and the envelope figures of a table.
#include "ledger/Envelopes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "ledger/BudgetArithmetic.h"
#include "ledger/ExtendedReal.h"
#include "ledger/PeriodTable.h"

namespace ledger {

std::optional<std::int32_t> DaysCovered(Amount balance, Amount budget, PeriodDays period) {
  if (budget <= 0 || !(period > 0) || !std::isfinite(period)) return std::nullopt;
  // balance x period / budget is the same count; its product is exact in extended precision
  // (15 by 24 significant bits), so the floor can be made exact: a quotient such as 6.99...
  // for a true 7 is corrected instead of losing a day.
  const ExtendedReal product =
      ExtendedReal::FromInteger(balance) * ExtendedReal::FromDouble(period);
  const auto divisor = ExtendedReal::FromInteger(budget);
  const ExtendedReal quotient = Floor(product / divisor);
  if (quotient < ExtendedReal::FromInteger(std::numeric_limits<std::int32_t>::min()) ||
      quotient > ExtendedReal::FromInteger(std::numeric_limits<std::int32_t>::max()))
    return std::nullopt;
  std::int64_t days = quotient.TruncateToInteger();
  if (ExtendedReal::FromInteger(days) * divisor > product) --days;
  if (ExtendedReal::FromInteger(days + 1) * divisor <= product) ++days;
  if (days < std::numeric_limits<std::int32_t>::min() ||
      days > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(days);
}

std::string PeriodLabel(PeriodDays days) {
  if (const auto name = PeriodNameOf(days)) return std::string(*name);
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, days).ptr;
  return std::string(text, end) + " days";
}

std::string PeriodInWords(PeriodDays days) {
  // In the order of the period table.
  constexpr std::array<std::string_view, 7> Words{"week",    "two weeks", "month", "two months",
                                                  "quarter", "half year", "year"};
  for (std::size_t i = 0; i < PeriodTable.size(); ++i)
    if (PeriodTable[i].days == days) return std::string(Words[i]);
  return PeriodLabel(days);
}

std::vector<Envelope> Envelopes(const CategoryTable& table) {
  std::vector<Envelope> envelopes;
  for (int p = 1; p <= std::clamp<int>(table.CatCount, 0, MaxCategories); ++p) {
    envelopes.push_back({table.CatName[p], table.CatBalance[p], table.CatBudget[p],
                         table.CatPeriod[p], ConvertBudget(table, p),
                         DaysCovered(table.CatBalance[p], table.CatBudget[p], table.CatPeriod[p])});
  }
  return envelopes;
}

}  // namespace ledger
