// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of "Export to CSV" for a small table.
#include <gtest/gtest.h>

#include "storage/BudgetCsv.h"
#include "tests/support/TableBuilder.h"

using namespace ledger;
using namespace storage;

namespace {

// Formats small tables with FormatBudgetCsv and compares the entire text, so a change in columns,
// quoting, rounding or line ends shows up. Names go in with one byte per character and come out as
// UTF-8, E9 becoming C3 A9. The days column is empty without a budget.
TEST(BudgetCsv, OneLinePerCategoryInUtf8WithTheTotalsPeriodInTheHeader) {
  const CategoryTable table = MakeTable({{"Food", 120, 50, WeeklyDays},
                                         {"Rent, flat", -15, 400, Monthly},
                                         {"Caf\xE9 \"big\"", 0, 0, 30.0f}},
                                        Monthly);
  EXPECT_EQ(FormatBudgetCsv(table),
            "Category,Balance,Budget,Period,Budget per month,Days covered\r\n"
            "Food,120,50,Weekly,218,16\r\n"
            "\"Rent, flat\",-15,400,Monthly,400,overdrawn\r\n"
            "\"Caf\xC3\xA9 \"\"big\"\"\",0,0,30 days,0,\r\n");
}

TEST(BudgetCsv, ATotalsPeriodNoneOfTheSevenIsGivenInDays) {
  const CategoryTable table = MakeTable({{"Food", 1, 7, WeeklyDays}}, 10.0f);
  // The budget of 7 a week becomes 7 x 10 / 7 = 10.
  EXPECT_EQ(FormatBudgetCsv(table),
            "Category,Balance,Budget,Period,Budget per 10 days,Days covered\r\n"
            "Food,1,7,Weekly,10,1\r\n");
}

TEST(BudgetCsv, NamesThatASpreadsheetWouldEvaluateAreWrittenAsTextAndNumbersStayNumbers) {
  const CategoryTable table =
      MakeTable({{"=HYPERLINK(\"x\")", -15, 7, WeeklyDays}, {"-2", 0, 7, WeeklyDays}});
  // The apostrophe goes inside the quotes. The name -2 gets one too, while the balance -15 stays
  // bare.
  EXPECT_EQ(FormatBudgetCsv(table),
            "Category,Balance,Budget,Period,Budget per week,Days covered\r\n"
            "\"'=HYPERLINK(\"\"x\"\")\",-15,7,Weekly,7,overdrawn\r\n"
            "'-2,0,7,Weekly,7,0\r\n");
}

}  // namespace
