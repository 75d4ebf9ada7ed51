// SPDX-License-Identifier: GPL-3.0-or-later
// Accounts.list: what it holds reads back, a line that does not read is left out, and the
// accounts read are those of the budget on disk, whatever stopped a save.
#include "storage/AccountsFile.h"

#include <gtest/gtest.h>

#include "storage/BudgetFile.h"
#include "storage/HistoryJournal.h"
#include "tests/storage/StorageFolder.h"

using namespace ledger;
using namespace storage;
using namespace std::chrono;

namespace {

ExactMoney Money(const char* text) { return *ParseExactMoney(text); }

const AccountList Two = {{"DE02 1234", "Giro \"main\", joint", AccountKind::Bank, Money("3210.405"),
                          year_month_day{year{2026}, December, day{31}}},
                         {"", "Caf\xC3\xA9 tin", AccountKind::Cash, Money("-15"),
                          year_month_day{year{2027}, January, day{2}}}};

TEST(AccountsFile, ReadsBackWhatItHolds) {
  const std::string bytes = FormatAccounts(Two);
  EXPECT_EQ(bytes,
            "Account,DE02 1234,\"Giro \"\"main\"\", joint\",bank,3210.405,2026-12-31\r\n"
            "Account,,Caf\xC3\xA9 tin,cash,-15,2027-01-02\r\n");
  EXPECT_EQ(ParseAccounts(bytes), Two);
}

TEST(AccountsFile, LeavesOutLinesThatDoNotRead) {
  const AccountList read = ParseAccounts(
      "Account,,Cash,purse,1,2027-01-02\r\n"   // no such kind
      "Account,,Cash,cash,1.2.3,2027-01-02\n"  // no amount
      "Account,,Cash,cash,1,2027-02-30\r\n"    // no such day
      "Account,,,cash,1,2027-01-02\r\n"        // no name
      "Goal,Holiday,500\r\n"
      "\"unclosed\r\n"
      "Account,,Card,card,-80.5,2027-01-01\r\n");
  EXPECT_EQ(read, (AccountList{{"", "Card", AccountKind::Card, Money("-80.5"),
                                year_month_day{year{2027}, January, day{1}}}}));
}

class AccountsSaveTest : public StorageFolderTest {};

TEST_F(AccountsSaveTest, AreThoseOfTheBudgetOnDisk) {
  EXPECT_EQ(ReadAccounts(folder_, PosixFileSystem()), AccountList{});
  BudgetFile file(folder_);
  HistoryJournal journal(folder_);
  ASSERT_EQ(SaveBudgetWithHistory(file, journal, FoodAndRent, {}, AccountsFiles(Two)),
            std::nullopt);
  EXPECT_EQ(ReadAccounts(folder_, PosixFileSystem()), Two);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Accounts.list", "Budget.dta"}));

  // Stopped after the journal, before the budget was replaced: the last save's accounts.
  const AccountList one = {Two[1]};
  const std::string nextBudget = "the next save's budget";
  HistoryJournal(folder_).Stage({}, nextBudget, AccountsFiles(one));
  EXPECT_EQ(ReadAccounts(folder_, PosixFileSystem()), Two);
  // Stopped once the budget landed, before Accounts.list was replaced: that budget's accounts.
  WriteFile(DataPath(), nextBudget);
  EXPECT_EQ(ReadAccounts(folder_, PosixFileSystem()), one);
  EXPECT_EQ(HistoryJournal(folder_).Settle(), std::nullopt);
  EXPECT_EQ(ParseAccounts(ReadFile(folder_ / "Accounts.list")), one);
}

}  // namespace
