// SPDX-License-Identifier: GPL-3.0-or-later
// Putting a side file in place through a temporary file and a rename, and reading one back.
#include "storage/SideFiles.h"

#include <fcntl.h>

#include <cerrno>

#include "storage/BudgetFile.h"
#include "storage/Descriptor.h"
#include "storage/EInOutError.h"
#include "storage/FileSteps.h"
#include "storage/FolderFiles.h"
#include "storage/NewFiles.h"
#include "storage/WholeFile.h"

namespace storage {

namespace {

constexpr std::string_view TemporaryEnding = ".tmp";

}  // namespace

std::optional<SideFile> SideFileNamed(std::string_view name) {
  for (const SideFile& file : SideFiles)
    if (file.name == name) return file;
  return std::nullopt;
}

bool IsSideFileTemporary(std::string_view name) {
  if (!name.ends_with(TemporaryEnding)) return false;
  name.remove_suffix(TemporaryEnding.size());
  return SideFileNamed(name).has_value();
}

void PutSideFile(FileSystem& fs, const std::filesystem::path& folder, std::string_view name,
                 std::string_view bytes) {
  const std::filesystem::path path = folder / std::string(name);
  const std::filesystem::path temporary = folder / (std::string(name) + ".tmp");
  // The folder's lock keeps every other save out; a leftover of a killed one goes first, so
  // that the new file takes the budget's mode.
  fs.Unlink(temporary);
  Descriptor file = OpenCreating(fs, temporary, O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                                 CreationModeOf(fs, folder / BudgetFileName));
  if (!file.IsOpen()) FailWithErrno(errno, path);
  try {
    WriteAll(fs, file.Get(), bytes, path);
    if (fs.Fsync(file.Get()) != 0 || file.Close() != 0) FailWithErrno(errno, path);
    if (fs.Rename(temporary, path) != 0) FailWithErrno(errno, path);
  } catch (...) {
    file.Close();
    fs.Unlink(temporary);
    throw;
  }
}

std::optional<std::string> ReadSideFile(FileSystem& fs, const std::filesystem::path& folder,
                                        std::string_view name) {
  const std::optional<SideFile> side = SideFileNamed(name);
  const std::filesystem::path path = folder / std::string(name);
  std::optional<std::string> bytes;
  std::optional<struct stat> found;
  try {
    bytes = ReadWholeFileUpTo(path, side ? side->maxBytes : 0, fs, &found);
  } catch (const EInOutError& error) {
    if (error.Code() == IoCode::FileNotFound) return std::nullopt;
    const std::string named = std::string(name) + ": ";
    const std::string message = error.what();
    if (message.starts_with(named)) throw;
    throw EInOutError(error.Code(), named + message);
  }
  if (!bytes) FailWithErrno(EFBIG, path);
  // Like a journal, what decides which lines were imported is taken only from the budget's
  // own users.
  if (!WrittenOnlyByBudgetUsers(*found, StatusOf(fs, folder / BudgetFileName)))
    throw EInOutError(
        IoCode::AccessDenied,
        std::string(name) + ": Could have been written by another user; it was not read");
  return bytes;
}

}  // namespace storage
