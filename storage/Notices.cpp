// SPDX-License-Identifier: GPL-3.0-or-later
// The notices as lines of a small file, appended to and taken whole.
#include "storage/Notices.h"

#include <fcntl.h>

#include "storage/BudgetFile.h"
#include "storage/EInOutError.h"
#include "storage/FileSteps.h"
#include "storage/FolderFiles.h"
#include "storage/NewFiles.h"
#include "storage/WholeFile.h"

namespace storage {

namespace {

constexpr std::string_view LineEnd = "\r\n";
// Far more than the few sentences a start says.
constexpr std::size_t MaxNoticesBytes = 64 * 1024;

}  // namespace

void KeepNotice(FileSystem& fs, const std::filesystem::path& folder, std::string_view text) {
  const CreationMode like = CreationModeOf(fs, folder / BudgetFileName);
  try {
    Descriptor file =
        OpenFolderFile(fs, folder / NoticesFileName, O_WRONLY | O_APPEND, &like, nullptr);
    WriteAll(fs, file.Get(), std::string(text) + std::string(LineEnd), NoticesFileName);
    fs.Fsync(file.Get());
  } catch (const EInOutError&) {
  }
}

std::vector<std::string> TakeNotices(FileSystem& fs, const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / NoticesFileName;
  std::optional<std::string> bytes;
  std::optional<struct stat> found;
  try {
    bytes = ReadWholeFileUpTo(path, MaxNoticesBytes, fs, &found);
  } catch (const EInOutError& error) {
    if (error.Code() == IoCode::FileNotFound) return {};
  }
  std::vector<std::string> notices;
  if (bytes && found && WrittenOnlyByBudgetUsers(*found, StatusOf(fs, folder / BudgetFileName))) {
    std::string_view rest = *bytes;
    for (std::size_t end; (end = rest.find(LineEnd)) != std::string_view::npos;
         rest.remove_prefix(end + LineEnd.size()))
      if (end > 0) notices.emplace_back(rest.substr(0, end));
  }
  fs.Unlink(path);
  return notices;
}

}  // namespace storage
