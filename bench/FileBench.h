// Saving and loading a 100-category Budget.dta, and their floors: the same bytes written
// with one fsync and a rename, and the file read whole and split into its lines.
#pragma once

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

#include "BudgetFile.h"
#include "CategoryTable.h"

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
  CategoryTable table_;
  std::string bytes_;
  BudgetFile ourSaves_;
  std::filesystem::path floorSaves_;
  BudgetFile loads_;
};
