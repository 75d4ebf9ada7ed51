// SPDX-License-Identifier: GPL-3.0-or-later
// Lookups in the seven budget periods: by length in days and by radio-group index.
#include "ledger/PeriodTable.h"

namespace ledger {

std::optional<std::string_view> PeriodNameOf(PeriodDays days) {
  for (const Period& period : PeriodTable) {
    if (period.days == days) return period.gridName;
  }
  return std::nullopt;
}

std::optional<PeriodDays> PeriodOfIndex(int index) {
  if (index < 0 || index >= static_cast<int>(PeriodTable.size())) return std::nullopt;
  return PeriodTable[static_cast<std::size_t>(index)].days;
}

}  // namespace ledger
