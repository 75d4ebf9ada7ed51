// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of the envelope picture and the CSV export: for each category its balance, its
// budget converted to the totals period, and how many days its balance lasts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ledger/Amount.h"
#include "ledger/CategoryTable.h"

namespace ledger {

// The whole days that balance lasts at budget per period: balance / (budget / period),
// rounded down (the most whole days whose budget the balance pays; a negative balance gives
// the days it lacks, rounded away from zero). Nothing when the budget or the period is 0 or
// less or the period is not finite (a period of 0 comes only from a file), or when the count
// does not fit 32 bits.
std::optional<std::int32_t> DaysCovered(Amount balance, Amount budget, PeriodDays period);

// A period as the grids name it ("Monthly"), or its length ("30 days") when it is none of the
// seven, as a file may hold.
std::string PeriodLabel(PeriodDays days);

// A period as running text names it after "per": "week", "two weeks", "month", "two months",
// "quarter", "half year", "year", or its length ("30 days") when it is none of the seven.
std::string PeriodInWords(PeriodDays days);

struct Envelope {
  std::string Name;  // Windows-1252, as stored
  Amount Balance = 0;
  Amount Budget = 0;
  PeriodDays Period = 0.0f;
  std::int32_t BudgetPerTotalsPeriod = 0;  // ConvertBudget
  std::optional<std::int32_t> DaysCovered;

  bool operator==(const Envelope&) const = default;
};

// One envelope per category in use, in position order.
std::vector<Envelope> Envelopes(const CategoryTable& table);

}  // namespace ledger
