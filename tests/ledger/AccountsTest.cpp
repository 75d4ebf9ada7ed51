// SPDX-License-Identifier: GPL-3.0-or-later
// Accounts: what a person types is taken or refused naming the field, their total is rounded
// once from the exact balances, the line says which side holds more, and a statement sets the
// balance of its account.
#include "ledger/Accounts.h"

#include <gtest/gtest.h>

using namespace ledger;
using namespace std::chrono;

namespace {

constexpr year_month_day Today{year{2027}, January, day{4}};

ExactMoney Money(const char* text) { return *ParseExactMoney(text); }

struct EntryCase {
  const char* test;
  AccountEntry entry;
  const char* refusal;  // empty: taken
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.test; }

class CheckAccountTest : public testing::TestWithParam<EntryCase> {};

TEST_P(CheckAccountTest, TakesOrRefusesNamingTheField) {
  const EntryCase& c = GetParam();
  const AccountOrRefusal checked = CheckAccount(c.entry, Today);
  EXPECT_EQ(checked.Refusal, c.refusal);
  EXPECT_EQ(checked.Accepted.has_value(), std::string_view(c.refusal).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, CheckAccountTest,
    testing::Values(
        EntryCase{"Taken", {" Giro ", AccountKind::Card, "-12.345", "2027-01-04"}, ""},
        EntryCase{"LargestBalance", {"Giro", AccountKind::Bank, "2147483647", "2026-12-31"}, ""},
        EntryCase{"SmallestBalance", {"Giro", AccountKind::Bank, "-2147483648", "2026-12-31"}, ""},
        EntryCase{"EmptyName",
                  {"  ", AccountKind::Bank, "5", "2027-01-01"},
                  "Name: type the account's name"},
        EntryCase{"BalanceNoAmount",
                  {"Giro", AccountKind::Bank, "12,50", "2027-01-01"},
                  "Balance: type an amount, such as 1234.56 or -80"},
        EntryCase{"BalanceOverTheTotals",
                  {"Giro", AccountKind::Bank, "2147483648", "2027-01-01"},
                  "Balance: out of range (from -2147483648 to 2147483647)"},
        EntryCase{"BalanceRoundingOverTheTotals",
                  {"Giro", AccountKind::Bank, "2147483647.5", "2027-01-01"},
                  "Balance: out of range (from -2147483648 to 2147483647)"},
        EntryCase{"BalanceUnderTheTotals",
                  {"Giro", AccountKind::Bank, "-2147483649", "2027-01-01"},
                  "Balance: out of range (from -2147483648 to 2147483647)"},
        EntryCase{"DateTomorrow",
                  {"Giro", AccountKind::Bank, "5", "2027-01-05"},
                  "As of: the date lies in the future"},
        EntryCase{"DateNotADay",
                  {"Giro", AccountKind::Bank, "5", "2026-02-29"},
                  "As of: type the date as YYYY-MM-DD"},
        EntryCase{"DateOtherForm",
                  {"Giro", AccountKind::Bank, "5", "04.01.2027"},
                  "As of: type the date as YYYY-MM-DD"}));

TEST(CheckAccount, KeepsTheBalanceExactlyAndTheNameTrimmed) {
  const AccountOrRefusal checked =
      CheckAccount({" Giro ", AccountKind::Card, "-12.345", "2027-01-04"}, Today);
  ASSERT_TRUE(checked.Accepted);
  EXPECT_EQ(*checked.Accepted, (Account{"", "Giro", AccountKind::Card, Money("-12.345"), Today}));
}

TEST(AccountsTotal, AddsTheExactBalancesThenRoundsHalfToEven) {
  const auto account = [](const char* balance) {
    return Account{"", "A", AccountKind::Bank, Money(balance), Today};
  };
  EXPECT_EQ(AccountsTotal({}), std::nullopt);
  EXPECT_EQ(AccountsTotal({account("2.5")}), 2);
  EXPECT_EQ(AccountsTotal({account("3.5")}), 4);
  EXPECT_EQ(AccountsTotal({account("-2.5")}), -2);
  // Each would round to 0; their sum is 0.6.
  EXPECT_EQ(AccountsTotal({account("0.3"), account("0.3")}), 1);
  EXPECT_EQ(AccountsTotal({account("3210.40"), account("-15"), account("0.1")}), 3196);
}

TEST(DifferenceText, SaysWhichSideHoldsMore) {
  EXPECT_EQ(DifferenceText(3210, 3180),
            "Accounts 3210 \xE2\x88\x92 envelopes 3180 = 30 not in any envelope");
  EXPECT_EQ(
      DifferenceText(3180, 3195),
      "Accounts 3180 \xE2\x88\x92 envelopes 3195 = 15 more in envelopes than in the accounts");
  EXPECT_EQ(DifferenceText(-5, -5), "Accounts -5 \xE2\x88\x92 envelopes -5 = 0");
}

TEST(SetFromStatement, SetsItsAccountOrAddsOneNamedAfterTheId) {
  constexpr year_month_day closing{year{2026}, December, day{31}};
  constexpr year_month_day before{year{2026}, December, day{30}};
  AccountList accounts = {{"", "Cash", AccountKind::Cash, Money("20"), Today},
                          {"DE02 1234", "Giro", AccountKind::Bank, Money("5"), before},
                          {"AT61 99", "Savings", AccountKind::Bank, Money("8"), Today}};
  SetFromStatement(accounts, "DE02 1234", Money("1234.567"), closing);
  // Savings is as of a later day than this statement's: it keeps its balance.
  SetFromStatement(accounts, "AT61 99", Money("-3"), closing);
  SetFromStatement(accounts, "NL91 4", Money("-3"), closing);
  SetFromStatement(accounts, "", Money("7"), closing);
  // The same day again: the statement read last wins.
  SetFromStatement(accounts, "", Money("6.5"), closing);
  EXPECT_EQ(accounts,
            (AccountList{{"", "Cash", AccountKind::Cash, Money("20"), Today},
                         {"DE02 1234", "Giro", AccountKind::Bank, Money("1234.567"), closing},
                         {"AT61 99", "Savings", AccountKind::Bank, Money("8"), Today},
                         {"NL91 4", "NL91 4", AccountKind::Bank, Money("-3"), closing},
                         {"statement", "statement", AccountKind::Bank, Money("6.5"), closing}}));
}

TEST(StatementAccount, FindsTheAccountOfTheIdOrAddsItWithNothingInIt) {
  AccountList accounts = {{"", "Cash", AccountKind::Cash, Money("20"), Today},
                          {"DE02 1234", "Giro", AccountKind::Card, Money("5"), Today}};
  constexpr year_month_day seen{year{2026}, March, day{2}};
  EXPECT_EQ(&StatementAccount(accounts, "DE02 1234", seen), &accounts[1]);
  EXPECT_EQ(accounts[1].AsOf, Today);
  // A hand-made account has no id: no statement finds it.
  StatementAccount(accounts, "", seen);
  EXPECT_EQ(accounts, (AccountList{{"", "Cash", AccountKind::Cash, Money("20"), Today},
                                   {"DE02 1234", "Giro", AccountKind::Card, Money("5"), Today},
                                   {"statement", "statement", AccountKind::Bank, {}, seen}}));
}

}  // namespace
