// SPDX-License-Identifier: GPL-3.0-or-later
// The compact store of the history window holds exactly the rows the plain reader gives, cell
// by cell, for every kind of line a History.csv can hold, within the reading limit and beyond.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <stop_token>
#include <string>
#include <vector>

#include "storage/HistoryFile.h"
#include "storage/HistoryStore.h"
#include "tests/storage/FaultyFileSystem.h"

using namespace ledger;
using namespace storage;

namespace fs = std::filesystem;

namespace {

const std::string Header = "Time,Action,Category,Amount,Balance,Total\r\n";

// Every row of the store, read through its cells one by one.
std::vector<HistoryRow> CellsOf(const HistoryStore& store) {
  std::vector<HistoryRow> rows;
  for (std::size_t i = 0; i < store.Size(); ++i) {
    rows.push_back({store.Time(i), store.Action(i), store.Category(i), store.Change(i),
                    store.Balance(i), store.Total(i), store.NewName(i)});
    rows.back().Date = store.Date(i);
    rows.back().Payee = store.Payee(i);
    rows.back().Memo = store.Memo(i);
    rows.back().Import = store.Import(i);
  }
  return rows;
}

struct StoreCase {
  const char* name;
  std::string bytes;
  std::size_t rows;  // how many the plain reader finds, so that no case is empty by mistake
};

void PrintTo(const StoreCase& c, std::ostream* out) { *out << c.name; }

class HistoryStoreCase : public testing::TestWithParam<StoreCase> {};

TEST_P(HistoryStoreCase, HoldsWhatThePlainReaderReads) {
  const std::vector<HistoryRow> plain = ParseHistory(GetParam().bytes);
  ASSERT_EQ(plain.size(), GetParam().rows);
  const HistoryStore store(GetParam().bytes);
  EXPECT_EQ(CellsOf(store), plain);
  for (std::size_t i = 0; i < store.Size(); ++i) EXPECT_EQ(store.Row(i), plain[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HistoryStoreCase,
    testing::Values(StoreCase{"Plain",
                              Header + "2026-03-02T08:15:00,Deposit,Food,521,621,1000\r\n"
                                       "1999-12-31T23:59:59,Expense,Rent,-32768,-32768,\r\n"
                                       "0000-01-09T00:00:07,Edit,Food,65535,32767,-5\r\n",
                              3},
                    StoreCase{"Quoted",
                              Header + "2026-03-02T08:15:00,Delete,\"Rent, flat\",-15,0,\r\n"
                                       "2026-03-02T08:15:00,Edit,\"The \"\"big\"\" one\",7,7,\r\n"
                                       "2026-03-02T08:15:00,Rename,\"a,b\",,4,\"c \"\"d\"\"\"\r\n",
                              3},
                    StoreCase{"GuardedNames",
                              Header + "2026-03-02T08:15:00,Edit,'=x,1,1,\r\n"
                                       "2026-03-02T08:15:00,Edit,'+1,1,1,\r\n"
                                       "2026-03-02T08:15:00,Edit,'''@a,1,1,\r\n"
                                       "2026-03-02T08:15:00,Edit,'plain,1,1,\r\n"
                                       "2026-03-02T08:15:00,Rename,'-old,,1,'@new\r\n",
                              5},
                    StoreCase{"Utf8AndMalformed",
                              Header + "2026-03-02T08:15:00,Edit,Caf\xC3\xA9 \xE2\x82\xAC,1,1,\r\n"
                                       "2026-03-02T08:15:00,Edit,\xFF\xC3 \xE2\x98\x83,1,1,\r\n",
                              2},
                    StoreCase{"Renames",
                              Header + "2026-03-02T08:15:00,Rename,Food,,125,Groceries\r\n"
                                       "2026-03-02T08:15:01,Rename,Groceries,,125,\r\n"
                                       "2026-03-02T08:15:02,Deposit,Groceries,5,130,5\r\n",
                              3},
                    StoreCase{"LineColumns",
                              Header + "2026-03-02T08:15:00,Deposit,Food,5,6,7\r\n" +
                                  "Time,Action,Category,Amount,Balance,Total,Date,Payee,Memo,"
                                  "Import\r\n"
                                  "2026-03-02T08:15:00,Expense,Food,-4,2,4,2026-02-27,"
                                  "\"Kiosk, Mitte\",'=card,DE02 id 7\r\n"
                                  "2026-03-02T08:15:01,Edit,Food,1,3,,,,,\r\n"
                                  "2026-03-02T08:15:02,Deposit,Food,1,4,1,,Gift,,\r\n",
                              4},
                    StoreCase{"CutLastLine",
                              Header + "2026-03-02T08:15:00,Deposit,Food,5,6,7\r\n"
                                       "2026-03-02T08:15:00,Deposit,Fo",
                              1},
                    StoreCase{"CutLineEndedByALaterAppend",
                              Header + "2026-03-02T08:15:00,Deposit,Fo\n"
                                       "2026-03-02T08:15:01,Deposit,Food,5,6,7\r\n",
                              1},
                    StoreCase{"CarriageReturns",
                              Header + "2026-03-02T08:15:00,Edit,\"a\rb\",1,1,\r\n"
                                       "2026-03-02T08:15:00,Edit,Food,1,1,\r\r\n"
                                       "2026-03-02T08:15:00,Edit,Food,2,2,\n"
                                       "\r\n"
                                       "2026-03-02T08:15:00,Edit,'\rx,3,3,\r\n",
                              2},
                    StoreCase{"Damaged",
                              "2026-03-02T08:15:00,Deposit,Food,5,6,7\r\n" + Header +
                                  "2026-03-02 08:15:00,Deposit,Food,5,6,7\r\n"
                                  "2026-03-02T08:15:00,Refund,Food,5,6,7\r\n"
                                  "2026-03-02T08:15:00,Deposit,Food,5,40000,7\r\n"
                                  "2026-03-02T08:15:00,Rename,Food,5,6,New\r\n"
                                  "2026-03-02T08:15:00,Deposit,Food,5,6,7,8\r\n"
                                  "2026-03-02T08:15:00,Deposit,\"Food,5,6,7\r\n",
                              1}),
    [](const testing::TestParamInfo<StoreCase>& c) { return std::string(c.param.name); });

// Megabytes of lines are read in parts by several threads; the rows come out in file order,
// names first seen in a later part included.
TEST(HistoryStore, ALongHistoryReadInPartsHoldsWhatThePlainReaderReads) {
  const std::string kinds[] = {
      "2026-03-02T08:15:00,Deposit,Food,521,621,1000\r\n",
      "2026-03-02T08:15:01,Edit,\"Rent, \"\"flat\"\"\",7,7,\r\n",
      "2026-03-02T08:15:02,Rename,'=Old,,4,New\r\n",
      "2026-03-02T08:15:03,Deposit,Fo\n",
      "2026-03-02T08:15:04,Expense,Caf\xC3\xA9,-5,-5,5\r\n",
      "2026-03-02T08:15:05,Expense,Food,-5,-5,5,2026-02-28,Kiosk,,DE02 id 9\r\n",
  };
  std::string bytes = Header;
  for (int i = 0; bytes.size() < (std::size_t{6} << 20); ++i) {
    bytes += kinds[i % std::size(kinds)];
    bytes += "2026-03-03T00:00:00,Edit,Part " + std::to_string(i / 20'000) + "," +
             std::to_string(i) + ",1,\r\n";
  }
  const std::vector<HistoryRow> plain = ParseHistory(bytes);
  ASSERT_GT(plain.size(), 100'000u);
  const std::vector<HistoryRow> cells = CellsOf(HistoryStore(bytes));
  ASSERT_EQ(cells.size(), plain.size());
  const auto differs = std::mismatch(cells.begin(), cells.end(), plain.begin()).first;
  EXPECT_EQ(differs, cells.end()) << "row " << differs - cells.begin() << " differs";
}

TEST(HistoryStore, ARowOfAStatementsLineCountsInTheMonthOfItsBookingDate) {
  const HistoryStore store(Header +
                           "2026-03-02T08:15:00,Expense,Food,-4,2,4,2026-02-27,Kiosk,,\r\n"
                           "2026-03-02T08:15:01,Expense,Food,-4,2,4,,Kiosk,,\r\n");
  ASSERT_EQ(store.Size(), 2u);
  EXPECT_EQ(store.Month(0), 202602u);
  EXPECT_EQ(store.Month(1), 202603u);
}

TEST(HistoryStore, KeepsEachNameOnceAndTakesRowsAfterTheFile) {
  HistoryStore store(Header +
                     "2026-03-02T08:15:00,Deposit,Food,5,6,7\r\n"
                     "2026-03-02T08:15:00,Deposit,'=Food,1,1,\r\n"
                     "2026-03-02T08:15:00,Rename,Food,,6,Rent\r\n");
  const HistoryRow appended{
      "2026-03-03T09:00:00", HistoryAction::Rename, "Rent", 0, 6, {}, "=Food"};
  store.Append(appended);
  store.Append({"2026-03-03T09:00:01", HistoryAction::Expense, "Fuel", -3, -3, 3});
  ASSERT_EQ(store.Size(), 5u);
  EXPECT_EQ(store.Row(3), appended);
  EXPECT_EQ(store.Total(4), std::optional<Amount>(3));
  std::vector<std::string> names = store.Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"=Food", "Food", "Fuel", "Rent"}));
}

class HistoryStoreFile : public testing::Test {
 protected:
  void SetUp() override {
    static std::mt19937_64 seed{std::random_device{}()};
    folder = fs::temp_directory_path() / ("brindlow-store-" + std::to_string(seed()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Two older rows, the second cut by the start of the last 64 MiB, zeros, the newest two.
  void WriteOverTheLimit() {
    constexpr std::int64_t Limit = std::int64_t{64} << 20;
    const std::string older = "2026-03-01T00:00:00,Deposit,Older,1,1,\r\n";
    const std::string rows =
        "2026-03-02T08:15:00,Deposit,A,1,1,\r\n"
        "2026-03-02T08:15:01,Deposit,\"B, b\",2,2,\r\n";
    const std::int64_t size =
        Limit + 1 + static_cast<std::int64_t>(Header.size() + older.size()) + 5;
    std::ofstream file(folder / "History.csv", std::ios::binary);
    file << Header << older << "2026-03-01T00:00:00,Deposit,Cut,1,1,\r\n";
    file.seekp(size - 2 - static_cast<std::int64_t>(rows.size()));
    file << "\r\n" << rows;
  }

  fs::path folder;
};

TEST_F(HistoryStoreFile, OverTheReadingLimitHoldsTheNewestRowsAsThePlainReaderDoes) {
  WriteOverTheLimit();
  const HistoryRead plain = HistoryFile(folder).ReadNewest();
  ASSERT_EQ(plain.Rows.size(), 2u);
  const StoredHistory stored = ReadNewestStored(HistoryFile(folder));
  EXPECT_TRUE(stored.OlderLeftOut);
  EXPECT_EQ(CellsOf(stored.Rows), plain.Rows);
  // Older and the line the reading limit cut.
  EXPECT_EQ(stored.OlderRows, 2u);

  // Left to the caller to count, where the older rows end; a count stopped counts no further.
  const StoredHistory uncounted = ReadNewestStored(HistoryFile(folder), false);
  EXPECT_EQ(CellsOf(uncounted.Rows), plain.Rows);
  EXPECT_TRUE(uncounted.OlderLeftOut);
  EXPECT_EQ(uncounted.OlderRows, std::nullopt);
  EXPECT_EQ(HistoryFile(folder).CountRowsBefore(uncounted.OlderEnd), 2u);
  std::stop_source stopped;
  stopped.request_stop();
  EXPECT_EQ(HistoryFile(folder).CountRowsBefore(uncounted.OlderEnd, stopped.get_token()), 0u);
}

TEST_F(HistoryStoreFile, TheNewestRowsAreHeldWhenTheOlderOnesCannotBeCounted) {
  WriteOverTheLimit();
  FaultyFileSystem faulty;
  // The whole file's open, the last 64 MiB's, then the count's.
  faulty.FailAt(Call::Open, 3, EIO);
  const StoredHistory stored = ReadNewestStored(HistoryFile(folder, faulty));
  EXPECT_EQ(stored.Rows.Size(), 2u);
  EXPECT_TRUE(stored.OlderLeftOut);
  EXPECT_EQ(stored.OlderRows, std::nullopt);
  EXPECT_EQ(faulty.Count(Call::Open), 3);
}

TEST_F(HistoryStoreFile, TheRowsLeftOutAreCountedOverLinesOfAnyLength) {
  constexpr std::int64_t Limit = std::int64_t{64} << 20;
  const std::string row = "2026-03-01T00:00:00,Deposit,A,1,1,\r\n";
  std::ofstream file(folder / "History.csv", std::ios::binary);
  // A row, a line over the reading limit that ends as a row would, a row; then the newest.
  // The count reads 1 MiB at a time and lets go of a line once it holds more than the limit
  // of it: the part after that starts with the row's text.
  file << Header << row;
  file.seekp(Limit + (std::int64_t{1} << 20));
  file << row << row;
  file.seekp(3 * Limit);
  file << "\r\n" << row;
  file.close();
  const StoredHistory stored = ReadNewestStored(HistoryFile(folder));
  EXPECT_EQ(stored.Rows.Size(), 1u);
  EXPECT_EQ(stored.OlderRows, 2u);
}

TEST_F(HistoryStoreFile, NoFileHoldsNoRows) {
  const StoredHistory stored = ReadNewestStored(HistoryFile(folder));
  EXPECT_EQ(stored.Rows.Size(), 0u);
  EXPECT_FALSE(stored.OlderLeftOut);
}

}  // namespace
