// SPDX-License-Identifier: GPL-3.0-or-later
// Save and load each work on their own folder of the same filesystem, so that one side's
// files never stand in the other's way.
#include "bench/FileBench.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string_view>
#include <vector>

#include "bench/PlainFiles.h"
#include "bench/SampleBudget.h"
#include "storage/BudgetFormat.h"

using namespace ledger;
using namespace storage;

namespace {

std::filesystem::path SubFolder(const std::filesystem::path& root, const char* name) {
  std::filesystem::create_directory(root / name);
  return root / name;
}

void SaveBytesPlainly(const std::filesystem::path& folder, std::string_view bytes) {
  const std::filesystem::path temporary = folder / "Budget.dta.tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) FailSystemCall("open");
  WriteAll(fd, bytes);
  if (::fsync(fd) != 0) FailSystemCall("fsync");
  if (::close(fd) != 0) FailSystemCall("close");
  if (::rename(temporary.c_str(), (folder / BudgetFileName).c_str()) != 0) FailSystemCall("rename");
  // The rename itself is durable only once the folder is synced.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) FailSystemCall("open folder");
  if (::fsync(folderFd) != 0) FailSystemCall("fsync folder");
  ::close(folderFd);
}

std::vector<std::string> ReadLinesPlainly(const std::filesystem::path& path) {
  const std::string bytes = ReadPlainly(path);
  std::vector<std::string> lines;
  std::string_view rest = bytes;
  for (std::size_t end; (end = rest.find("\r\n")) != std::string_view::npos;
       rest.remove_prefix(end + 2))
    lines.emplace_back(rest.substr(0, end));
  return lines;
}

}  // namespace

FileBench::FileBench(const std::filesystem::path& parent)
    : root_(NewFolder(parent, "bench-files")),
      table_(SampleBudget()),
      bytes_(FormatBudget(table_)),
      ourSaves_(SubFolder(root_, "save-ours")),
      floorSaves_(SubFolder(root_, "save-floor")),
      loads_(SubFolder(root_, "load")) {
  loads_.WriteBudgetFile(table_);
  // As the program does, once per run.
  if (!ourSaves_.LockFolder()) throw std::runtime_error("the bench folder is locked");
}

FileBench::~FileBench() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void FileBench::OursSave(benchmark::State& run) {
  for (auto _ : run) ourSaves_.WriteBudgetFile(table_);
}

void FileBench::FloorSave(benchmark::State& run) {
  for (auto _ : run) SaveBytesPlainly(floorSaves_, bytes_);
}

void FileBench::OursLoad(benchmark::State& run) {
  CategoryTable table;
  for (auto _ : run) {
    loads_.ReadBudgetFile(table);
    benchmark::DoNotOptimize(table);
  }
  if (FormatBudget(table) != bytes_)
    run.SkipWithError("the loaded budget differs from the saved one");
}

void FileBench::FloorLoad(benchmark::State& run) {
  const std::filesystem::path path = loads_.Path();
  std::size_t lineCount = 0;
  for (auto _ : run) {
    const std::vector<std::string> lines = ReadLinesPlainly(path);
    lineCount = lines.size();
    benchmark::DoNotOptimize(lines.data());
  }
  if (lineCount != 2 + 4 * MaxCategories)
    run.SkipWithError("the file did not split into its lines");
}
