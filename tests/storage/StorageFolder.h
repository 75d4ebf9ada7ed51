// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh temporary folder per test, with what the storage tests look at in it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/EInOutError.h"
#include "tests/support/Files.h"
#include "tests/support/TableBuilder.h"

// A small budget that every storage test can save and read back.
inline const ledger::CategoryTable FoodAndRent =
    TableOf(2, 30.5f, {{"Food", 120, 50, 7.0f}, {"Rent", -15, 400, 30.5f}});

class StorageFolderTest : public testing::Test {
 protected:
  void SetUp() override { folder_ = FreshFolder("storage"); }

  void TearDown() override {
    std::error_code ignored;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(folder_, ignored);
  }

  std::filesystem::path DataPath() const { return folder_ / "Budget.dta"; }
  std::filesystem::path BadPath() const { return folder_ / "Budget.bad"; }
  std::filesystem::path BackupsPath() const { return folder_ / "Budget.backups"; }

  static mode_t ModeOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
  }

  // The names in a folder, sorted: shows any temporary file left behind.
  static std::vector<std::string> Entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> Entries() const { return Entries(folder_); }

  // The content of every regular file under the folder, sorted.
  std::vector<std::string> AllContents() const {
    std::vector<std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_))
      if (entry.is_regular_file()) contents.push_back(ReadFile(entry.path()));
    std::sort(contents.begin(), contents.end());
    return contents;
  }

  bool HoldsContent(const std::string& bytes) const {
    const std::vector<std::string> contents = AllContents();
    return std::find(contents.begin(), contents.end(), bytes) != contents.end();
  }

  // The EInOutError that action raises: its message, empty when it raises none.
  template <typename Action>
  static std::string MessageOf(Action action) {
    try {
      action();
    } catch (const storage::EInOutError& error) {
      return error.what();
    }
    return {};
  }

  // The code of the EInOutError that action raises; 0 when it raises none.
  template <typename Action>
  static int CodeOf(Action action) {
    try {
      action();
    } catch (const storage::EInOutError& error) {
      return error.Code();
    }
    return 0;
  }

  std::filesystem::path folder_;
};
