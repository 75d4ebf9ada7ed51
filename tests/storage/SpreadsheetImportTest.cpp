// SPDX-License-Identifier: GPL-3.0-or-later
// Every CSV file Brindlow writes, opened by LibreOffice itself with formulas evaluated and split
// at a comma, a semicolon or a tab: no hostile name becomes a formula or a link. Runs where
// LibreOffice is installed (scripts/install-deps test installs it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ledger/CategoryTable.h"
#include "ledger/HistoryRow.h"
#include "storage/BudgetCsv.h"
#include "storage/HistoryFile.h"
#include "storage/SpendingCsv.h"
#include "tests/support/Files.h"
#include "tests/support/TableBuilder.h"

using namespace ledger;
using namespace storage;

namespace fs = std::filesystem;

namespace {

// Names (Windows-1252, as a budget holds them) that a spreadsheet would run: plain formula
// starts, a start hidden behind a control character or a blank, and a formula after a
// separator that a spreadsheet may be told to split at.
const std::vector<std::string> HostileNames = {
    "=1+1",     "+1+1",   "-1+1",    "@SUM(1;2)", std::string("\0=HYPERLINK(\"http://e.x\")", 24),
    "\t=1+1",   "\r=1+1", "\n=1+1",  " =1+1",     "\x01=1+1",
    "\x81=1+1", "a;=1+1", "a\t=1+1", "a,=1+1",    "\"=1+1",
    "'=1+1",
};

struct Separator {
  const char* name;
  int code;  // as LibreOffice's CSV filter names it
};

void PrintTo(const Separator& separator, std::ostream* out) { *out << separator.name; }

bool HaveLibreOffice() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class SpreadsheetImport : public testing::TestWithParam<Separator> {
 protected:
  void SetUp() override {
    if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    folder_ = FreshFolder("spreadsheet");
  }
  void TearDown() override {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  // Each file as LibreOffice reads it with the separator, formulas evaluated, quoted fields
  // not forced to text: the flat OpenDocument text of its sheet.
  std::vector<std::string> Imported(const std::vector<std::string>& files) const {
    std::string command =
        "cd " + ShellQuoted(folder_) + " && soffice -env:UserInstallation=file://" +
        folder_.string() +
        "/profile --headless --convert-to fods --infilter=CSV:" + std::to_string(GetParam().code) +
        ",34,76,1,,1033,false,true,false,false,false,-1,true --outdir out";
    for (const std::string& file : files) command += " " + ShellQuoted(file);
    // A first start on a new profile may end before converting (seen once in a new Debian
    // system); a second start finds the profile made. Its output is shown if that fails too.
    const std::string logged =
        command + " >" + ShellQuoted((folder_ / "soffice.log").string()) + " 2>&1";
    if (std::system(logged.c_str()) != 0) {
      EXPECT_EQ(std::system(logged.c_str()), 0) << command << "\n"
                                                << ReadFile(folder_ / "soffice.log");
    }
    std::vector<std::string> sheets;
    for (const std::string& file : files)
      sheets.push_back(ReadFile(folder_ / "out" / (fs::path(file).stem().string() + ".fods")));
    return sheets;
  }

  static void ExpectNoFormulaOrLink(const std::string& sheet, const std::string& file) {
    ASSERT_NE(sheet.find("<office:spreadsheet"), std::string::npos) << file << " not read";
    EXPECT_EQ(sheet.find("table:formula"), std::string::npos) << file << ":\n" << sheet;
    EXPECT_EQ(sheet.find("<text:a"), std::string::npos) << file << ":\n" << sheet;
  }

  fs::path folder_;
};

TEST_P(SpreadsheetImport, NoNameInAnyFileBecomesAFormulaOrALink) {
  std::vector<HistoryRow> rows;
  CategoryTable table;
  table.CatCount = static_cast<std::int16_t>(HostileNames.size());
  table.TotalsPeriod = 7.0f;
  std::vector<SpendingLine> lines;
  for (std::size_t i = 0; i < HostileNames.size(); ++i) {
    const std::string& name = HostileNames[i];
    rows.push_back({"2026-03-02T08:15:00", HistoryAction::Deposit, name, 5, 125, 10});
    rows.push_back({"2026-03-02T08:16:00", HistoryAction::Rename, "Food", 0, 125, {}, name});
    table.CatName[i + 1] = name;
    table.CatBalance[i + 1] = 10;
    table.CatBudget[i + 1] = 5;
    table.CatPeriod[i + 1] = 7.0f;
    lines.push_back({name, 100, 10, 5, 0, 5, 10});
  }
  WriteFile(folder_ / "History.csv", std::string(HistoryHeader) + "\r\n" + FormatHistoryRows(rows));
  WriteFile(folder_ / "Budget.csv", FormatBudgetCsv(table));
  WriteFile(folder_ / "Spending-2026-03.csv", FormatSpendingCsv(lines));
  const std::vector<std::string> files = {"History.csv", "Budget.csv", "Spending-2026-03.csv"};
  const std::vector<std::string> sheets = Imported(files);
  for (std::size_t i = 0; i < files.size(); ++i) ExpectNoFormulaOrLink(sheets[i], files[i]);
}

// The check itself: the same import finds the formula of a field written without the guard.
TEST_P(SpreadsheetImport, AFieldWithoutTheGuardIsAFormula) {
  WriteFile(folder_ / "Plain.csv", "Category\r\n=1+1\r\n");
  const std::string sheet = Imported({"Plain.csv"}).front();
  EXPECT_NE(sheet.find("table:formula=\"of:=1+1\""), std::string::npos) << sheet;
}

INSTANTIATE_TEST_SUITE_P(Separators, SpreadsheetImport,
                         testing::Values(Separator{"comma", 44}, Separator{"semicolon", 59},
                                         Separator{"tab", 9}),
                         [](const testing::TestParamInfo<Separator>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
