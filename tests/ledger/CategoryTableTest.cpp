// SPDX-License-Identifier: GPL-3.0-or-later
// The table operations: insertion, deletion, renaming, moves, the resets and stored names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ledger/CategoryTable.h"
#include "tests/support/TableBuilder.h"

using namespace ledger;

namespace {

// Reads slots 1 to CatCount, so stale names in free slots do not appear, and a count of zero or
// below gives an empty list.
std::vector<std::string> NamesInUse(const CategoryTable& table) {
  std::vector<std::string> names;
  for (int p = 1; p <= table.CatCount; ++p) names.push_back(table.CatName[p]);
  return names;
}

using Names = std::vector<std::string>;

// Builds a fresh table on each call, so a test can change one copy and compare it with a new one.
// The values differ in every field, which exposes a field left behind when categories move.
CategoryTable Abc() {
  return MakeTable({{"A", 10, 5, WeeklyDays}, {"B", 20, 8, Monthly}, {"C", 30, 9, Annual}},
                   Monthly);
}

// A table of n categories named "1", "2", ...
CategoryTable Numbered(int n) {
  // Only names and the count are set here. n must not exceed MaxCategories, or the loop would
  // write past the last slot.
  CategoryTable table;
  for (int p = 1; p <= n; ++p) table.CatName[p] = std::to_string(p);
  table.CatCount = static_cast<std::int16_t>(n);
  return table;
}

TEST(StoredName, RemovesLineBreakingBytesThenCuts) {
  EXPECT_EQ(StoredName("Rent"), "Rent");
  // CR and byte 0x1A are removed while LF stays. The literal is split because a c directly after
  // \x1a would be read as another hex digit.
  EXPECT_EQ(StoredName(""), "");
  EXPECT_EQ(StoredName("a\rb\x1a"
                       "c\n"),
            "abc\n");
  // The limit is 25 bytes, and a longer name is shortened rather than refused.
  EXPECT_EQ(StoredName(std::string(30, 'x')), std::string(25, 'x'));
  // Removal comes first: 24 bytes, CR, then "AB" keeps the "A".
  EXPECT_EQ(StoredName(std::string(24, 'x') + "\rAB"), std::string(24, 'x') + "A");
  // A name made up only of removed bytes is stored as an empty name.
  EXPECT_EQ(StoredName("\x1a\r\x1a"), "");
}

struct InsertCase {
  int position;
  Names expected;
};

void PrintTo(const InsertCase& c, std::ostream* out) { *out << "at " << c.position; }

class InsertIntoAbc : public testing::TestWithParam<InsertCase> {};

// The positions tested are 1 to 3, so the slot at p + 1 holds a category after the insertion.
TEST_P(InsertIntoAbc, PutsTheNewCategoryBeforeTheOneAtP) {
  CategoryTable table = Abc();
  ASSERT_TRUE(table.InsertCategory(GetParam().position, "N"));
  EXPECT_EQ(NamesInUse(table), GetParam().expected);
  const int p = GetParam().position;
  // The new category must start from fixed values. Moving the others down leaves the old amounts
  // of p in its slot unless they are overwritten.
  EXPECT_EQ(table.CatBalance[p], 0);
  EXPECT_EQ(table.CatBudget[p], 0);
  EXPECT_EQ(table.CatPeriod[p], WeeklyDays);
  // The category that stood at p moved down with all four fields.
  EXPECT_EQ(table.CatName[p + 1], Abc().CatName[p]);
  // Checked field by field, since the four fields of a category lie in separate arrays and each
  // has to be moved on its own.
  EXPECT_EQ(table.CatBalance[p + 1], Abc().CatBalance[p]);
  EXPECT_EQ(table.CatBudget[p + 1], Abc().CatBudget[p]);
  EXPECT_EQ(table.CatPeriod[p + 1], Abc().CatPeriod[p]);
  EXPECT_EQ(table.TotalsPeriod, Monthly);
}

INSTANTIATE_TEST_SUITE_P(Positions, InsertIntoAbc,
                         testing::Values(InsertCase{1, {"N", "A", "B", "C"}},
                                         InsertCase{2, {"A", "N", "B", "C"}},
                                         InsertCase{3, {"A", "B", "N", "C"}}));

// Names given on insertion go through the same removal and cut as StoredName, in the same order.
TEST(InsertCategory, StoresTheNameAsStored) {
  CategoryTable table = Abc();
  ASSERT_TRUE(table.InsertCategory(1, std::string(30, 'n') + "\r"));
  EXPECT_EQ(table.CatName[1], std::string(25, 'n'));
  ASSERT_TRUE(table.InsertCategory(1, "Ga\x1as"));
  EXPECT_EQ(table.CatName[1], "Gas");
}

// Inserting at 99 pushes the category named "99" into slot 100, the last one. The next insertion
// has no slot to push into, so it is refused with the table unchanged.
TEST(InsertCategory, FillsTheHundredthSlotThenRefuses) {
  CategoryTable table = Numbered(99);
  ASSERT_TRUE(table.InsertCategory(99, "new"));
  EXPECT_EQ(table.CatCount, 100);
  EXPECT_EQ(table.CatName[99], "new");
  EXPECT_EQ(table.CatName[100], "99");

  const CategoryTable full = table;
  EXPECT_FALSE(table.InsertCategory(1, "one too many"));
  EXPECT_EQ(table, full);
}

// Position 4 is the first free slot after three categories. It is refused too, so insertion cannot
// append to a table that has entries; the last category stays last.
TEST(InsertCategory, RefusesAPositionNotInUse) {
  for (const int p : {0, -1, 4, 100}) {
    CategoryTable table = Abc();
    EXPECT_FALSE(table.InsertCategory(p, "N")) << p;
    EXPECT_EQ(table, Abc()) << p;
  }
}

// With nothing in use there is no category to insert before, so the requested 7 is ignored and
// slot 1 is taken. A count of -3 must become 1, not -2.
TEST(InsertCategory, AnEmptyTableTakesItAtPositionOne) {
  for (const std::int16_t count : {0, -3}) {
    CategoryTable table = Abc();
    table.CatCount = count;
    ASSERT_TRUE(table.InsertCategory(7, "N")) << count;
    EXPECT_EQ(NamesInUse(table), Names{"N"}) << count;
    // Lowering the count left the budget of 5 from A in slot 1, so a 0 here shows that the slot
    // was reset and not just renamed.
    EXPECT_EQ(table.CatBudget[1], 0);
    EXPECT_EQ(table.CatPeriod[1], WeeklyDays);
  }
}

// C moves from slot 3 to slot 2 with its balance, budget and period. A field that stayed behind
// would give C the values of the deleted B.
TEST(DeleteCategory, ClosesTheGap) {
  CategoryTable table = Abc();
  ASSERT_TRUE(table.DeleteCategory(2));
  EXPECT_EQ(NamesInUse(table), (Names{"A", "C"}));
  EXPECT_EQ(table.CatBalance[2], 30);
  EXPECT_EQ(table.CatBudget[2], 9);
  EXPECT_EQ(table.CatPeriod[2], Annual);
}

// Nothing follows the last category, so only the count has to drop and no slot needs to shift.
TEST(DeleteCategory, AtTheLastPositionLeavesTheOthers) {
  CategoryTable table = Abc();
  ASSERT_TRUE(table.DeleteCategory(3));
  EXPECT_EQ(table.CatCount, 2);
  for (int p = 1; p <= 2; ++p) {
    EXPECT_EQ(table.CatName[p], Abc().CatName[p]);
    EXPECT_EQ(table.CatBalance[p], Abc().CatBalance[p]);
    EXPECT_EQ(table.CatBudget[p], Abc().CatBudget[p]);
    EXPECT_EQ(table.CatPeriod[p], Abc().CatPeriod[p]);
  }
}

// A table with one category keeps it, so deletion never brings the count to 0. Positions 0, 4, -2
// and 101 cover both sides of the range in use, and 101 also lies beyond the last slot.
TEST(DeleteCategory, RefusesTheOnlyCategoryAndPositionsNotInUse) {
  CategoryTable single = MakeTable({{"only", 5, 5, WeeklyDays}});
  const CategoryTable before = single;
  EXPECT_FALSE(single.DeleteCategory(1));
  EXPECT_EQ(single, before);

  for (const int p : {0, 4, -2, 101}) {
    CategoryTable table = Abc();
    EXPECT_FALSE(table.DeleteCategory(p)) << p;
    EXPECT_EQ(table, Abc()) << p;
  }
}

// Renaming applies the same removal and cut as insertion. At a position not in use it does
// nothing, so the free slot 4 does not receive the name either.
TEST(RenameCategory, StoresTheNameOnlyAtAPositionInUse) {
  CategoryTable table = Abc();
  table.RenameCategory(2, "Groceries\r");
  EXPECT_EQ(NamesInUse(table), (Names{"A", "Groceries", "C"}));
  table.RenameCategory(1, std::string(26, 'z'));
  EXPECT_EQ(table.CatName[1], std::string(25, 'z'));

  const CategoryTable before = table;
  for (const int p : {0, 4, 101}) table.RenameCategory(p, "nowhere");
  EXPECT_EQ(table, before);
}

// Moving 2 up and moving 1 down exchange the same pair, so the second move must restore the
// starting table exactly.
TEST(MoveCategory, SwapsAllFourFields) {
  CategoryTable table = MakeTable({{"A", 10, 5, WeeklyDays}, {"B", 20, 8, Monthly}}, WeeklyDays);
  ASSERT_TRUE(table.MoveCategoryUp(2));
  const CategoryTable expected =
      MakeTable({{"B", 20, 8, Monthly}, {"A", 10, 5, WeeklyDays}}, WeeklyDays);
  EXPECT_EQ(table, expected);
  ASSERT_TRUE(table.MoveCategoryDown(1));
  EXPECT_EQ(table, MakeTable({{"A", 10, 5, WeeklyDays}, {"B", 20, 8, Monthly}}, WeeklyDays));
}

// A move needs both the position and its neighbour in use. Position 4 has a category above it but
// is free itself; position 3 is in use but has only the free slot 4 below.
TEST(MoveCategory, RefusesWithoutANeighbourInUse) {
  CategoryTable table = Abc();
  table.CatName[4] = "stale";  // a free slot must not count as a neighbour
  EXPECT_FALSE(table.MoveCategoryUp(1));
  EXPECT_FALSE(table.MoveCategoryUp(0));
  EXPECT_FALSE(table.MoveCategoryUp(4));
  EXPECT_FALSE(table.MoveCategoryDown(3));
  EXPECT_FALSE(table.MoveCategoryDown(0));
  EXPECT_FALSE(table.MoveCategoryDown(101));
  CategoryTable expected = Abc();
  expected.CatName[4] = "stale";
  EXPECT_EQ(table, expected);
}

// Written out here rather than taken from the list under test.
const Names Defaults = {"Rent",
                        "Food",
                        "Allowance",
                        "Car - gas",
                        "Car - insurance",
                        "Car - maintenance",
                        "Utilities - Gas",
                        "Utilities - Elec",
                        "Utilities - Water",
                        "Utilities - Garbage",
                        "Telephone",
                        "Cable TV",
                        "Internet",
                        "Medical - Insurance",
                        "Medical - Misc.",
                        "Vacation",
                        "Charities",
                        "Christmas",
                        "Misc. 1",
                        "Misc. 2"};

// Starts with 30 categories and no amount at 0, so any value that is not overwritten shows up, and
// the count has to shrink to 20.
TEST(LoadDefaultCategories, GivesTheTwentyDefaults) {
  CategoryTable table = Numbered(30);
  for (int p = 1; p <= 30; ++p) {
    table.CatBalance[p] = 7;
    table.CatBudget[p] = 3;
    table.CatPeriod[p] = Annual;
  }
  table.TotalsPeriod = Monthly;
  table.LoadDefaultCategories();

  ASSERT_EQ(table.CatCount, 20);
  EXPECT_EQ(NamesInUse(table), Defaults);
  for (int p = 1; p <= 20; ++p) {
    EXPECT_EQ(table.CatBalance[p], 0);
    // Only the first default has a budget, which keeps the sum of the budgets above zero, where
    // GuardTotalBudget does not fire.
    EXPECT_EQ(table.CatBudget[p], p == 1 ? 100 : 0);
    EXPECT_EQ(table.CatPeriod[p], WeeklyDays);
  }
  EXPECT_EQ(table.CatName[21], "21");  // slots beyond are not touched
  EXPECT_EQ(table.TotalsPeriod, Monthly);
}

// The first budget becomes 1 and the others 0. The periods of the entries return to weekly, but
// the period of the totals stays annual; the comparison of whole tables covers both.
TEST(ClearAmounts, ZeroesAmountsAndPeriodsKeepsNames) {
  CategoryTable table = MakeTable({{"A", 10, 5, Monthly}, {"B", 20, 8, Annual}}, Annual);
  table.ClearAmounts();
  EXPECT_EQ(table, MakeTable({{"A", 0, 1, WeeklyDays}, {"B", 0, 0, WeeklyDays}}, Annual));
}

// One unnamed category remains, in keeping with DeleteCategory, which refuses to remove the last
// one. Its budget of 1 keeps the sum above zero, and the period of the totals is kept.
TEST(ClearCategories, LeavesOneEmptyCategory) {
  CategoryTable table = Abc();
  table.ClearCategories();
  EXPECT_EQ(table.CatCount, 1);
  EXPECT_EQ(table.CatName[1], "");
  EXPECT_EQ(table.CatBalance[1], 0);
  EXPECT_EQ(table.CatBudget[1], 1);
  EXPECT_EQ(table.CatPeriod[1], WeeklyDays);
  EXPECT_EQ(table.TotalsPeriod, Monthly);
}

// With a count of 0, a loop over the categories in use would not reach slot 1, where A's balance
// of 10 and budget of 5 still lie. They must be reset before the count becomes 1, or they would
// reappear under the empty name.
TEST(ClearCategories, AlsoClearsTheFirstSlotOfAnEmptyTable) {
  CategoryTable table = Abc();
  table.CatCount = 0;
  table.ClearCategories();
  EXPECT_EQ(NamesInUse(table), Names{""});
  EXPECT_EQ(table.CatBalance[1], 0);
  EXPECT_EQ(table.CatBudget[1], 1);
  EXPECT_EQ(table.CatPeriod[1], WeeklyDays);
}

}  // namespace
