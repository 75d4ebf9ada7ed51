// SPDX-License-Identifier: GPL-3.0-or-later
// The seven periods and the two lookups over them.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>

#include "ledger/PeriodTable.h"

using namespace ledger;

namespace {

// Written out here rather than taken from the table under test.
struct ListedPeriod {
  PeriodDays days;
  const char* gridName;
  // Differs from gridName only for 182.5 days, where the caption has a hyphen.
  const char* radioCaption;
};

// The position in this array is the index that PeriodOfIndex must map back to the same length.
constexpr ListedPeriod Listed[] = {
    {7.0f, "Weekly", "Weekly"},         {14.0f, "Bi-Weekly", "Bi-Weekly"},
    {30.5f, "Monthly", "Monthly"},      {60.75f, "Bi-Monthly", "Bi-Monthly"},
    {91.25f, "Quarterly", "Quarterly"}, {182.5f, "SemiAnnual", "Semi-Annual"},
    {365.0f, "Annual", "Annual"},
};

TEST(PeriodTable, HoldsTheSevenListedPeriodsInRadioGroupOrder) {
  // Stops the test here on a size mismatch, since the loop would otherwise read past a shorter
  // table.
  ASSERT_EQ(PeriodTable.size(), std::size(Listed));
  for (int index = 0; index < static_cast<int>(std::size(Listed)); ++index) {
    const ListedPeriod& listed = Listed[index];
    SCOPED_TRACE(listed.gridName);
    const Period& period = PeriodTable[static_cast<std::size_t>(index)];
    EXPECT_EQ(period.days, listed.days);
    EXPECT_EQ(period.gridName, listed.gridName);
    EXPECT_EQ(period.radioCaption, listed.radioCaption);
    EXPECT_EQ(PeriodOfIndex(index), listed.days);
    EXPECT_EQ(PeriodNameOf(listed.days), listed.gridName);
  }
}

TEST(PeriodTable, GivesNothingOutsideTheTable) {
  EXPECT_EQ(PeriodNameOf(30.0f), std::nullopt);
  EXPECT_EQ(PeriodNameOf(0.0f), std::nullopt);
  // The next float above 7 already finds nothing: the lookup wants the exact length, with no
  // tolerance.
  EXPECT_EQ(PeriodNameOf(std::nextafter(7.0f, 8.0f)), std::nullopt);
  EXPECT_EQ(PeriodNameOf(std::numeric_limits<float>::quiet_NaN()), std::nullopt);
  EXPECT_EQ(PeriodOfIndex(-1), std::nullopt);
  // Indexes run from 0 to 6, so 7 is the first one past the end.
  EXPECT_EQ(PeriodOfIndex(7), std::nullopt);
}

}  // namespace
