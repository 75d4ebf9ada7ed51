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

std::string NoticeLine(std::string_view text) { return std::string(text) + std::string(LineEnd); }

std::vector<std::string> ParseNotices(std::string_view bytes) {
  std::vector<std::string> notices;
  for (std::size_t end; (end = bytes.find(LineEnd)) != std::string_view::npos;
       bytes.remove_prefix(end + LineEnd.size()))
    if (end > 0) notices.emplace_back(bytes.substr(0, end));
  return notices;
}

void KeepNotice(FileSystem& fs, const std::filesystem::path& folder, std::string_view text) {
  const CreationMode like = CreationModeOf(fs, folder / BudgetFileName);
  try {
    Descriptor file =
        OpenFolderFile(fs, folder / NoticesFileName, O_WRONLY | O_APPEND, &like, nullptr);
    WriteAll(fs, file.Get(), NoticeLine(text), NoticesFileName);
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
  if (bytes && found && WrittenOnlyByBudgetUsers(*found, StatusOf(fs, folder / BudgetFileName)))
    notices = ParseNotices(*bytes);
  fs.Unlink(path);
  return notices;
}

}  // namespace storage
