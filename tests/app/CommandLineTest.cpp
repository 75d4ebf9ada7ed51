// SPDX-License-Identifier: GPL-3.0-or-later
// The built program's command line: --help, --version and --read-statement answer on standard
// output without a display; anything else is refused, and so is a start without a display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with nothing of the test's environment but the given variables, so that
// it has no display unless one is given.
// It starts in folder when one is given.
ProgramRun RunProgram(const std::string& environment, const std::string& arguments,
                      const std::string& program = BRINDLOW_PROGRAM_FILE,
                      const std::filesystem::path& folder = {}) {
  const std::filesystem::path errFile = std::filesystem::temp_directory_path() /
                                        ("brindlow-cli-" + std::to_string(::getpid()) + ".err");
  const std::string command =
      (folder.empty() ? std::string() : "cd '" + folder.string() + "' && ") +
      "env -i PATH=/usr/bin:/bin " + environment + " '" + program + "' " + arguments + " 2>'" +
      errFile.string() + "'";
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

TEST(CommandLine, ReadStatementPrintsTheLinesAsCsvWithoutADisplay) {
  const std::string statements = std::string(BRINDLOW_SOURCE_DIR) + "/tests/data/statements/";
  for (const char* form : {"--read-statement ", "--read-statement="}) {
    SCOPED_TRACE(form);
    const ProgramRun run = RunProgram("", form + ("'" + statements + "mt940-german.sta'"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "2024-01-02,-35.50,Stadtwerke Telefon GmbH,Mobilfunk Januar "
              "2024,2401020000123,37040044/0532013000,EUR\n"
              "2023-12-31,100,Oma Hilde,Weihnachtsgeld,,37040044/0532013000,EUR\n"
              "2024-01-03,-4.99,,Kontofuehrungsgebuehr Dezember,2401030000456,37040044/"
              "0532013000,EUR\n"
              "closing balance,1309.51,2024-01-03\n");
    EXPECT_EQ(run.err, "");
  }
  // A CSV file is read with the guess; a field with the delimiter is quoted.
  const ProgramRun csv = RunProgram("", "--read-statement '" + statements + "chase-checking.csv'");
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')),
            "2024-02-03,-64.18,\"TRADER JOE'S #552, PORTLAND OR\",,,,");
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  if (FILE* file = fopen(path.c_str(), "w")) {
    fputs(text.c_str(), file);
    fclose(file);
  }
}

// The working folder is the data folder: a CSV file whose header line Import.mappings knows is
// read with that layout, here one the guess would not choose (day before month, the second
// column as payee, the third as memo), and the folder is left as it was.
TEST(CommandLine, ReadStatementReadsACsvFileWithTheLayoutRememberedForItsHeader) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("brindlow-cli-mapping-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "Giro.csv";
  WriteText(file, "Tag,Text,Name,Betrag\n03/04/2024,Karte,Cafe,-4.50\n");
  const std::string read = "--read-statement '" + file.string() + "'";
  const ProgramRun guessed = RunProgram("", read, BRINDLOW_PROGRAM_FILE, folder);
  EXPECT_EQ(guessed.status, 0) << guessed.err;
  EXPECT_EQ(guessed.out, "2024-03-04,-4.50,Cafe,,,,\n");
  // The header line, then delimiter, encoding, header lines, date column, date form (day
  // first), decimal and thousands separators, amount, debit and credit columns, payee, memo.
  const std::string mappings = "\"Tag,Text,Name,Betrag\",44,0,1,0,1,46,0,3,-1,-1,1,2\r\n";
  WriteText(folder / "Import.mappings", mappings);
  const ProgramRun remembered = RunProgram("", read, BRINDLOW_PROGRAM_FILE, folder);
  EXPECT_EQ(remembered.status, 0) << remembered.err;
  EXPECT_EQ(remembered.out, "2024-04-03,-4.50,Karte,Cafe,,,\n");
  EXPECT_EQ(remembered.err, "");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Giro.csv", "Import.mappings"}));
  std::filesystem::remove_all(folder);
}

TEST(CommandLine, ReadStatementGivesTheReadersMessageForAFileItCannotRead) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("brindlow-cli-read-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path bad = folder / "Statement.ofx";
  if (FILE* file = fopen(bad.c_str(), "w")) {
    fputs("OFXHEADER:100\n\n<OFX><STMTRS>\n<STMTTRN><DTPOSTED>20240101\n</STMTTRN>\n", file);
    fclose(file);
  }
  for (const auto& [name, message] :
       {std::pair<std::string, std::string>{"Statement.ofx",
                                            "Statement.ofx, line 4: a transaction without an "
                                            "amount.\n"},
        {"Missing.csv", "Missing.csv: File not found.\n"}}) {
    const ProgramRun run = RunProgram("", "--read-statement '" + (folder / name).string() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, message);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
