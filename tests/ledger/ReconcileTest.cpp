// SPDX-License-Identifier: GPL-3.0-or-later
// The reconcile: the typed balances checked as the Accounts window checks them, naming the
// account; the difference booked as a deposit or an expense is, all or nothing; its rows; and
// the account an imported row came from.
#include "ledger/Reconcile.h"

#include <gtest/gtest.h>

#include "ledger/BudgetArithmetic.h"
#include "tests/support/TableBuilder.h"

using namespace ledger;
using namespace std::chrono;

namespace {

constexpr year_month_day Today{year{2027}, January, day{4}};
constexpr year_month_day NewYear{year{2027}, January, day{1}};

ExactMoney Money(const char* text) { return *ParseExactMoney(text); }

AccountList TwoAccounts() {
  return {{"DE12", "Giro", AccountKind::Bank, Money("1000"), NewYear},
          {"", "Purse", AccountKind::Cash, Money("40"), NewYear}};
}

struct CheckCase {
  const char* test;
  TypedBalance giro, purse;
  const char* refusal;  // empty: taken
  std::int32_t total;
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.test; }

class CheckReconcileTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckReconcileTest, TakesTheTypedBalancesOrNamesTheAccountAndField) {
  const CheckCase& c = GetParam();
  const ReconciledAccounts checked = CheckReconcile(TwoAccounts(), {c.giro, c.purse}, Today);
  EXPECT_EQ(checked.Refusal, c.refusal);
  ASSERT_EQ(checked.Accepted.has_value(), std::string_view(c.refusal).empty());
  if (!checked.Accepted) return;
  EXPECT_EQ(checked.Total, c.total);
  AccountList expected = TwoAccounts();
  expected[0].Balance = Money(c.giro.Balance.c_str());
  expected[0].AsOf = *ParseIsoDate(c.giro.AsOf);
  expected[1].Balance = Money(c.purse.Balance.c_str());
  expected[1].AsOf = *ParseIsoDate(c.purse.AsOf);
  EXPECT_EQ(*checked.Accepted, expected) << "ids, names and kinds stay";
}

INSTANTIATE_TEST_SUITE_P(
    Reconcile, CheckReconcileTest,
    testing::Values(
        // 1234.56 - 80.06 = 1154.50, to the even 1154.
        CheckCase{"Taken", {"1234.56", "2027-01-03"}, {"-80.06", "2027-01-04"}, "", 1154},
        CheckCase{
            "LargestTotal", {"2147483600", "2027-01-03"}, {"47", "2027-01-04"}, "", 2147483647},
        CheckCase{"BalanceNoAmount",
                  {"12,50", "2027-01-03"},
                  {"5", "2027-01-04"},
                  "Giro, Balance: type an amount, such as 1234.56 or -80",
                  0},
        CheckCase{"BalanceOutOfRange",
                  {"5", "2027-01-03"},
                  {"2147483648", "2027-01-04"},
                  "Purse, Balance: out of range (from -2147483648 to 2147483647)",
                  0},
        CheckCase{"DateInTheFuture",
                  {"5", "2027-01-05"},
                  {"5", "2027-01-04"},
                  "Giro, As of: the date lies in the future",
                  0},
        CheckCase{"DateNoDate",
                  {"5", "2027-01-03"},
                  {"5", "4.1.2027"},
                  "Purse, As of: type the date as YYYY-MM-DD",
                  0},
        CheckCase{"TotalOverTheTotalColumn",
                  {"2147483647", "2027-01-03"},
                  {"1", "2027-01-04"},
                  "The accounts' total is out of range (from -2147483647 to 2147483647)",
                  0},
        // The least 32-bit value stands for "no total" in the history's records.
        CheckCase{"TotalTheLeastValue",
                  {"-2147483648", "2027-01-03"},
                  {"0", "2027-01-04"},
                  "The accounts' total is out of range (from -2147483647 to 2147483647)",
                  0}),
    [](const testing::TestParamInfo<CheckCase>& param) { return std::string(param.param.test); });

// A 10, B 20, C 30; weekly budgets 5, 8 and 2 against a weekly total of 15.
CategoryTable Abc() {
  CategoryTable table = MakeTable({{"A", 10, 5}, {"B", 20, 8}, {"C", 30, 2}});
  SumBalances(table);
  return table;
}

struct BookingCase {
  const char* test;
  CategoryTable table;
  std::int64_t difference;
  int envelope;
  Booking booking;
  std::vector<Amount> balances;  // after it
};

void PrintTo(const BookingCase& c, std::ostream* out) { *out << c.test; }

class BookDifferenceTest : public testing::TestWithParam<BookingCase> {};

TEST_P(BookDifferenceTest, BooksAsTheDepositAndExpenseDoOrChangesNothing) {
  const BookingCase& c = GetParam();
  CategoryTable table = c.table;
  EXPECT_EQ(BookDifference(table, c.difference, c.envelope), c.booking);
  std::vector<Amount> balances;
  std::int32_t sum = 0;
  for (int i = 1; i <= table.CatCount; ++i) {
    balances.push_back(table.CatBalance[i]);
    sum += table.CatBalance[i];
  }
  EXPECT_EQ(balances, c.balances);
  EXPECT_EQ(table.TotalBalance, sum) << "the total balance is summed again";
  if (c.booking != Booking::Booked) {
    EXPECT_EQ(table, c.table) << "all or nothing";
  }
}

CategoryTable WithoutBudgets() {
  CategoryTable table = MakeTable({{"A", 10, 0}, {"B", 20, 0}});
  SumBalances(table);
  return table;
}

CategoryTable NearTheFloor() {
  CategoryTable table = MakeTable({{"A", -32760, 5}, {"B", 20, 8}});
  SumBalances(table);
  return table;
}

INSTANTIATE_TEST_SUITE_P(
    Reconcile, BookDifferenceTest,
    testing::Values(
        BookingCase{"DepositIntoOne", Abc(), 30, 2, Booking::Booked, {10, 50, 30}},
        // 30 x 5/15 = 10, 30 x 8/15 = 16, 30 x 2/15 = 4.
        BookingCase{"DepositIntoAll", Abc(), 30, AllEnvelopes, Booking::Booked, {20, 36, 34}},
        BookingCase{"ExpenseFromOne", Abc(), -15, 3, Booking::Booked, {10, 20, 15}},
        BookingCase{
            "ExpenseIntoAllRefused", Abc(), -15, AllEnvelopes, Booking::ExpenseToAll, {10, 20, 30}},
        BookingCase{"NoDifference", Abc(), 0, 1, Booking::NothingToBook, {10, 20, 30}},
        // 32767 x 5/15 = 10922.3, x 8/15 = 17475.7, x 2/15 = 4368.9: 10922 + 17476 + 4369.
        BookingCase{"LargestDepositIntoAll",
                    Abc(),
                    32767,
                    AllEnvelopes,
                    Booking::Booked,
                    {10932, 17496, 4399}},
        BookingCase{"DepositTooLarge", Abc(), 32768, 1, Booking::TooLarge, {10, 20, 30}},
        BookingCase{"ExpenseTooLarge", Abc(), -32768, 1, Booking::TooLarge, {10, 20, 30}},
        BookingCase{"DepositOverTheBalanceRange",
                    Abc(),
                    32767,
                    1,
                    Booking::BalanceOutOfRange,
                    {10, 20, 30}},
        BookingCase{"ExpenseUnderTheBalanceRange",
                    NearTheFloor(),
                    -10,
                    1,
                    Booking::BalanceOutOfRange,
                    {-32760, 20}},
        BookingCase{"AllWithoutBudgets",
                    WithoutBudgets(),
                    30,
                    AllEnvelopes,
                    Booking::NoBudgetPerDay,
                    {10, 20}},
        BookingCase{"NoCategoryThere", Abc(), 30, 4, Booking::NoSuchEnvelope, {10, 20, 30}}),
    [](const testing::TestParamInfo<BookingCase>& param) { return std::string(param.param.test); });

TEST(ReconcileRows, AreTheAdjustRowsOfTheDifferenceThenTheReconcileRow) {
  const CategoryTable before = Abc();
  CategoryTable shared = before;
  ASSERT_EQ(BookDifference(shared, 30, AllEnvelopes), Booking::Booked);
  const std::string time = "2027-01-04T09:30:00";
  const std::vector<HistoryRow> rows = ReconcileRows(before, shared, 30, 90, time);
  const std::vector<HistoryRow> expected = {{time, HistoryAction::Adjust, "A", 10, 20, Amount{30}},
                                            {time, HistoryAction::Adjust, "B", 16, 36, Amount{30}},
                                            {time, HistoryAction::Adjust, "C", 4, 34, Amount{30}},
                                            {time, HistoryAction::Reconcile, "", 0, 0, 90}};
  EXPECT_EQ(rows, expected);

  CategoryTable spent = before;
  ASSERT_EQ(BookDifference(spent, -15, 3), Booking::Booked);
  EXPECT_EQ(ReconcileRows(before, spent, -15, 45, time),
            (std::vector<HistoryRow>{{time, HistoryAction::Adjust, "C", -15, 15, Amount{15}},
                                     {time, HistoryAction::Reconcile, "", 0, 0, 45}}));

  // A total beyond the 16 bits of a balance: the accounts hold more than the envelopes can.
  EXPECT_EQ(ReconcileRows(before, before, 0, 3'210'000, time),
            (std::vector<HistoryRow>{{time, HistoryAction::Reconcile, "", 0, 0, 3'210'000}}));
}

TEST(AccountOfImport, IsTheAccountWhoseIdBeginsTheIdentity) {
  const AccountList accounts = {{"", "By hand", AccountKind::Cash, {}, NewYear},
                                {"DE12", "Giro", AccountKind::Bank, {}, NewYear},
                                {"DE12 3", "Savings", AccountKind::Bank, {}, NewYear},
                                {"statement", "QIF", AccountKind::Bank, {}, NewYear}};
  EXPECT_EQ(AccountOfImport("DE12 id 778", accounts), 1u);
  EXPECT_EQ(AccountOfImport("DE12 3 2027-01-02 -4.5 Bakery #1", accounts), 2u);
  EXPECT_EQ(AccountOfImport(" 2027-01-02 -4.5 Bakery #1", accounts), 3u);
  EXPECT_EQ(AccountOfImport("DE123 id 5", accounts), std::nullopt);
  EXPECT_EQ(AccountOfImport("NL99 id 1", accounts), std::nullopt);
}

}  // namespace
