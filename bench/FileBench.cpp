// SPDX-License-Identifier: GPL-3.0-or-later
// Save and load each work on their own folder of the same filesystem, so that one side's
// files never stand in the other's way.
#include "bench/FileBench.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "bench/PlainFiles.h"
#include "bench/PlainSave.h"
#include "bench/SampleBudget.h"
#include "storage/BudgetFormat.h"

using namespace ledger;
using namespace storage;

namespace {

std::filesystem::path SubFolder(const std::filesystem::path& root, const char* name) {
  std::filesystem::create_directory(root / name);
  return root / name;
}

template <typename Number>
Number ParseNumber(std::string_view field) {
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  Number value{};
  if (std::from_chars(field.data(), field.data() + field.size(), value).ec != std::errc())
    throw std::runtime_error("the floor read a bad number");
  return value;
}

// The file read whole and split at its line ends, each field parsed into the table: the
// count and the totals period, then name, balance, budget and period of each category. The
// stat stands for the load's, which notes the file it read.
void LoadPlainly(const std::filesystem::path& path, CategoryTable& table) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) FailSystemCall("stat");
  const std::string bytes = ReadPlainly(path);
  std::string_view rest = bytes;
  const auto nextLine = [&rest] {
    const std::size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) throw std::runtime_error("the floor found no line end");
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 2);
    return line;
  };
  table.CatCount = ParseNumber<std::int16_t>(nextLine());
  table.TotalsPeriod = ParseNumber<float>(nextLine());
  for (std::size_t i = 1; i <= static_cast<std::size_t>(table.CatCount); ++i) {
    table.CatName[i] = std::string(nextLine());
    table.CatBalance[i] = ParseNumber<std::int16_t>(nextLine());
    table.CatBudget[i] = ParseNumber<std::int16_t>(nextLine());
    table.CatPeriod[i] = ParseNumber<float>(nextLine());
  }
}

}  // namespace

FileBench::FileBench(const std::filesystem::path& parent)
    : root_(NewFolder(parent, "bench-files")),
      table_(SampleBudget()),
      bytes_(FormatBudget(table_)),
      ourFolder_{SubFolder(root_, "save-ours")},
      ourSaves_(ourFolder_.path),
      floorSaves_(SubFolder(root_, "save-floor")),
      loads_(SubFolder(root_, "load")) {
  loads_.WriteBudgetFile(table_);
  // Both sides replace a budget from their first save on.
  ourSaves_.WriteBudgetFile(table_);
  std::filesystem::create_directory(floorSaves_ / BackupsFolderName);
  WriteFilePlainly(floorSaves_ / BudgetFileName, bytes_);
  // As the program does, once per run.
  if (!LockFolder(ourFolder_, ourSaves_)) throw std::runtime_error("the bench folder is locked");
}

FileBench::~FileBench() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void FileBench::OursSave(benchmark::State& run) {
  for (auto _ : run) ourSaves_.WriteBudgetFile(table_);
}

void FileBench::FloorSave(benchmark::State& run) {
  for (auto _ : run) SaveBytesPlainly(floorSaves_, bytes_, floorCopies_);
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
  CategoryTable table;
  for (auto _ : run) {
    LoadPlainly(path, table);
    benchmark::DoNotOptimize(table);
  }
  if (FormatBudget(table) != bytes_) run.SkipWithError("the floor read another budget");
}
