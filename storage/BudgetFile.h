// SPDX-License-Identifier: GPL-3.0-or-later
// Budget.dta on disk: the all-or-nothing read, the crash-safe save, and the start-up
// load with its placeholder rows.
#pragma once

#include <filesystem>

#include "ledger/CategoryTable.h"
#include "storage/FileSystem.h"

namespace storage {

inline constexpr const char* BudgetFileName = "Budget.dta";
inline constexpr const char* UnreadableFileName = "Budget.bad";

class BudgetFile {
 public:
  // The budget file of a folder; the program uses its working directory.
  explicit BudgetFile(std::filesystem::path folder = ".",
                      const FileSystem& fs = FileSystem::Posix());

  // Replaces table with the file's content, or throws EInOutError leaving table as it was.
  // A file that exists but cannot be read is remembered, so that the next save keeps it.
  void ReadBudgetFile(ledger::CategoryTable& table);

  // Writes table in place of the file without ever leaving it half-written: a temporary
  // file in the same folder, fsync, rename, fsync of the folder. When the last read of an
  // existing file failed, that file is first kept as Budget.bad. Throws EInOutError with the
  // old file untouched.
  void WriteBudgetFile(const ledger::CategoryTable& table);

  // ReadBudgetFile, with the three placeholder rows in place of a file that cannot be read.
  void LoadBudgetAtStart(ledger::CategoryTable& table);

  // Whether the next save keeps the present Budget.dta as Budget.bad first.
  bool KeepsUnreadableFile() const { return keepUnreadable_; }

  std::filesystem::path Path() const { return folder_ / BudgetFileName; }

 private:
  std::filesystem::path folder_;
  const FileSystem& fs_;
  bool keepUnreadable_ = false;
};

// The rows installed when the budget file cannot be read.
void InstallPlaceholderRows(ledger::CategoryTable& table);

}  // namespace storage
