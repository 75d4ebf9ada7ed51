// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed session of deposits and expenses over odd budgets and periods, saved: Budget.dta,
// History.csv, the journal and the CSV export hold the very bytes of the files kept in
// tests/storage/bytes/, on every architecture the tests run on (amd64, and arm64 and s390x by
// make test-cross), so that no shares, period field or digest depend on the machine.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ledger/BalanceChanges.h"
#include "ledger/BudgetArithmetic.h"
#include "ledger/PeriodTable.h"
#include "storage/BudgetCsv.h"
#include "storage/BudgetFile.h"
#include "storage/BudgetFormat.h"
#include "storage/HistoryFile.h"
#include "storage/HistoryJournal.h"
#include "tests/storage/StorageFolder.h"

using namespace ledger;
using namespace storage;

namespace fs = std::filesystem;

namespace {

const fs::path Expected = fs::path(BRINDLOW_SOURCE_DIR) / "tests" / "storage" / "bytes";

// mt19937's numbers are fixed by the standard, unlike the distributions' use of them.
class Numbers {
 public:
  std::uint32_t Next() { return static_cast<std::uint32_t>(engine_()); }
  std::int32_t Between(std::int32_t low, std::int32_t high) {
    return low + static_cast<std::int32_t>(Next() % static_cast<std::uint32_t>(high - low + 1));
  }

 private:
  std::mt19937 engine_{2026};
};

// The seven periods, and now and then a length of any bits a file could hold: long and short,
// subnormal, with every digit of the field in use.
PeriodDays AnyPeriod(Numbers& numbers) {
  if (numbers.Next() % 4 != 0) return PeriodTable[numbers.Next() % PeriodTable.size()].days;
  const float odd = std::bit_cast<float>(numbers.Next() & 0x7F7FFFFF);
  return odd == 0.0f ? 1.0f : odd;
}

CategoryTable StartingTable(Numbers& numbers) {
  CategoryTable table;
  table.CatCount = 30;
  for (int p = 1; p <= table.CatCount; ++p) {
    table.CatName[p] = "Envelope " + std::to_string(p) + (p % 7 == 0 ? " caf\xE9" : "");
    table.CatBalance[p] = static_cast<Amount>(numbers.Between(-500, 2000));
    table.CatBudget[p] = static_cast<Amount>(numbers.Between(-50, 3000));
    table.CatPeriod[p] = AnyPeriod(numbers);
  }
  table.TotalsPeriod = PeriodTable[2].days;
  SumBudgets(table);
  SumBalances(table);
  return table;
}

// Twelve deposits shared over the budgets, each followed by an expense taken from a few
// categories by hand; the rows of each.
std::vector<HistoryRow> Session(CategoryTable& table, Numbers& numbers) {
  std::vector<HistoryRow> rows;
  const auto record = [&](const CategoryTable& before, HistoryAction action, Amount total,
                          int step) {
    const std::string time = "2026-0" + std::to_string(1 + step % 9) + "-1" +
                             std::to_string(step % 10) + "T09:30:0" + std::to_string(step % 10);
    const std::vector<HistoryRow> changes = BalanceChanges(before, table, action, total, time);
    rows.insert(rows.end(), changes.begin(), changes.end());
  };
  for (int step = 0; step < 12; ++step) {
    const CategoryTable before = table;
    const auto deposit = static_cast<Amount>(numbers.Between(1, 9000));
    if (DistributeDeposit(table, deposit) == DistributeResult::Distributed)
      record(before, HistoryAction::Deposit, deposit, step);
    const CategoryTable beforeExpense = table;
    const auto expense = static_cast<Amount>(numbers.Between(1, 300));
    for (int part = 0, left = expense; left > 0; ++part) {
      const int p = numbers.Between(1, table.CatCount);
      const int amount = part == 2 ? left : std::min(left, numbers.Between(1, expense));
      if (const auto balance = ToAmount(table.CatBalance[p] - amount))
        table.CatBalance[p] = *balance;
      left -= amount;
    }
    record(beforeExpense, HistoryAction::Expense, expense, step);
  }
  SumBalances(table);
  return rows;
}

class SameBytesTest : public StorageFolderTest {
 protected:
  // The file of that name in the expected folder holds bytes.
  void ExpectBytesOf(const std::string& name, const std::string& bytes) {
    EXPECT_EQ(bytes, ReadFile(Expected / name)) << name << " differs from " << Expected / name;
  }
};

TEST_F(SameBytesTest, EveryFileOfASessionHoldsTheBytesItHasOnEveryArchitecture) {
  Numbers numbers;
  CategoryTable table = StartingTable(numbers);
  const std::string header = "Time,Action,Category,Amount,Balance,Total\r\n";
  WriteFile(folder_ / "History.csv", header);
  BudgetFile file(folder_);
  file.WriteBudgetFile(table);
  const std::vector<HistoryRow> rows = Session(table, numbers);
  ASSERT_GT(rows.size(), 100u);

  HistoryJournal journal(folder_);
  ASSERT_EQ(SaveBudgetWithHistory(file, journal, table, rows), std::nullopt);
  // What a save stopped before History.csv took them leaves: the last command's rows pending.
  const std::vector<HistoryRow> last(rows.end() - 5, rows.end());
  const BudgetMark saved = MarkOf(FormatBudget(table));
  const Journal waiting{saved, header.size(), {rows.front()}, last, saved, 1};

  ExpectBytesOf("Budget.dta", ReadFile(DataPath()));
  ExpectBytesOf("History.csv", ReadFile(folder_ / "History.csv"));
  ExpectBytesOf("History.journal", FormatJournal(waiting));
  ExpectBytesOf("Budget.csv", FormatBudgetCsv(table));
}

}  // namespace
