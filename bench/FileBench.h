// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and loading a 100-category Budget.dta, and their floors: the same bytes written
// with the same durability steps by hand (temporary file, fsync, a link into the copies and
// its fsync, the swap, fsync of the folder, removal of the 21st copy), and the file read
// whole and each of its fields parsed.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "ledger/CategoryTable.h"
#include "storage/BudgetFile.h"

class FileBench {
 public:
  // Works in a new folder under parent, removed again at the end.
  explicit FileBench(const std::filesystem::path& parent);
  ~FileBench();
  FileBench(const FileBench&) = delete;
  FileBench& operator=(const FileBench&) = delete;

  void OursSave(benchmark::State& run);
  void FloorSave(benchmark::State& run);
  void OursLoad(benchmark::State& run);
  void FloorLoad(benchmark::State& run);

 private:
  std::filesystem::path root_;
  ledger::CategoryTable table_;
  std::string bytes_;
  storage::DataFolder ourFolder_;  // holds the lock of ourSaves_' folder
  storage::BudgetFile ourSaves_;
  std::filesystem::path floorSaves_;
  std::uint64_t floorCopies_ = 0;
  storage::BudgetFile loads_;
};
