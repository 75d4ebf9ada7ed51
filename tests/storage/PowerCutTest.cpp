// SPDX-License-Identifier: GPL-3.0-or-later
// A power cut at any moment of the save, of the rows' append to History.csv and of the
// recovery file's writes, in every state the file system may leave between two fsyncs: no
// saved version is lost, every saved change keeps its history rows once, and every change the
// recovery file had synced comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "storage/BudgetFile.h"
#include "storage/BudgetFormat.h"
#include "storage/HistoryFile.h"
#include "storage/HistoryJournal.h"
#include "storage/RecoveryFile.h"
#include "tests/storage/FaultyFileSystem.h"
#include "tests/storage/PowerCutFileSystem.h"
#include "tests/storage/StorageFolder.h"
#include "tests/support/HistoryRows.h"

using namespace ledger;
using namespace storage;

namespace fs = std::filesystem;

namespace {

HistoryRow Row(std::string name, std::int32_t change, Amount balance) {
  return {"2027-01-04T14:32:00", HistoryAction::Deposit, std::move(name), change, balance, 40};
}

const CategoryTable Old = TableOf(2, 7.0f, {{"Food", 20, 50, 7.0f}, {"Rent", 20, 400, 30.5f}});
const CategoryTable New = TableOf(2, 7.0f, {{"Food", 40, 50, 7.0f}, {"Rent", 40, 400, 30.5f}});
const std::vector<HistoryRow> Earlier = {Row("Food", 20, 20), Row("Rent", 20, 20)};
const std::vector<HistoryRow> Session = {Row("Food", 20, 40), Row("Rent", 20, 40)};

std::vector<HistoryRow> Joined(std::vector<HistoryRow> rows, const std::vector<HistoryRow>& more) {
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

class PowerCutTest : public StorageFolderTest {
 protected:
  void SetUp() override {
    StorageFolderTest::SetUp();
    scratch_ = FreshFolder("power-cut");
  }
  void TearDown() override {
    fs::remove_all(scratch_);
    StorageFolderTest::TearDown();
  }

  // A budget saved before, with the rows of its save in History.csv.
  void SavedBefore() {
    WriteFile(DataPath(), FormatBudget(Old));
    WriteFile(folder_ / "History.csv",
              std::string(HistoryHeader) + "\r\n" + FormatHistoryRows(Earlier));
  }

  // The next start in a state: Budget.dta read and the journal settled; then what it holds.
  struct Started {
    std::string budget;
    std::vector<HistoryRow> rows;
    std::vector<std::string> copies;  // the contents of Budget.backups
  };
  static Started StartIn(const fs::path& state) {
    BudgetFile file(state);
    CategoryTable table;
    file.LoadBudgetAtStart(table);
    Started started{
        ReadFile(state / "Budget.dta"), ParseHistory(ReadFile(state / "History.csv")), {}};
    if (fs::exists(state / "Budget.backups"))
      for (const auto& entry : fs::directory_iterator(state / "Budget.backups"))
        started.copies.push_back(ReadFile(entry.path()));
    return started;
  }

  fs::path scratch_;
};

// The save of New over Old with the session's rows, cut after each of its calls.
TEST_F(PowerCutTest, TheSaveLosesNoVersionAndNoRowOfASavedChange) {
  SavedBefore();
  PowerCutFileSystem disk(folder_);
  BudgetFile file(folder_, disk);
  CategoryTable read;
  file.ReadBudgetFile(read);
  HistoryJournal journal(folder_, disk);
  ASSERT_EQ(SaveBudgetWithHistory(file, journal, New, Session), std::nullopt);
  const std::size_t saved = disk.Calls();

  int states = 0;
  for (std::size_t cut = 0; cut <= saved; ++cut)
    disk.ForEachStateAfter(
        cut,
        [&](const fs::path& state) {
          ++states;
          SCOPED_TRACE("cut after call " + std::to_string(cut));
          const Started started = StartIn(state);
          const bool landed = started.budget == FormatBudget(New);
          ASSERT_TRUE(landed || started.budget == FormatBudget(Old)) << started.budget;
          if (cut == saved) {
            EXPECT_TRUE(landed) << "the save had returned";
          }
          if (landed) {
            EXPECT_NE(std::find(started.copies.begin(), started.copies.end(), FormatBudget(Old)),
                      started.copies.end())
                << "the version replaced is kept";
          }
          EXPECT_EQ(started.rows, landed ? Joined(Earlier, Session) : Earlier);
          // A second start changes nothing more.
          EXPECT_EQ(StartIn(state).rows, started.rows);
        },
        scratch_);
  EXPECT_GT(states, static_cast<int>(saved));
}

// Rows of a landed save that waited in the journal, added at the next start: cut after each
// call of that start.
TEST_F(PowerCutTest, TheAppendOfWaitingRowsAddsThemOnceWhereverItIsCut) {
  SavedBefore();
  {
    FaultyFileSystem faulty;
    faulty.FailOpenOf(folder_ / "History.csv", EACCES);
    BudgetFile file(folder_, faulty);
    CategoryTable read;
    file.ReadBudgetFile(read);
    HistoryJournal journal(folder_, faulty);
    ASSERT_NE(SaveBudgetWithHistory(file, journal, New, Session), std::nullopt);
  }
  ASSERT_TRUE(fs::exists(folder_ / "History.journal"));
  PowerCutFileSystem disk(folder_);
  BudgetFile file(folder_, disk);
  CategoryTable table;
  file.LoadBudgetAtStart(table);
  const std::size_t settled = disk.Calls();
  ASSERT_GT(settled, 0u);

  for (std::size_t cut = 0; cut <= settled; ++cut)
    disk.ForEachStateAfter(
        cut,
        [&](const fs::path& state) {
          SCOPED_TRACE("cut after call " + std::to_string(cut));
          const Started started = StartIn(state);
          EXPECT_EQ(started.budget, FormatBudget(New));
          EXPECT_EQ(started.rows, Joined(Earlier, Session));
        },
        scratch_);
}

// Four changes appended to the recovery file, cut after each call: every change whose append
// had returned comes back, with the table and rows it left, and at most the one in progress
// beside them.
TEST_F(PowerCutTest, TheRecoveryFileKeepsEveryChangeItHadSynced) {
  WriteFile(DataPath(), FormatBudget(Old));
  const std::vector<CategoryTable> tables = {
      New, TableOf(1, 7.0f, {{"Rent", 40, 400, 30.5f}}),
      TableOf(2, 7.0f, {{"Car", 0, 1, 7.0f}, {"Rent", 40, 400, 30.5f}}), Old};
  std::vector<std::vector<HistoryRow>> rowsAfter;
  PowerCutFileSystem disk(folder_);
  RecoveryFile file(folder_, disk);
  std::vector<std::size_t> returned;
  std::vector<HistoryRow> rows;
  for (std::size_t k = 0; k < tables.size(); ++k) {
    SessionChange change;
    change.time = 1000 + static_cast<std::int64_t>(k);
    change.table = tables[k];
    change.rowsAdded = {Row("Change " + std::to_string(k), 1, 1)};
    file.Append(MarkOf(FormatBudget(Old)), change);
    rows.push_back(change.rowsAdded[0]);
    rowsAfter.push_back(rows);
    returned.push_back(disk.Calls());
  }

  for (std::size_t cut = 0; cut <= disk.Calls(); ++cut) {
    const auto synced = static_cast<std::uint64_t>(
        std::count_if(returned.begin(), returned.end(), [&](std::size_t at) { return at <= cut; }));
    disk.ForEachStateAfter(
        cut,
        [&](const fs::path& state) {
          SCOPED_TRACE("cut after call " + std::to_string(cut));
          const auto session =
              ReadRecovery(PosixFileSystem(), state / "Budget.recovery", state / "Budget.dta");
          const std::uint64_t records = session ? session->records : 0;
          EXPECT_GE(records, synced);
          EXPECT_LE(records, synced + 1);
          if (records > 0) {
            EXPECT_EQ(session->table, tables[records - 1]);
            EXPECT_EQ(session->rows, rowsAfter[records - 1]);
            EXPECT_EQ(session->budget, MarkOf(FormatBudget(Old)));
          }
        },
        scratch_);
  }
}

// A session a crash left, taken over at the next start and then appended to, cut after each
// call: the file at its name always holds every change of the session, the old file's or the
// new one's, and the change appended once its append had returned.
TEST_F(PowerCutTest, TakingOverASessionLosesNoChangeOfIt) {
  WriteFile(DataPath(), FormatBudget(Old));
  const BudgetMark budget = MarkOf(FormatBudget(Old));
  const std::vector<CategoryTable> tables = {New, TableOf(1, 7.0f, {{"Rent", 40, 400, 30.5f}}),
                                             Old};
  const auto change = [&](std::size_t k) {
    SessionChange made;
    made.time = 1000 + static_cast<std::int64_t>(k);
    made.inEffect = k + 1;
    made.table = tables[k];
    made.rowsAdded = {Row("Change " + std::to_string(k), 1, 1)};
    return made;
  };
  {
    RecoveryFile left(folder_);
    left.Append(budget, change(0));
    left.Append(budget, change(1));
  }
  const auto session = RecoveryFile(folder_).Read();
  ASSERT_TRUE(session);
  PowerCutFileSystem disk(folder_);
  RecoveryFile file(folder_, disk);
  file.TakeOver(*session);
  file.Append(budget, change(2));
  const std::size_t appended = disk.Calls();

  for (std::size_t cut = 0; cut <= disk.Calls(); ++cut)
    disk.ForEachStateAfter(
        cut,
        [&](const fs::path& state) {
          SCOPED_TRACE("cut after call " + std::to_string(cut));
          const auto read =
              ReadRecovery(PosixFileSystem(), state / "Budget.recovery", state / "Budget.dta");
          ASSERT_TRUE(read);
          EXPECT_GE(read->changes, cut == appended ? 3u : 2u);
          EXPECT_LE(read->changes, 3u);
          EXPECT_EQ(read->table, tables[read->changes - 1]);
          EXPECT_EQ(read->rows.size(), read->changes);
        },
        scratch_);
}

}  // namespace
