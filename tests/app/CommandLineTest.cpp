// SPDX-License-Identifier: GPL-3.0-or-later
// The built program's command line: --help and --version answer on standard output without
// a display; anything else is refused, and so is a start without a display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with nothing of the test's environment but the given variables, so that
// it has no display unless one is given.
ProgramRun RunProgram(const std::string& environment, const std::string& arguments,
                      const std::string& program = BRINDLOW_PROGRAM_FILE) {
  const std::filesystem::path errFile = std::filesystem::temp_directory_path() /
                                        ("brindlow-cli-" + std::to_string(::getpid()) + ".err");
  const std::string command = "env -i PATH=/usr/bin:/bin " + environment + " '" + program + "' " +
                              arguments + " 2>'" + errFile.string() + "'";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (FILE* err = fopen(errFile.c_str(), "r")) {
    while (std::size_t n = fread(buffer, 1, sizeof buffer, err)) run.err.append(buffer, n);
    fclose(err);
  }
  std::filesystem::remove(errFile);
  return run;
}

TEST(CommandLine, HelpPrintsTheUsageWithoutADisplay) {
  for (const char* option : {"--help", "-h", "--help-all"}) {
    SCOPED_TRACE(option);
    const ProgramRun run = RunProgram("", option);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("Usage: ", 0), 0u) << run.out;
    EXPECT_EQ(run.out.rfind("Usage: brindlow [options]\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("Budget.dta"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("${XDG_DATA_HOME:-~/.local/share}/brindlow"), std::string::npos)
        << run.out;
    // Neither the program file's folder nor Qt's own options, which it only lets pass.
    const std::string programFolder =
        std::filesystem::path(BRINDLOW_PROGRAM_FILE).parent_path().string();
    for (const std::string& unlisted : {programFolder, std::string("-platform")})
      EXPECT_EQ(run.out.find(unlisted), std::string::npos) << unlisted;
    for (const char* listed : {"--help", "--version"})
      EXPECT_NE(run.out.find(listed), std::string::npos) << listed;
    EXPECT_EQ(run.err, "");
  }
}

TEST(CommandLine, VersionPrintsNameAndVersionWithoutADisplay) {
  for (const char* option : {"--version", "-v"}) {
    SCOPED_TRACE(option);
    const ProgramRun run = RunProgram("", option);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "brindlow 1.0\n");
    EXPECT_EQ(run.err, "");
  }
}

struct Refusal {
  const char* environment;
  const char* arguments;
  const char* named;
};

// Qt's own options are left to Qt; anything else is a usage error, refused before any window
// opens, with a display or without one (no DISPLAY, no QT_QPA_PLATFORM).
TEST(CommandLine, AnythingElseIsAUsageErrorOnStandardError) {
  for (const Refusal& refusal : {
           Refusal{"", "--bogus", "bogus"},
           Refusal{"QT_QPA_PLATFORM=offscreen", "--bogus", "bogus"},
           Refusal{"", "-platform offscreen --bogus", "bogus"},
           Refusal{"", "Budget.dta", "Budget.dta"},
           Refusal{"QT_QPA_PLATFORM=offscreen", "-platform offscreen Budget.dta", "Budget.dta"},
       }) {
    SCOPED_TRACE(std::string(refusal.environment) + " " + refusal.arguments);
    const ProgramRun run = RunProgram(refusal.environment, refusal.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(refusal.named), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("brindlow --help"), std::string::npos) << run.err;
  }
}

// Without a display Qt would abort with its own words; the program and ./run say what is
// missing, and ./run says it before it installs or builds anything.
TEST(CommandLine, WithoutADisplayTheProgramAndRunSayWhatIsMissing) {
  const std::string message =
      "No display: Brindlow needs a graphical desktop (DISPLAY or WAYLAND_DISPLAY).\n";
  for (const std::string& program :
       {std::string(BRINDLOW_PROGRAM_FILE), std::string(BRINDLOW_SOURCE_DIR) + "/run"}) {
    SCOPED_TRACE(program);
    const ProgramRun run = RunProgram("", "", program);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, message);
  }
}

}  // namespace
