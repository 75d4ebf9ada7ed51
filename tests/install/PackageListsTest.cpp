// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian packages that the Install help text and the README name for building and running
// Brindlow: exactly those that scripts/install-deps installs for that purpose.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/Files.h"

namespace {

const std::string SourceDir = BRINDLOW_SOURCE_DIR;

// The words of a shell variable's value, one package per line: name="\n a\n b\n".
std::set<std::string> ScriptList(const std::string& script, const std::string& variable) {
  const std::size_t start = script.find(variable + "=\"");
  if (start == std::string::npos) return {};
  const std::size_t open = start + variable.size() + 2;
  std::istringstream words(script.substr(open, script.find('"', open) - open));
  std::set<std::string> names;
  for (std::string word; words >> word;) names.insert(word);
  return names;
}

std::set<std::string> RunPackages() {
  return ScriptList(ReadFile(SourceDir + "/scripts/install-deps"), "run_packages");
}

TEST(PackageLists, TheScriptNamesTheBuildAndRunPackages) {
  const std::set<std::string> run = RunPackages();
  // A few that a build cannot do without, so that a misread script fails here.
  for (const char* needed : {"cmake", "g++", "qt6-base-dev", "qt6-qpa-plugins"})
    EXPECT_EQ(run.count(needed), 1u) << needed;
}

// The indented lines after the sentence that names the script, up to the next blank line.
TEST(PackageLists, TheInstallTextNamesThoseOfTheScript) {
  const std::string text = ReadFile(SourceDir + "/help/Install.txt");
  const std::string lead = "scripts/install-deps run installs:\n\n";
  const std::size_t start = text.find(lead);
  ASSERT_NE(start, std::string::npos);
  const std::size_t from = start + lead.size();
  std::istringstream words(text.substr(from, text.find("\n\n", from) - from));
  std::set<std::string> named;
  for (std::string word; words >> word;) named.insert(word);
  EXPECT_EQ(named, RunPackages());
}

// The README's sentence lists each package in backticks.
TEST(PackageLists, TheReadmeNamesThoseOfTheScript) {
  const std::string readme = ReadFile(SourceDir + "/README.md");
  const std::string lead =
      "Building and running need the Debian packages of `scripts/install-deps run`:";
  const std::size_t start = readme.find(lead);
  ASSERT_NE(start, std::string::npos);
  const std::size_t from = start + lead.size();
  const std::string sentence = readme.substr(from, readme.find(".\n", from) - from);
  std::set<std::string> named;
  const std::regex quoted("`([^`]+)`");
  for (std::sregex_iterator it(sentence.begin(), sentence.end(), quoted), end; it != end; ++it)
    named.insert((*it)[1]);
  EXPECT_EQ(named, RunPackages());
}

}  // namespace
