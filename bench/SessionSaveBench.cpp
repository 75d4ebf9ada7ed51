// SPDX-License-Identifier: GPL-3.0-or-later
// Before each save both sides start from the same files: History.csv cut back to its header,
// so that a run of many saves neither fills the disk nor appends to a longer file than the
// first save did; the session's rows are put back into ours with the clock stopped.
#include "bench/SessionSaveBench.h"

#include <unistd.h>

#include <stdexcept>
#include <system_error>

#include "bench/NoRecovery.h"
#include "bench/PlainFiles.h"
#include "bench/PlainSave.h"
#include "bench/SampleBudget.h"
#include "ledger/BalanceChanges.h"
#include "ledger/BudgetArithmetic.h"
#include "storage/BudgetFormat.h"
#include "storage/HistoryFile.h"
#include "storage/HistoryJournal.h"
#include "ui/SessionHistory.h"

using namespace ledger;
using namespace storage;

namespace {

constexpr Amount Deposit = 400;
// Balances go back to where they started before they could leave the 16-bit range.
constexpr int DepositsBetweenResets = 64;

// The rows that so many "All Categories" deposits leave, as the work window records them.
std::vector<HistoryRow> DepositRows(int deposits) {
  CategoryTable table = SampleBudget();
  const auto startBalances = table.CatBalance;
  std::vector<HistoryRow> rows;
  for (int i = 0; i < deposits; ++i) {
    if (i % DepositsBetweenResets == 0) table.CatBalance = startBalances;
    const CategoryTable before = table;
    if (DistributeDeposit(table, Deposit) != DistributeResult::Distributed)
      throw std::runtime_error("the sample deposit was refused");
    const std::vector<HistoryRow> changes =
        CommandChanges(before, table, HistoryAction::Deposit, Deposit, "2026-03-02T08:15:00");
    rows.insert(rows.end(), changes.begin(), changes.end());
  }
  return rows;
}

void CutToHeader(const std::filesystem::path& history) {
  if (::truncate(history.c_str(), static_cast<off_t>(HistoryHeader.size() + 2)) != 0)
    FailSystemCall("truncate");
}

// The journal the save writes before the budget: the session's rows for a History.csv that
// holds its header.
std::string JournalOfSession(std::string_view budget, const std::vector<HistoryRow>& rows) {
  Journal journal;
  journal.Budget = MarkOf(budget);
  journal.HistorySize = HistoryHeader.size() + 2;
  journal.Pending = rows;
  return FormatJournal(journal);
}

std::filesystem::path Made(const std::filesystem::path& folder) {
  std::filesystem::create_directory(folder);
  return folder;
}

}  // namespace

SessionSaveBench::SessionSaveBench(const std::filesystem::path& parent, int deposits)
    : root_(NewFolder(parent, "bench-session-save")),
      session_(DepositRows(deposits)),
      budgetBytes_(FormatBudget(SampleBudget())),
      journalBytes_(JournalOfSession(budgetBytes_, session_)),
      rowsBytes_(FormatHistoryRows(session_)),
      ours_(WithoutRecovery(Made(root_ / "ours"))),
      floor_(Made(root_ / "floor")) {
  ours_.Table = SampleBudget();
  ours_.File.WriteBudgetFile(ours_.Table);
  HistoryFile(ours_.Folder.path).Append(session_);
  // As the program does, once per run.
  if (!LockFolder(ours_.Folder, ours_.File)) throw std::runtime_error("the bench folder is locked");
  std::filesystem::create_directory(floor_ / "Budget.backups");
  WriteFilePlainly(floor_ / "Budget.dta", budgetBytes_);
  WriteFilePlainly(floor_ / HistoryFileName, std::string(HistoryHeader) + "\r\n");
}

SessionSaveBench::~SessionSaveBench() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void SessionSaveBench::Ours(benchmark::State& run) {
  const std::filesystem::path history = ours_.Folder.path / HistoryFileName;
  for (auto _ : run) {
    run.PauseTiming();
    CutToHeader(history);
    ours_.PendingHistory = session_;
    run.ResumeTiming();
    ui::SaveWithHistory(ours_);
  }
  if (ReadPlainly(history) != std::string(HistoryHeader) + "\r\n" + rowsBytes_)
    run.SkipWithError("History.csv does not hold the session's rows once");
}

void SessionSaveBench::Floor(benchmark::State& run) {
  const std::filesystem::path history = floor_ / HistoryFileName;
  const std::filesystem::path journal = floor_ / "History.journal";
  for (auto _ : run) {
    run.PauseTiming();
    CutToHeader(history);
    run.ResumeTiming();
    WriteJournalPlainly(floor_, journalBytes_);
    SaveBytesPlainly(floor_, budgetBytes_, floorCopies_);
    AppendPlainly(history, rowsBytes_);
    if (::unlink(journal.c_str()) != 0) FailSystemCall("unlink");
    SyncFolderPlainly(floor_);
  }
}
