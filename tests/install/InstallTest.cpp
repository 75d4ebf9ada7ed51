// SPDX-License-Identifier: GPL-3.0-or-later
// Installs the build into a temporary prefix, then checks the installed layout, where the
// program finds its texts and its chart module, the launcher's start in the data folder, the
// menu entry and the build tree's launcher.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ShippedHelp.h"
#include "tests/install/InstallTextPaths.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;

namespace {

// The texts of the help-topic table, as the build read them from it.
const std::vector<std::string> HelpTexts = [] {
  std::vector<std::string> names;
  std::istringstream list(BRINDLOW_HELP_TEXTS);
  for (std::string name; std::getline(list, name, ',');) names.push_back(name);
  return names;
}();

// The help pane refuses anything longer.
constexpr std::uintmax_t PaneLimitBytes = 32758;

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct CommandResult {
  int status = -1;
  std::string output;  // stdout and stderr together
};

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Starts program with module loaded ahead of it and every symbol bound at once: the dynamic
// linker refuses to start it when the module needs a symbol the program does not export.
// (Under the address sanitizer, whose runtime must otherwise be loaded first.)
CommandResult StartWithModule(const fs::path& program, const fs::path& module) {
  return RunCommand("ASAN_OPTIONS=verify_asan_link_order=0 LD_BIND_NOW=1 LD_PRELOAD=" +
                    ShellQuoted(module) + " " + ShellQuoted(program) + " --version");
}

std::set<std::string> FileNamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

bool IsExecutableFile(const fs::path& path) {
  return fs::is_regular_file(path) && access(path.c_str(), X_OK) == 0;
}

class InstalledTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Root = FreshFolder("install");
    Prefix = Root / "prefix";
    Install = RunCommand(ShellQuoted(BRINDLOW_CMAKE_COMMAND) + " --install " +
                         ShellQuoted(BRINDLOW_BUILD_DIR) + " --prefix " + ShellQuoted(Prefix));
  }

  static void TearDownTestSuite() { fs::remove_all(Root); }

  // Each test gets a home folder of its own, so that tests run in one process do not
  // see each other's data folders.
  void SetUp() override {
    ASSERT_EQ(Install.status, 0) << Install.output;
    Home = Root / ::testing::UnitTest::GetInstance()->current_test_info()->name() / "home";
    fs::create_directories(Home);
  }

  static fs::path HelpDir() { return Prefix / "share/brindlow-help"; }
  static fs::path Launcher() { return Prefix / "bin/brindlow"; }
  static fs::path Program() { return Prefix / "libexec/brindlow/brindlow"; }
  static fs::path DesktopEntry() {
    return Prefix / "share/applications" / (std::string(BRINDLOW_DESKTOP_ID) + ".desktop");
  }

  // Puts a program in place of the installed one that only reports its working folder,
  // so that the launcher can run without a display.
  static void ReplaceProgramByReporter() {
    fs::remove(Program());
    WriteFile(Program(), "#!/bin/sh\npwd\n");
    fs::permissions(Program(), fs::perms::owner_all);
  }

  // Runs the launcher with nothing of the test's environment but the given variables.
  static CommandResult RunLauncher(const std::string& environment) {
    return RunCommand("env -i PATH=/usr/bin:/bin " + environment + " " + ShellQuoted(Launcher()));
  }

  static std::string HomeOnly(const fs::path& folder) { return "HOME=" + ShellQuoted(folder); }

  static inline fs::path Root;
  static inline fs::path Prefix;
  static inline CommandResult Install;

  fs::path Home;
};

TEST_F(InstalledTree, TheFourteenHelpTextsAreInstalledUnderTheirNames) {
  const std::set<std::string> expected(HelpTexts.begin(), HelpTexts.end());
  EXPECT_EQ(FileNamesIn(HelpDir()), expected);
}

TEST_F(InstalledTree, EveryHelpTextIsPlainTextThatFitsThePane) {
  for (const auto& name : HelpTexts) {
    SCOPED_TRACE(name);
    const std::string text = ReadFile(HelpDir() / name);
    ASSERT_FALSE(text.empty());
    EXPECT_LT(text.size(), PaneLimitBytes);
    EXPECT_EQ(text.back(), '\n');
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      ASSERT_TRUE(byte == '\n' || (byte >= 32 && byte <= 126))
          << "byte " << int(byte) << " at offset " << i;
    }
  }
}

TEST_F(InstalledTree, TheProgramLivesOutOfPathAndTheLauncherInIt) {
  ASSERT_TRUE(IsExecutableFile(Program()));
  EXPECT_EQ(ReadFile(Program()).substr(0, 4),
            "\x7f"
            "ELF");
  EXPECT_EQ(FileNamesIn(Prefix / "bin"), std::set<std::string>{"brindlow"});
  ASSERT_TRUE(IsExecutableFile(Launcher()));
  EXPECT_EQ(ReadFile(Launcher()).substr(0, 10), "#!/bin/sh\n");
}

// With the prefix ~/.local, share/brindlow under the prefix is the user's data folder:
// nothing may be installed there, so that uninstalling cannot touch a budget.
TEST_F(InstalledTree, NothingIsInstalledIntoTheDataFolderOfThePrefix) {
  std::vector<std::string> installed;
  for (const auto& entry : fs::recursive_directory_iterator(Prefix))
    if (!entry.is_directory()) installed.push_back(fs::relative(entry.path(), Prefix));
  ASSERT_FALSE(installed.empty());
  for (const auto& path : installed) EXPECT_NE(path.rfind("share/brindlow/", 0), 0u) << path;
}

// The paths the Install help text lists under the prefix, against what was installed.
TEST_F(InstalledTree, TheInstallTextNamesEveryFileInstalled) {
  std::set<std::string> installed;
  for (const auto& entry : fs::recursive_directory_iterator(Prefix))
    if (!entry.is_directory()) installed.insert(fs::relative(entry.path(), Prefix));
  ExpectPathsCoverExactly(InstallTextPaths("Under the chosen folder (the prefix) this installs:"),
                          installed);
}

TEST_F(InstalledTree, LauncherCreatesAnEmptyDataFolderAndStartsTheProgramThere) {
  ReplaceProgramByReporter();

  const CommandResult run = RunLauncher(HomeOnly(Home));

  const fs::path dataDir = Home / ".local/share/brindlow";
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, dataDir.string() + "\n");
  EXPECT_EQ(FileNamesIn(dataDir), std::set<std::string>{});
}

// The folder it makes is the user's alone; one that is there keeps the mode its owner gave it
// (shared with a household's group, say), and mkdir does not run again.
TEST_F(InstalledTree, LauncherMakesAPrivateFolderOnceAndKeepsTheModeOfOneThere) {
  ReplaceProgramByReporter();
  // A mkdir before the system's that notes each time it runs.
  const fs::path bin = Home / "bin";
  fs::create_directories(bin);
  WriteFile(bin / "mkdir", "#!/bin/sh\necho ran >> \"$HOME/mkdir-ran\"\nexec /bin/mkdir \"$@\"\n");
  fs::permissions(bin / "mkdir", fs::perms::owner_all);
  const std::string environment = HomeOnly(Home) + " PATH=" + ShellQuoted(bin) + ":/usr/bin:/bin";
  const fs::path dataDir = Home / ".local/share/brindlow";

  ASSERT_EQ(RunCommand("env -i " + environment + " " + ShellQuoted(Launcher())).status, 0);
  EXPECT_EQ(fs::status(dataDir).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(ReadFile(Home / "mkdir-ran"), "ran\n");

  fs::permissions(dataDir, fs::perms::owner_all | fs::perms::group_all);
  ASSERT_EQ(RunCommand("env -i " + environment + " " + ShellQuoted(Launcher())).status, 0);
  EXPECT_EQ(fs::status(dataDir).permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_all);
  EXPECT_EQ(ReadFile(Home / "mkdir-ran"), "ran\n");
}

TEST_F(InstalledTree, TheInstalledProgramFindsEveryMenuEntrysText) {
  // The folder the installed program works out from its own place.
  const fs::path shipped = app::ShippedHelpFolder(Program().parent_path());
  EXPECT_EQ(shipped, HelpDir());
  // The work window itself, with that folder and an empty data folder, opens every text.
  const CommandResult open = RunCommand(
      "QT_QPA_PLATFORM=offscreen BRINDLOW_HELP_FOLDER=" + ShellQuoted(shipped) + " " +
      ShellQuoted(BRINDLOW_UI_TESTS) + " --gtest_filter=ShippedHelpTexts.EveryEntryFindsItsText");
  EXPECT_EQ(open.status, 0) << open.output;
  EXPECT_NE(open.output.find("[  PASSED  ] 1 test"), std::string::npos) << open.output;
}

// In a prefix of its own: the other tests of the suite put a script in place of the program.
TEST_F(InstalledTree, TheInstalledProgramFindsItsChartModuleAndGivesItEverySymbol) {
  const fs::path prefix = Root / "charts";
  const CommandResult install =
      RunCommand(ShellQuoted(BRINDLOW_CMAKE_COMMAND) + " --install " +
                 ShellQuoted(BRINDLOW_BUILD_DIR) + " --prefix " + ShellQuoted(prefix));
  ASSERT_EQ(install.status, 0) << install.output;
  const fs::path program = prefix / "libexec/brindlow/brindlow";
  const fs::path module = app::ShippedChartModule(program.parent_path());
  EXPECT_EQ(module, prefix / "libexec/brindlow/brindlow-charts.so");
  ASSERT_TRUE(fs::is_regular_file(module));
  const CommandResult start = StartWithModule(program, module);
  EXPECT_EQ(start.status, 0) << start.output;
  EXPECT_EQ(start.output, "brindlow 1.0\n");
}

TEST_F(InstalledTree, LauncherLeavesTheBudgetFilesAlone) {
  ReplaceProgramByReporter();
  const fs::path dataDir = Home / ".local/share/brindlow";
  fs::create_directories(dataDir);
  const std::string budget =
      "1\r\n 7.00000000000000E+0000\r\nFood\r\n10\r\n5\r\n 7.00000000000000E+0000\r\n";
  const std::string damaged = "2\r\nnot a number\r\n";
  // A text of the user's own, older than the installed one: it is the user's to keep.
  const std::string ownText = "my own introduction\n";
  const std::map<std::string, std::string> files = {
      {"Budget.dta", budget}, {"Budget.bad", damaged}, {"Intro.txt", ownText}};
  const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  for (const auto& [name, bytes] : files) {
    WriteFile(dataDir / name, bytes);
    fs::last_write_time(dataDir / name, longAgo);
  }

  const CommandResult run = RunLauncher(HomeOnly(Home));

  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, dataDir.string() + "\n");
  std::set<std::string> names;
  for (const auto& [name, bytes] : files) {
    names.insert(name);
    EXPECT_EQ(ReadFile(dataDir / name), bytes) << name;
    EXPECT_EQ(fs::last_write_time(dataDir / name), longAgo) << name;
  }
  EXPECT_EQ(FileNamesIn(dataDir), names);
}

TEST_F(InstalledTree, LauncherUsesXdgDataHomeWhenSet) {
  ReplaceProgramByReporter();
  const fs::path xdgDataHome = Home.parent_path() / "xdg";

  const CommandResult run =
      RunLauncher(HomeOnly(Home) + " XDG_DATA_HOME=" + ShellQuoted(xdgDataHome));

  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, (xdgDataHome / "brindlow").string() + "\n");
  EXPECT_TRUE(fs::is_directory(xdgDataHome / "brindlow"));
  EXPECT_FALSE(fs::exists(Home / ".local"));
}

TEST_F(InstalledTree, MenuEntryStartsTheLauncherWithTheIcon) {
  const std::string entry = ReadFile(DesktopEntry());
  EXPECT_EQ(entry.substr(0, 16), "[Desktop Entry]\n");
  for (const std::string& line :
       std::vector<std::string>{"Type=Application", "Name=Brindlow", "Exec=" + Launcher().string(),
                                "Icon=brindlow", "Categories=Office;Finance;"}) {
    EXPECT_NE(entry.find("\n" + line + "\n"), std::string::npos) << line;
  }
  EXPECT_NE(entry.find("\nComment="), std::string::npos);

  const std::string icon = ReadFile(Prefix / "share/icons/hicolor/scalable/apps/brindlow.svg");
  EXPECT_NE(icon.find("<svg"), std::string::npos);
  EXPECT_NE(icon.find("</svg>"), std::string::npos);
}

TEST_F(InstalledTree, MenuEntryPassesDesktopFileValidate) {
  if (RunCommand("command -v desktop-file-validate").status != 0) {
    GTEST_SKIP() << "desktop-file-validate is not installed";
  }
  const CommandResult check = RunCommand("desktop-file-validate " + ShellQuoted(DesktopEntry()));
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_EQ(check.output, "");
}

// What software centres read: AppStream metainfo beside the menu entry, naming it, with its
// releases and screenshots.
TEST_F(InstalledTree, TheMetainfoNamesTheMenuEntryAndPassesAppStreamValidation) {
  const fs::path metainfo =
      Prefix / "share/metainfo" / (std::string(BRINDLOW_APPSTREAM_ID) + ".metainfo.xml");
  const std::string text = ReadFile(metainfo);
  ASSERT_FALSE(text.empty()) << metainfo;
  EXPECT_EQ(DesktopEntry().filename(), std::string(BRINDLOW_DESKTOP_ID) + ".desktop");
  for (const std::string& element :
       {"<id>" + std::string(BRINDLOW_APPSTREAM_ID) + "</id>",
        "<launchable type=\"desktop-id\">" + DesktopEntry().filename().string() + "</launchable>",
        std::string("<project_license>GPL-3.0-or-later</project_license>"),
        std::string("<release version=\"1.0\" date=\"2026-12-24\"/>")}) {
    EXPECT_NE(text.find(element), std::string::npos) << element;
  }
  // Every picture of docs/screenshots, under an https address.
  for (const auto& picture :
       fs::directory_iterator(fs::path(BRINDLOW_SOURCE_DIR) / "docs/screenshots")) {
    const std::string name = picture.path().filename().string();
    const std::size_t at = text.find("/docs/screenshots/" + name + "</image>");
    EXPECT_NE(at, std::string::npos) << name;
    EXPECT_EQ(text.rfind("<image>https://", at), text.rfind("<image>", at)) << name;
  }
  const CommandResult check = RunCommand("appstreamcli validate --no-net " + ShellQuoted(metainfo));
  EXPECT_EQ(check.status, 0) << check.output;
}

// The launcher hands its arguments on as they are, so that "brindlow --version" reaches
// the program.
TEST_F(InstalledTree, TheLauncherPassesItsArgumentsOn) {
  fs::remove(Program());
  WriteFile(Program(), "#!/bin/sh\nprintf '[%s]\\n' \"$@\"\n");
  fs::permissions(Program(), fs::perms::owner_all);
  const CommandResult run = RunCommand("env -i PATH=/usr/bin:/bin " + HomeOnly(Home) + " " +
                                       ShellQuoted(Launcher()) + " --version 'two words'");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "[--version]\n[two words]\n");
}

// A statement named from the caller's folder is found there, though the program runs in the
// data folder.
TEST_F(InstalledTree, TheLauncherNamesAStatementFromTheCallersFolder) {
  fs::remove(Program());
  WriteFile(Program(), "#!/bin/sh\nprintf '[%s]\\n' \"$@\"\n");
  fs::permissions(Program(), fs::perms::owner_all);
  const fs::path caller = fs::canonical(Home);
  const auto run = [&](const std::string& arguments) {
    return RunCommand("cd " + ShellQuoted(caller) + " && env -i PATH=/usr/bin:/bin " +
                      HomeOnly(Home) + " " + ShellQuoted(Launcher()) + " " + arguments);
  };
  EXPECT_EQ(run("--read-statement 'bank file.csv'").output,
            "[--read-statement]\n[" + (caller / "bank file.csv").string() + "]\n");
  EXPECT_EQ(run("--read-statement=in/x.ofx").output,
            "[--read-statement=" + (caller / "in/x.ofx").string() + "]\n");
  EXPECT_EQ(run("--read-statement /tmp/x.qif").output, "[--read-statement]\n[/tmp/x.qif]\n");
}

// The build tree's launcher is the installed one with another path: the program as built.
TEST(BuildTree, TheLauncherStartsTheBuiltProgram) {
  const fs::path launcher = fs::path(BRINDLOW_BUILD_DIR) / "brindlow-launch";
  ASSERT_TRUE(IsExecutableFile(launcher));
  const std::string script = ReadFile(launcher);
  EXPECT_NE(script.find("\nprogram=" + ShellQuoted(BRINDLOW_PROGRAM_FILE) + "\n"),
            std::string::npos)
      << script;
}

// The build tree's program reads the source tree's texts, wherever it is started.
TEST(BuildTree, TheProgramFindsTheSourceTexts) {
  const fs::path programDir = fs::path(BRINDLOW_PROGRAM_FILE).parent_path();
  const fs::path helpSource = fs::path(BRINDLOW_SOURCE_DIR) / "help";
  EXPECT_EQ(app::ShippedHelpFolder(programDir), helpSource);
  // The same folder by another name is still the build tree.
  const fs::path scratch = FreshFolder("build-alias");
  const fs::path alias = scratch / "build";
  fs::create_directory_symlink(programDir, alias);
  EXPECT_EQ(app::ShippedHelpFolder(alias), helpSource);
  fs::remove_all(scratch);
  for (const auto& name : HelpTexts) EXPECT_TRUE(fs::is_regular_file(helpSource / name)) << name;
}

// Qt Charts is loaded with the module, not at start, and Qt Network not at all; the program still
// gives the module all it takes from it, where a program that exports nothing does not.
TEST(BuildTree, TheProgramStartsWithoutQtChartsOrNetworkAndItsModuleFindsEverySymbolInIt) {
  const fs::path programDir = fs::path(BRINDLOW_PROGRAM_FILE).parent_path();
  EXPECT_EQ(app::ShippedChartModule(programDir), fs::path(BRINDLOW_CHART_MODULE_FILE));
  const CommandResult needed = RunCommand("readelf -d " + ShellQuoted(BRINDLOW_PROGRAM_FILE));
  ASSERT_EQ(needed.status, 0) << needed.output;
  EXPECT_NE(needed.output.find("[libQt6Widgets.so.6]"), std::string::npos) << needed.output;
  EXPECT_EQ(needed.output.find("libQt6Charts"), std::string::npos) << needed.output;
  EXPECT_EQ(needed.output.find("libQt6Network"), std::string::npos) << needed.output;
  const CommandResult start = StartWithModule(BRINDLOW_PROGRAM_FILE, BRINDLOW_CHART_MODULE_FILE);
  EXPECT_EQ(start.status, 0) << start.output;
  EXPECT_EQ(start.output, "brindlow 1.0\n");
  const CommandResult other = StartWithModule("/bin/true", BRINDLOW_CHART_MODULE_FILE);
  EXPECT_NE(other.status, 0);
  EXPECT_NE(other.output.find("undefined symbol"), std::string::npos) << other.output;
}

}  // namespace
