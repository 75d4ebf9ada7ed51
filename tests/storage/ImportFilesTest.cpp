// SPDX-License-Identifier: GPL-3.0-or-later
// Import.lines and Import.rules: what they hold reads back, a line of another kind is left
// out, and the record comes with the budget's save and nothing before it.
#include <gtest/gtest.h>

#include "storage/BudgetFile.h"
#include "storage/HistoryJournal.h"
#include "storage/ImportFiles.h"
#include "tests/storage/StorageFolder.h"

using namespace storage;

namespace {

ImportRecord Record() {
  ImportRecord record;
  record.Imported = {"DE02 id FIT-7", "DE02 2024-03-02 -4.5 Cafe \"Kranz\", Mitte #2"};
  record.Rules.Currency = "EUR";
  record.Rules.Envelopes = {{"Cafe \"Kranz\", Mitte", "Caf\xE9s"}, {"=Market", "Food"}};
  record.Rules.Carried = {{"DE02", *ledger::ParseExactMoney("-0.37")},
                          {"", *ledger::ParseExactMoney("0.5")}};
  CsvMapping semicolons;
  semicolons.delimiter = ';';
  record.Mappings = {{"Datum;Betrag", semicolons}};
  return record;
}

TEST(ImportFiles, ReadBackWhatTheyHold) {
  const ImportRecord record = Record();
  EXPECT_EQ(ParseImportedLines(FormatImportedLines(record.Imported)), record.Imported);
  EXPECT_EQ(FormatImportedLines(record.Imported),
            "DE02 2024-03-02 -4.5 Cafe \"Kranz\", Mitte #2\r\nDE02 id FIT-7\r\n");
  const std::string rules = FormatImportRules(record.Rules);
  EXPECT_EQ(rules,
            "Currency,EUR\r\n"
            "Payee,=Market,Food\r\n"
            "Payee,\"Cafe \"\"Kranz\"\", Mitte\",Caf\xC3\xA9s\r\n"
            "Carry,,0.5\r\n"
            "Carry,DE02,-0.37\r\n");
  EXPECT_EQ(ParseImportRules(rules), record.Rules);
}

TEST(ImportFiles, LeaveOutWhatTheyDoNotKnow) {
  const ImportRules rules = ParseImportRules(
      "Currency,EUR\nSchedule,weekly,Rent\r\nPayee,only two\r\nCarry,DE02,0.51\r\n"
      "Carry,AT61,x\r\n\"unclosed\r\nCarry,AT61,-0.25\r\n");
  ImportRules expected;
  expected.Currency = "EUR";
  expected.Carried = {{"AT61", *ledger::ParseExactMoney("-0.25")}};
  EXPECT_EQ(rules, expected);
}

class ImportRecordTest : public StorageFolderTest {};

TEST_F(ImportRecordTest, IsSavedWithTheBudgetAndEmptyBeforeIt) {
  EXPECT_EQ(ReadImportRecord(folder_, PosixFileSystem()), ImportRecord{});
  BudgetFile file(folder_);
  HistoryJournal journal(folder_);
  EXPECT_EQ(SaveBudgetWithHistory(file, journal, FoodAndRent, {}, ImportRecordFiles(Record())),
            std::nullopt);
  EXPECT_EQ(ReadImportRecord(folder_, PosixFileSystem()), Record());
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Budget.dta", "Import.lines", "Import.mappings",
                                                 "Import.rules"}));
}

}  // namespace
