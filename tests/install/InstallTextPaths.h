// SPDX-License-Identifier: GPL-3.0-or-later
// The paths that the Install help text lists as installed, and whether such a list covers an
// installed file exactly: each file under one named folder or named itself, and each name
// standing for at least one file.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/Files.h"

// The first word of each line indented by two blanks, after the line `lead` and its blank
// line, up to the next blank line; continuation lines (indented further) are left out.
inline std::vector<std::string> InstallTextPaths(std::string_view lead) {
  const std::string text = ReadFile(std::string(BRINDLOW_SOURCE_DIR) + "/help/Install.txt");
  const std::string opening = std::string(lead) + "\n\n";
  const std::size_t start = text.find(opening);
  if (start == std::string::npos) return {};
  const std::size_t from = start + opening.size();
  std::istringstream lines(text.substr(from, text.find("\n\n", from) - from));
  std::vector<std::string> paths;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ')
      paths.push_back(line.substr(2, line.find(' ', 2) - 2));
  return paths;
}

inline bool NamedPathCovers(const std::string& named, const std::string& file) {
  return named.back() == '/' ? file.rfind(named, 0) == 0 : file == named;
}

inline void ExpectPathsCoverExactly(const std::vector<std::string>& named,
                                    const std::set<std::string>& files) {
  ASSERT_FALSE(named.empty()) << "the Install text lists no paths";
  for (const std::string& file : files) {
    bool covered = false;
    for (const std::string& path : named) covered = covered || NamedPathCovers(path, file);
    EXPECT_TRUE(covered) << file << " is installed but the Install text does not name it";
  }
  for (const std::string& path : named) {
    bool used = false;
    for (const std::string& file : files) used = used || NamedPathCovers(path, file);
    EXPECT_TRUE(used) << path << " is named in the Install text but nothing is installed there";
  }
}
