// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of the spending report's export for a small month.
#include <gtest/gtest.h>

#include "storage/SpendingCsv.h"

using namespace ledger;
using namespace storage;

namespace {

// Compares the whole export in one string, so a change in column order, quoting, line ends or
// encoding fails the test.
TEST(SpendingCsv, TheColumnsThenOneLinePerLineInUtf8WithNamesGuardedAndEmptyCellsEmpty) {
  const std::vector<SpendingLine> lines = {
      {"Caf\xE9, \"big\"", 436, 200, 30, -5, 7, 120},
      {"=SUM(A1)", 0, 0, 40, 0, std::nullopt, -15},
      {"Deleted categories", std::nullopt, 50, 0, 10, std::nullopt, std::nullopt},
      {"Total", 436, 250, 70, 5, 16, 105}};
  // E9 becomes C3 A9, the comma and quotes force quoting, the leading = gets an apostrophe, and a
  // missing percentage leaves no % sign.
  EXPECT_EQ(FormatSpendingCsv(lines),
            "Category,Budget per month,Deposited,Spent,Other changes,Spent of budget,Balance\r\n"
            "\"Caf\xC3\xA9, \"\"big\"\"\",436,200,30,-5,7%,120\r\n"
            "'=SUM(A1),0,0,40,0,,-15\r\n"
            "Deleted categories,,50,0,10,,\r\n"
            "Total,436,250,70,5,16%,105\r\n");
}

}  // namespace
