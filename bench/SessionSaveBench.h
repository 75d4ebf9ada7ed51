// SPDX-License-Identifier: GPL-3.0-or-later
// The save of "Exit with Save" at the end of a session of "All Categories" deposits on 100
// categories, with the session's history rows, against a floor that writes the same journal,
// budget and rows with the same fsyncs by bare system calls.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ledger/HistoryRow.h"
#include "ui/BudgetState.h"

class SessionSaveBench {
 public:
  // Works in a new folder under parent, removed again at the end; the session holds the rows
  // of so many deposits.
  SessionSaveBench(const std::filesystem::path& parent, int deposits);
  ~SessionSaveBench();
  SessionSaveBench(const SessionSaveBench&) = delete;
  SessionSaveBench& operator=(const SessionSaveBench&) = delete;

  void Ours(benchmark::State& run);
  void Floor(benchmark::State& run);

 private:
  std::filesystem::path root_;
  std::vector<ledger::HistoryRow> session_;
  std::string budgetBytes_;
  std::string journalBytes_;
  std::string rowsBytes_;
  ui::BudgetState ours_;
  std::filesystem::path floor_;
  std::uint64_t floorCopies_ = 0;
};
