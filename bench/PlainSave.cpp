// SPDX-License-Identifier: GPL-3.0-or-later
// Plain POSIX calls in the order the save makes them, with none of its checks.
#include "bench/PlainSave.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/PlainFiles.h"
#include "storage/Backups.h"
#include "storage/BudgetFile.h"

using namespace storage;

namespace {

std::filesystem::path CopyName(const std::filesystem::path& folder, std::uint64_t number) {
  return folder / BackupsFolderName / ("Budget-" + std::to_string(number) + ".dta");
}

void WriteSynced(const std::filesystem::path& path, int flags, std::string_view bytes) {
  const int fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) FailSystemCall("open");
  WriteAll(fd, bytes);
  if (::fsync(fd) != 0) FailSystemCall("fsync");
  if (::close(fd) != 0) FailSystemCall("close");
}

}  // namespace

void SyncFolderPlainly(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) FailSystemCall("open folder");
  if (::fsync(fd) != 0) FailSystemCall("fsync folder");
  ::close(fd);
}

void SaveBytesPlainly(const std::filesystem::path& folder, std::string_view bytes,
                      std::uint64_t& copies) {
  const std::filesystem::path budget = folder / BudgetFileName;
  const std::filesystem::path temporary = folder / "Budget.dta.tmp";
  WriteSynced(temporary, O_CREAT | O_EXCL, bytes);
  ++copies;
  if (::link(budget.c_str(), CopyName(folder, copies).c_str()) != 0) FailSystemCall("link");
  SyncFolderPlainly(folder / BackupsFolderName);
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, budget.c_str(), RENAME_EXCHANGE) != 0)
    FailSystemCall("renameat2");
  // The old file now stands at the temporary name; its copy keeps it.
  if (::unlink(temporary.c_str()) != 0) FailSystemCall("unlink");
  SyncFolderPlainly(folder);
  if (copies > KeptPlainBackups &&
      ::unlink(CopyName(folder, copies - KeptPlainBackups).c_str()) != 0)
    FailSystemCall("unlink copy");
}

void WriteJournalPlainly(const std::filesystem::path& folder, std::string_view bytes) {
  const std::filesystem::path temporary = folder / "History.journal.tmp";
  WriteSynced(temporary, O_CREAT | O_TRUNC, bytes);
  if (::rename(temporary.c_str(), (folder / "History.journal").c_str()) != 0)
    FailSystemCall("rename");
  SyncFolderPlainly(folder);
}

void AppendPlainly(const std::filesystem::path& path, std::string_view bytes) {
  WriteSynced(path, O_APPEND | O_CREAT, bytes);
}
