// SPDX-License-Identifier: GPL-3.0-or-later
// The seven periods and the two lookups over them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ledger/PeriodTable.h"

using namespace ledger;

namespace {

TEST(PeriodTable, IndexAndLengthLeadToEachOther) {
  for (int index = 0; index < static_cast<int>(PeriodTable.size()); ++index) {
    const Period& period = PeriodTable[static_cast<std::size_t>(index)];
    EXPECT_EQ(PeriodOfIndex(index), period.days);
    EXPECT_EQ(PeriodNameOf(period.days), period.gridName);
    EXPECT_LE(period.gridName.size(), 10u);
  }
}

TEST(PeriodTable, LooksUpTheListedValues) {
  EXPECT_EQ(PeriodNameOf(182.5f), "SemiAnnual");
  EXPECT_EQ(PeriodTable[5].radioCaption, "Semi-Annual");
  EXPECT_EQ(PeriodNameOf(7.0f), "Weekly");
  EXPECT_EQ(PeriodOfIndex(2), 30.5f);
  EXPECT_EQ(PeriodOfIndex(6), 365.0f);
}

TEST(PeriodTable, GivesNothingOutsideTheTable) {
  EXPECT_EQ(PeriodNameOf(30.0f), std::nullopt);
  EXPECT_EQ(PeriodNameOf(0.0f), std::nullopt);
  EXPECT_EQ(PeriodNameOf(std::nextafter(7.0f, 8.0f)), std::nullopt);
  EXPECT_EQ(PeriodNameOf(std::numeric_limits<float>::quiet_NaN()), std::nullopt);
  EXPECT_EQ(PeriodOfIndex(-1), std::nullopt);
  EXPECT_EQ(PeriodOfIndex(7), std::nullopt);
}

}  // namespace
