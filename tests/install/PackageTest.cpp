// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package that CPack makes of the build: the files it installs under /usr, its
// control fields with the libraries dpkg-shlibdeps found, and lintian's verdict.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "tests/install/InstallTextPaths.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;

namespace {

// Makes the Debian package once for the whole suite in a scratch folder, then lets each test
// question that one .deb with command-line tools and compare their text output. Everything goes
// through RunCommand, and the shared static members carry the finished package from the suite's
// set-up to the tests. The expected files come from a list written out here joined with the
// build's help-text names, and again from the Install help text, so a newly installed file has to
// be accounted for in both.
struct CommandResult {
  int status = -1;
  std::string output;
};

// The redirection is appended to the text, so in a pipeline or an && chain it applies to the last
// command only. Status stays -1 when the shell cannot be started or is ended by a signal, which no
// test can take for success.
CommandResult RunCommand(const std::string& command, bool withErrors = true) {
  CommandResult result;
  FILE* pipe = popen((command + (withErrors ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

class DebianPackage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Root = FreshFolder("package");
    // The search below looks in Root alone, so CPack is started from there; a failed cd skips
    // CPack and leaves a non-zero status.
    Made = RunCommand(std::string("cd ") + Quoted(Root) + " && " + Quoted(BRINDLOW_CPACK_COMMAND) +
                      " -G DEB --config " +
                      Quoted(fs::path(BRINDLOW_BUILD_DIR) / "CPackConfig.cmake"));
    // The search does not descend into subfolders. Package stays empty when no .deb is found,
    // which SetUp turns into a failure.
    for (const auto& entry : fs::directory_iterator(Root))
      if (entry.path().extension() == ".deb") Package = entry.path();
  }

  static void TearDownTestSuite() { fs::remove_all(Root); }

  // A fatal failure here keeps the test body from running, so no test questions a package that was
  // not made.
  void SetUp() override {
    ASSERT_EQ(Made.status, 0) << Made.output;
    ASSERT_FALSE(Package.empty()) << Made.output;
  }

  // Asked for a single field, dpkg-deb prints the bare value and a newline; dropping that newline
  // allows exact comparison.
  static std::string Field(const std::string& name) {
    std::string value = RunCommand("dpkg-deb -f " + Quoted(Package) + " " + name).output;
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  // Static because GoogleTest builds a new fixture object for each test.
  static inline fs::path Root;
  static inline fs::path Package;
  static inline CommandResult Made;
};

TEST_F(DebianPackage, IsNamedAfterTheVersionAndTheArchitecture) {
  // Asking dpkg keeps the test independent of the machine: amd64 gives brindlow_1.0_amd64.deb.
  std::string architecture = RunCommand("dpkg --print-architecture").output;
  architecture.pop_back();
  EXPECT_EQ(Package.filename(), "brindlow_1.0_" + architecture + ".deb");
  EXPECT_EQ(Field("Package"), "brindlow");
  EXPECT_EQ(Field("Version"), "1.0");
  EXPECT_EQ(Field("Architecture"), architecture);
}

// The libraries the program links, found by dpkg-shlibdeps, and what it only loads.
TEST_F(DebianPackage, DependsOnTheQtLibrariesAndWhatTheProgramLoads) {
  // With the added comma in front, the first dependency also follows ", " like the rest. The names
  // are matched as prefixes, so "libc6 (>= 2.34)" satisfies libc6.
  const std::string depends = ", " + Field("Depends") + ",";
  for (const char* package :
       {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6charts6", "libstdc++6", "libc6",
        "qt6-qpa-plugins", "libqt6svg6", "fonts-liberation"})
    EXPECT_NE(depends.find(std::string(", ") + package), std::string::npos) << package << depends;
  // The second start is answered over a plain socket.
  EXPECT_EQ(depends.find("libqt6network6"), std::string::npos) << depends;
}

// Every file with its mode: programs 0755, everything else 0644, all of them root's.
TEST_F(DebianPackage, InstallsTheseFilesUnderUsr) {
  std::set<std::string> expected = {
      "-rwxr-xr-x ./usr/bin/brindlow",
      "-rwxr-xr-x ./usr/libexec/brindlow/brindlow",
      "-rw-r--r-- ./usr/libexec/brindlow/brindlow-charts.so",
      "-rw-r--r-- ./usr/share/applications/brindlow.desktop",
      "-rw-r--r-- ./usr/share/metainfo/local.brindlow.brindlow.metainfo.xml",
      "-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/brindlow.svg",
      "-rw-r--r-- ./usr/share/man/man1/brindlow.1.gz",
      "-rw-r--r-- ./usr/share/doc/brindlow/copyright",
      "-rw-r--r-- ./usr/share/doc/brindlow/changelog.gz",
  };
  for (const char* size : {"16", "24", "32", "48", "64", "128", "256"})
    expected.insert(std::string("-rw-r--r-- ./usr/share/icons/hicolor/") + size + "x" + size +
                    "/apps/brindlow.png");
  std::istringstream texts(BRINDLOW_HELP_TEXTS);
  for (std::string text; std::getline(texts, text, ',');)
    expected.insert("-rw-r--r-- ./usr/share/brindlow-help/" + text);

  std::set<std::string> files;
  std::istringstream listing(RunCommand("dpkg-deb -c " + Quoted(Package)).output);
  for (std::string line; std::getline(listing, line);) {
    std::istringstream fields(line);
    std::string mode, owner, size, date, time, path;
    // The extraction order is the column order of the listing: mode, owner/group, size, date,
    // time, path.
    fields >> mode >> owner >> size >> date >> time >> path;
    EXPECT_EQ(owner, "root/root") << line;
    // Folders are checked for their mode but kept out of the set, which therefore compares only
    // the other entries.
    if (mode[0] == 'd')
      EXPECT_EQ(mode, "drwxr-xr-x") << line;
    else
      files.insert(mode + " " + path);
  }
  EXPECT_EQ(files, expected);
}

// The paths the Install help text lists for the package, against the files it holds.
TEST_F(DebianPackage, TheInstallTextNamesEveryFileItInstalls) {
  std::set<std::string> files;
  std::istringstream listing(RunCommand("dpkg-deb -c " + Quoted(Package)).output);
  for (std::string line; std::getline(listing, line);) {
    std::istringstream fields(line);
    std::string mode, owner, size, date, time, path;
    fields >> mode >> owner >> size >> date >> time >> path;
    // Dropping the leading dot turns ./usr/bin/brindlow into /usr/bin/brindlow, the absolute form
    // the help text has to use.
    if (mode[0] != 'd') files.insert(path.substr(1));
  }
  ExpectPathsCoverExactly(InstallTextPaths("The package installs:"), files);
}

// No maintainer script and no conffiles: removing or purging the package deletes exactly its
// files and runs nothing that could reach a user's data folder.
TEST_F(DebianPackage, HoldsNoMaintainerScriptsOrConfigurationFiles) {
  std::set<std::string> members;
  std::istringstream listing(
      RunCommand("dpkg-deb --ctrl-tarfile " + Quoted(Package) + " | tar -t").output);
  // tar also lists the archive's own top folder as "./", which is no member file.
  for (std::string line; std::getline(listing, line);)
    if (line != "./") members.insert(line);
  EXPECT_EQ(members, (std::set<std::string>{"./control", "./md5sums"}));
}

TEST_F(DebianPackage, PassesLintianWithoutAnErrorOrAWarning) {
  if (RunCommand("command -v lintian").status != 0)
    GTEST_SKIP() << "lintian is not installed (apt-get install lintian)";
  const CommandResult check = RunCommand("lintian --fail-on error,warning " + Quoted(Package));
  EXPECT_EQ(check.status, 0) << check.output;
  // Reading line by line makes a failure show the offending tag itself; lintian's milder remarks
  // pass.
  std::istringstream lines(check.output);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(line.rfind("E: ", 0) != 0 && line.rfind("W: ", 0) != 0) << line;
}

}  // namespace
