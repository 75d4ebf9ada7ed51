// SPDX-License-Identifier: GPL-3.0-or-later
// The spending sums read through the history store are those of the plain reader's rows, month
// by month, over names that change (to a name already seen, too), guarded names, quoted names,
// a cut last line and a file long enough to be read in parts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ledger/Spending.h"
#include "storage/HistoryFile.h"
#include "storage/HistorySpending.h"
#include "tests/support/Files.h"
#include "tests/support/TableBuilder.h"

using namespace ledger;
using namespace storage;

namespace {

const std::string Header = "Time,Action,Category,Amount,Balance,Total\r\n";

class HistorySpending : public testing::Test {
 protected:
  void SetUp() override { folder = FreshFolder("history-spending"); }
  void TearDown() override { std::filesystem::remove_all(folder); }

  void Write(const std::string& bytes) const {
    std::ofstream(folder / "History.csv", std::ios::binary) << bytes;
  }

  // Every month's figures of both readers, the months and the first day read.
  void ExpectSameAsPlainRows(const std::string& bytes, const std::string& firstDay) const {
    Write(bytes);
    SpendingHistory plain;
    plain.Add(ParseHistory(bytes));
    SpendingHistory stored;
    const SpendingRead read = ReadNewestSpending(HistoryFile(folder), stored);
    EXPECT_FALSE(read.OlderLeftOut);
    EXPECT_EQ(read.FirstDay, firstDay);
    const std::vector<std::string> months = plain.Months("2027-01");
    ASSERT_EQ(stored.Months("2027-01"), months);
    ASSERT_GE(months.size(), 4u);
    for (const std::string& month : months)
      EXPECT_EQ(stored.Figures(month, Table), plain.Figures(month, Table)) << month;
  }

  const CategoryTable Table = TableOf(4, 30.5f,
                                      {{"Food", 10, 100, 30.5f},
                                       {"=Food", 20, 200, 30.5f},
                                       {"Rent, flat", 30, 300, 30.5f},
                                       {"Groceries", 40, 400, 7.0f}});
  std::filesystem::path folder;
};

TEST_F(HistorySpending, SumsWhatThePlainRowsSum) {
  ExpectSameAsPlainRows(Header +
                            "2025-11-30T23:59:59,Deposit,Food,100,100,\r\n"
                            "2025-12-01T00:00:00,Deposit,'=Food,7,7,\r\n"
                            "2025-12-02T08:00:00,Expense,=Food,-3,4,3\r\n"
                            "2025-12-03T08:00:00,Expense,\"Rent, flat\",-30,70,30\r\n"
                            "2025-12-04T08:00:00,Deposit,Groceries,4,4,\r\n"
                            "2026-01-04T08:00:00,Rename,Food,,100,Groceries\r\n"
                            "2026-01-04T08:00:01,Expense,Groceries,-9,91,9\r\n"
                            "2026-01-05T08:00:00,Deposit,Food,5,5,\r\n"
                            "2026-10-06T08:00:00,Delete,Groceries,-91,0,\r\n"
                            "2026-10-07T08:00:00,Edit,Groceries,12,12,\r\n"
                            "2026-10-08T08:00:00,Expense,Food,-1,4,,2026-09-29,Kiosk,,\r\n"
                            "2026-10-08T08:00:01,Expense,Food,-1,3,,,Kiosk,,\r\n"
                            "2026-10-09T08:00:00,Expense,Food,-1,4,",
                        "2025-11-30");
}

// Parts of at least 256 KiB each go to a thread of their own; a rename in a later part follows
// the rows of the earlier ones.
TEST_F(HistorySpending, ALongFileReadInPartsSumsWhatThePlainRowsSum) {
  std::string bytes = Header;
  for (int i = 0; bytes.size() < (std::size_t{6} << 20); ++i) {
    const std::string month = std::to_string(2020 + i / 40'000) + "-" + (i % 12 < 9 ? "0" : "") +
                              std::to_string(1 + i % 12);
    bytes += month + "-02T08:15:00,Expense,Food,-" + std::to_string(1 + i % 7) + ",1,\r\n";
    bytes += month + "-03T08:15:00,Deposit,'=Food," + std::to_string(i % 5) + ",1,\r\n";
    if (i == 70'000) bytes += month + "-04T00:00:00,Rename,Food,,1,Groceries\r\n";
    if (i == 90'000) bytes += month + "-04T00:00:00,Rename,Groceries,,1,Food\r\n";
  }
  ExpectSameAsPlainRows(bytes, "2020-01-02");
}

TEST_F(HistorySpending, NoFileSumsNothing) {
  SpendingHistory stored;
  const SpendingRead read = ReadNewestSpending(HistoryFile(folder), stored);
  EXPECT_FALSE(read.OlderLeftOut);
  EXPECT_EQ(read.FirstDay, "");
  EXPECT_EQ(stored.Months("2026-03"), std::vector<std::string>{"2026-03"});
}

}  // namespace
