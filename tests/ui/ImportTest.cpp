// SPDX-License-Identifier: GPL-3.0-or-later
// "Bank" > "Import Statement...": the review window on real widgets, driven by keys as a
// person would: envelopes picked by typing, lines skipped with Space, Enter importing, all of
// the lines as one undo step or none of them; a statement imported twice adds nothing, and a
// CSV layout asked once is read without asking the next time.
#include <QAbstractItemModel>
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QUndoStack>

#include "ledger/Accounts.h"
#include "ledger/BudgetArithmetic.h"
#include "storage/BudgetFormat.h"
#include "storage/HistoryFile.h"
#include "storage/ImportFiles.h"
#include "tests/support/HistoryRows.h"
#include "tests/support/ModalDialogs.h"
#include "tests/ui/WorkWindowFixture.h"
#include "ui/CsvMappingDialog.h"
#include "ui/ImportWindow.h"
#include "ui/PayeeRulesDialog.h"
#include "ui/SessionHistory.h"

using namespace ledger;
using namespace storage;

namespace fs = std::filesystem;

namespace {

// Three lines of a bank account: a coffee, a market with no rule yet, a salary.
const std::string March =
    "!Type:Bank\r\n"
    "D03/14/2026\r\nT-4.50\r\nPCafe Kranz\r\n^\r\n"
    "D03/15/2026\r\nT-30.25\r\nPMarket\r\nMWeekly shop\r\n^\r\n"
    "D03/16/2026\r\nT2,100.00\r\nPEmployer\r\n^\r\n";

// An OFX statement of account DE02 with one line, its closing balance given as of asOf
// (YYYYMMDD), or none.
std::string Giro(const std::string& line, const std::string& balance, const std::string& asOf) {
  std::string ofx =
      "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS>"
      "<STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>5001<ACCTID>DE02 1001<ACCTTYPE>CHECKING"
      "</BANKACCTFROM><BANKTRANLIST>" +
      line + "</BANKTRANLIST>";
  if (!balance.empty()) ofx += "<LEDGERBAL><BALAMT>" + balance + "<DTASOF>" + asOf + "</LEDGERBAL>";
  return ofx + "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
}

std::string OfxLine(const std::string& posted, const std::string& amount, const std::string& id) {
  return "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>" + posted + "<TRNAMT>" + amount + "<FITID>" + id +
         "<NAME>Market</STMTTRN>";
}

ExactMoney Money(const char* text) { return *ParseExactMoney(text); }

class ImportTest : public WorkWindowTest {
 protected:
  void SetUp() override {
    WorkWindowTest::SetUp();
    // The coffee has its rule from an import before.
    ImportRecord record;
    record.Rules.Envelopes = {{"Cafe Kranz", "Fun"}};
    state.Imports = std::make_shared<const ImportRecord>(record);
    Open(MakeTable({{"Food", 100, 300, Monthly}, {"Fun", 20, 100, Monthly}}));
    ShowWindow();
  }

  fs::path Statement(const std::string& name, const std::string& bytes) {
    WriteFile(folder / name, bytes);
    return folder / name;
  }

  // Chooses the files in "Import Statement..." and answers the import window with answer.
  void Import(std::vector<fs::path> chosen, std::function<void(ui::ImportWindow&)> answer) {
    dialogs.Open(std::move(chosen));
    bool answered = false;
    WhenModal([&](QWidget* dialog) {
      auto* review = qobject_cast<ui::ImportWindow*>(dialog);
      ASSERT_NE(review, nullptr) << "the import window did not open";
      answered = true;
      answer(*review);
    });
    Choose("mnuImportStatement");
    EXPECT_TRUE(answered);
  }

  static QString CellOf(ui::ImportWindow& review, int row, int column) {
    return review.Model->index(row, column).data().toString();
  }
  static void Key(ui::ImportWindow& review, Qt::Key key) { QTest::keyClick(review.Table, key); }
  static void Type(ui::ImportWindow& review, const char* text) {
    QTest::keyClicks(review.Table, QString::fromLatin1(text));
  }
  QUndoStack* Undo() const { return window->findChild<QUndoStack*>(); }
};

TEST_F(ImportTest, TheLinesGoInByKeyboardAsOneUndoStep) {
  const fs::path file = Statement("March.qif", March);
  Import({file}, [](ui::ImportWindow& review) {
    EXPECT_EQ(review.windowTitle(), "Brindlow: Import");
    ASSERT_EQ(review.Model->rowCount(), 3);
    EXPECT_EQ(CellOf(review, 0, ui::ImportModel::Envelope), "Fun");
    EXPECT_EQ(CellOf(review, 1, ui::ImportModel::Envelope), "");
    EXPECT_EQ(CellOf(review, 1, ui::ImportModel::Status), "new, needs an envelope");
    EXPECT_EQ(CellOf(review, 2, ui::ImportModel::Envelope), "All Categories");
    EXPECT_EQ(CellOf(review, 1, ui::ImportModel::Amount), "-30.25");
    // -4.50 and -34.75 round to -4 and -35: the market's line is -31.
    EXPECT_EQ(CellOf(review, 1, ui::ImportModel::Whole), "-31");
    EXPECT_FALSE(review.ImportButton->isEnabled());
    EXPECT_EQ(review.Status->text(),
              "1 of 3 lines to import need an envelope: type its name on the line.");
    // Enter does nothing while a line waits for its envelope.
    Key(review, Qt::Key_Return);
    EXPECT_TRUE(review.isVisible());
    Key(review, Qt::Key_Down);
    Type(review, "fo");
    EXPECT_EQ(CellOf(review, 1, ui::ImportModel::Envelope), "Food");
    EXPECT_TRUE(review.ImportButton->isEnabled());
    Key(review, Qt::Key_Return);
    EXPECT_FALSE(review.isVisible());
  });
  // The salary is shared out as the deposit to "All Categories" shares 2100 out.
  CategoryTable expected = MakeTable({{"Food", 69, 300, Monthly}, {"Fun", 16, 100, Monthly}});
  SumBudgets(expected);
  ASSERT_EQ(DistributeDeposit(expected, 2100), DistributeResult::Distributed);
  EXPECT_EQ(Cell(1, 1), std::to_string(expected.CatBalance[1]));
  EXPECT_EQ(Cell(1, 2), std::to_string(expected.CatBalance[2]));
  EXPECT_EQ(Cell(1, 1), "1643");
  ASSERT_EQ(state.PendingHistory.size(), 4u);
  const HistoryRow& market = state.PendingHistory[1];
  EXPECT_EQ(market.Action, HistoryAction::Expense);
  EXPECT_EQ(market.Category, "Food");
  EXPECT_EQ(market.Change, -31);
  EXPECT_EQ(market.Date, "2026-03-15");
  EXPECT_EQ(market.Payee, "Market");
  EXPECT_EQ(market.Memo, "Weekly shop");
  EXPECT_FALSE(market.Import.empty());
  ASSERT_NE(state.Imports, nullptr);
  EXPECT_EQ(state.Imports->Rules.Envelopes.at("Market"), "Food");
  EXPECT_EQ(state.Imports->Imported.size(), 3u);

  EXPECT_EQ(Undo()->undoText(), "Import of 3 lines");
  Choose("mnuUndo");
  EXPECT_EQ(Cell(1, 1), "100");
  EXPECT_EQ(Cell(1, 2), "20");
  EXPECT_TRUE(state.PendingHistory.empty());
  EXPECT_EQ(state.Imports->Imported.size(), 0u);
  Choose("mnuRedo");
  EXPECT_EQ(Cell(1, 1), "1643");
  EXPECT_EQ(state.PendingHistory.size(), 4u);
  EXPECT_EQ(state.Imports->Imported.size(), 3u);
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ImportTest, TheSameStatementAgainAddsNothingAndALineCanStillBeTaken) {
  const fs::path file = Statement("March.qif", March);
  Import({file}, [](ui::ImportWindow& review) {
    Key(review, Qt::Key_Down);
    Type(review, "food");
    Key(review, Qt::Key_Return);
  });
  const CategoryTable imported = state.Table;
  Import({file}, [this](ui::ImportWindow& review) {
    EXPECT_EQ(CellOf(review, 0, ui::ImportModel::Status), "already imported");
    EXPECT_EQ(review.Model->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(0x59, 0x59, 0x59));
    EXPECT_FALSE(review.ImportButton->isEnabled());
    EXPECT_EQ(review.Status->text(), "Nothing to import: every line is skipped.");
    // Taken anyway with Space, as a second coffee the bank did not list twice would be.
    Key(review, Qt::Key_Space);
    EXPECT_EQ(CellOf(review, 0, ui::ImportModel::Status), "already imported, taken anyway");
    EXPECT_TRUE(review.ImportButton->isEnabled());
    Key(review, Qt::Key_Space);
    Press(review.CancelButton);
  });
  EXPECT_EQ(state.Table, imported);
  EXPECT_EQ(Undo()->count(), 1);
}

TEST_F(ImportTest, ABalanceOutOfRangeImportsNoneAndNamesTheLine) {
  state.Table.CatBalance[1] = 32000;
  window->UpDateScreen(*window->BudData, *window->Totals);
  const CategoryTable before = state.Table;
  const fs::path file = Statement("March.qif", March);
  Import({file}, [this, &before](ui::ImportWindow& review) {
    Key(review, Qt::Key_Down);
    Type(review, "food");
    Key(review, Qt::Key_Down);
    Type(review, "fo");
    Key(review, Qt::Key_Return);
    ASSERT_TRUE(review.isVisible());
    EXPECT_EQ(review.Status->text(),
              "Balance out of range: March.qif, line 3 (2026-03-16, Employer, 2100.00). Nothing "
              "was imported. 3 lines to import.");
    EXPECT_EQ(state.Table, before);
    Press(review.CancelButton);
  });
  EXPECT_EQ(state.Table, before);
  EXPECT_EQ(Undo()->count(), 0);
  EXPECT_TRUE(state.PendingHistory.empty());
}

TEST_F(ImportTest, TheSaveAfterAnImportKeepsTheRecordAndTheRowsColumns) {
  const fs::path file = Statement("March.qif", March);
  Import({file}, [](ui::ImportWindow& review) {
    Key(review, Qt::Key_Down);
    Type(review, "food");
    Key(review, Qt::Key_Return);
  });
  ui::SaveWithHistory(state);
  EXPECT_TRUE(reports.empty()) << reports.front();
  const ImportRecord saved = ReadImportRecord(folder, PosixFileSystem());
  EXPECT_EQ(saved, *state.Imports);
  const std::vector<HistoryRow> rows = HistoryFile(folder).Read();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].Payee, "Market");
  EXPECT_EQ(rows[1].Date, "2026-03-15");
  EXPECT_TRUE(saved.Imported.contains(rows[1].Import));
  EXPECT_TRUE(ReadFile(folder / "History.csv")
                  .starts_with("Time,Action,Category,Amount,Balance,Total,Date,Payee,Memo,"
                               "Import\r\n"));
}

// "Rules..." lists the payee rules; one changed there by keyboard moves the line it suggested
// and goes in with the import, in its undo step, and into Import.rules at the save.
TEST_F(ImportTest, APayeeRuleChangedInTheWindowGoesInWithTheImport) {
  const fs::path file = Statement("March.qif", March);
  Import({file}, [](ui::ImportWindow& review) {
    EXPECT_EQ(review.RulesButton->text(), "&Rules\u2026");
    bool shown = false;
    WhenModal([&shown](QWidget* dialog) {
      auto* rules = qobject_cast<ui::PayeeRulesDialog*>(dialog);
      ASSERT_NE(rules, nullptr) << "the payee rules did not open";
      shown = true;
      EXPECT_EQ(rules->windowTitle(), "Brindlow: Payee Rules");
      EXPECT_EQ(rules->Rules->accessibleName(), "Payee rules");
      EXPECT_EQ(rules->Envelope->accessibleName(), "Envelope");
      ASSERT_EQ(rules->Rules->count(), 1);
      EXPECT_EQ(rules->Rules->item(0)->text(), "Cafe Kranz: Fun");
      EXPECT_EQ(rules->Envelope->currentText(), "Fun");
      // Enter on the rule goes on to its envelope; Food is the one above Fun.
      // The window's focus: where its keys go once it is shown active.
      EXPECT_EQ(rules->focusWidget(), rules->Rules);
      QTest::keyClick(rules->Rules, Qt::Key_Return);
      EXPECT_EQ(rules->focusWidget(), rules->Envelope);
      QTest::keyClick(rules->Envelope, Qt::Key_Up);
      QTest::keyClick(rules->Envelope, Qt::Key_Return);
      EXPECT_TRUE(rules->isVisible());
      EXPECT_EQ(rules->Rules->item(0)->text(), "Cafe Kranz: Food");
      EXPECT_EQ(rules->Said->text(), "Changed: Cafe Kranz: Food.");
      QTest::keyClick(rules->Rules, Qt::Key_Escape);
    });
    QTest::keyClick(review.RulesButton, Qt::Key_Space);
    EXPECT_TRUE(shown);
    EXPECT_EQ(CellOf(review, 0, ui::ImportModel::Envelope), "Food");
    Key(review, Qt::Key_Down);
    Type(review, "food");
    Key(review, Qt::Key_Return);
  });
  EXPECT_EQ(Undo()->count(), 1);
  EXPECT_EQ(Undo()->undoText(), "Import of 3 lines");
  EXPECT_EQ(state.PendingHistory[0].Category, "Food");
  EXPECT_EQ(state.Imports->Rules.Envelopes.at("Cafe Kranz"), "Food");
  ui::SaveWithHistory(state);
  EXPECT_NE(ReadFile(folder / "Import.rules").find("Payee,Cafe Kranz,Food\r\n"), std::string::npos);
  Choose("mnuUndo");
  EXPECT_EQ(state.Imports->Rules.Envelopes.at("Cafe Kranz"), "Fun");
  EXPECT_TRUE(reports.empty()) << reports.front();
}

// A rule deleted with the Delete key in a window closed without importing is kept as a step
// of its own, which undo takes back.
TEST_F(ImportTest, APayeeRuleDeletedWithoutAnImportIsAStepOfItsOwn) {
  const fs::path file = Statement("March.qif", March);
  Import({file}, [this](ui::ImportWindow& review) {
    WhenModal([this](QWidget* dialog) {
      auto* rules = qobject_cast<ui::PayeeRulesDialog*>(dialog);
      ASSERT_NE(rules, nullptr) << "the payee rules did not open";
      QTest::keyClick(rules->Rules, Qt::Key_Delete);
      EXPECT_EQ(rules->Rules->count(), 0);
      EXPECT_FALSE(rules->ChangeButton->isEnabled());
      EXPECT_FALSE(rules->DeleteButton->isEnabled());
      EXPECT_EQ(rules->Said->text(), "Deleted the rule of Cafe Kranz.");
      Press(rules->CloseButton);
    });
    QTest::keyClick(review.RulesButton, Qt::Key_Space);
    // The coffee's line had the rule's envelope: now it waits for one.
    EXPECT_EQ(CellOf(review, 0, ui::ImportModel::Envelope), "");
    EXPECT_EQ(review.Status->text(),
              "2 of 3 lines to import need an envelope: type its name on the line.");
    Press(review.CancelButton);
  });
  const CategoryTable before = state.Table;
  ASSERT_EQ(Undo()->count(), 1);
  EXPECT_EQ(Undo()->undoText(), "Change of Payee Rules");
  EXPECT_TRUE(state.Imports->Rules.Envelopes.empty());
  EXPECT_TRUE(state.Imports->Imported.empty());
  EXPECT_TRUE(state.PendingHistory.empty());
  Choose("mnuUndo");
  EXPECT_EQ(state.Imports->Rules.Envelopes.at("Cafe Kranz"), "Fun");
  EXPECT_EQ(state.Table, before);
}

TEST_F(ImportTest, AFileThatIsNoStatementIsRefusedByNameAndNothingChanges) {
  const fs::path file = Statement("Notes.ofx", std::string("\x01\x02 not a statement", 19));
  dialogs.Open({file});
  Choose("mnuImportStatement");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].starts_with("Notes.ofx")) << reports[0];
  EXPECT_EQ(Undo()->count(), 0);
}

// A CSV file whose guessed layout reads no line is not refused: its layout is asked, starting
// from the guess; cancelled, nothing is imported and nothing is said.
TEST_F(ImportTest, ACsvFileTheGuessCannotReadIsAskedForItsLayout) {
  dialogs.Open({Statement("Export.csv", "Wann,Wert\r\nheute,-4.50\r\n")});
  bool asked = false;
  WhenModal([&](QWidget* dialog) {
    auto* mapping = qobject_cast<ui::CsvMappingDialog*>(dialog);
    ASSERT_NE(mapping, nullptr) << "the CSV mapping did not open";
    asked = true;
    // The guess takes no header line here: both lines are in the preview.
    ASSERT_EQ(mapping->Preview->rowCount(), 2);
    EXPECT_EQ(mapping->Preview->item(1, 0)->text(), "heute");
    mapping->reject();
  });
  Choose("mnuImportStatement");
  EXPECT_TRUE(asked);
  EXPECT_TRUE(reports.empty()) << reports[0];
  EXPECT_EQ(Undo()->count(), 0);
}

// A CSV layout of a bank not seen before is asked once; the next file with its header line
// goes straight to the import window.
TEST_F(ImportTest, ACsvLayoutIsAskedOnceWithAPreviewAndThenRemembered) {
  const std::string header = "Buchungstag;Empf\xC3\xA4nger;Verwendungszweck;Betrag\r\n";
  const fs::path first = Statement("Giro-03.csv", header +
                                                      "14.03.2026;Cafe Kranz;Karte;-4,50\r\n"
                                                      "15.03.2026;Markt;Einkauf;-30,25\r\n");
  dialogs.Open({first});
  bool asked = false;
  WhenModal([&](QWidget* dialog) {
    auto* mapping = qobject_cast<ui::CsvMappingDialog*>(dialog);
    ASSERT_NE(mapping, nullptr) << "the CSV mapping did not open";
    asked = true;
    EXPECT_EQ(mapping->Delimiter->currentData().toInt(), ';');
    EXPECT_EQ(mapping->Preview->rowCount(), 2);
    EXPECT_EQ(mapping->Preview->item(0, 1)->text(), "Cafe Kranz");
    // The payee's column changed: the preview line follows at once.
    mapping->PayeeColumn->setCurrentIndex(mapping->PayeeColumn->findData(2));
    EXPECT_TRUE(mapping->Reading->text().contains("Karte"))
        << mapping->Reading->text().toStdString();
    mapping->PayeeColumn->setCurrentIndex(mapping->PayeeColumn->findData(1));
    WhenModal([](QWidget* next) {
      auto* review = qobject_cast<ui::ImportWindow*>(next);
      ASSERT_NE(review, nullptr);
      EXPECT_EQ(CellOf(*review, 0, ui::ImportModel::Payee), "Cafe Kranz");
      EXPECT_EQ(CellOf(*review, 1, ui::ImportModel::Amount), "-30.25");
      Key(*review, Qt::Key_Down);
      Type(*review, "food");
      Key(*review, Qt::Key_Return);
    });
    mapping->accept();
  });
  Choose("mnuImportStatement");
  ASSERT_TRUE(asked);
  EXPECT_EQ(Undo()->count(), 1);
  const fs::path second = Statement("Giro-04.csv", header + "01.04.2026;Markt;Einkauf;-12,00\r\n");
  Import({second}, [](ui::ImportWindow& review) {
    EXPECT_EQ(CellOf(review, 0, ui::ImportModel::Envelope), "Food");
    Key(review, Qt::Key_Return);
  });
  EXPECT_EQ(Undo()->count(), 2);
  EXPECT_EQ(Cell(1, 1), "57");
}

// A statement's closing balance sets its account's, in the import's one undo step: the
// account is added the first time, named after its id, and the next statement updates it;
// the save writes it with the budget.
TEST_F(ImportTest, TheClosingBalanceSetsTheAccountOfTheStatementInTheSameStep) {
  clock.now = TestClock::LocalTime(2026, 4, 2, 9, 0, 0);
  const fs::path march =
      Statement("Giro-03.ofx", Giro(OfxLine("20260315", "-30.25", "a1"), "3210.49", "20260331"));
  // The window says what the import will do to the accounts.
  std::string summary;
  const auto importMarket = [&summary](ui::ImportWindow& review) {
    summary = review.Summary->text().toStdString();
    Type(review, "food");
    Key(review, Qt::Key_Return);
  };
  Import({march}, importMarket);
  EXPECT_EQ(summary,
            "Giro-03.ofx: 1 lines, 1 not imported before. Currency: EUR. Adds the account DE02 "
            "1001 with 3210.49 as of 2026-03-31.");
  const Account giro{"DE02 1001", "DE02 1001", AccountKind::Bank, Money("3210.49"),
                     std::chrono::year{2026} / 3 / 31};
  EXPECT_EQ(state.Accounts.List, AccountList{giro});
  // 100 - 30 and 20: the envelopes hold 90; 3210.49 rounds to 3210.
  EXPECT_EQ(Cell(1, 1), "70");
  EXPECT_TRUE(window->lblAccounts->isVisible());
  EXPECT_EQ(window->lblAccounts->text().toStdString(),
            "Accounts 3210 \xE2\x88\x92 envelopes 90 = 3120 not in any envelope");
  EXPECT_EQ(Undo()->count(), 1);

  Choose("mnuUndo");
  EXPECT_TRUE(state.Accounts.List.empty());
  EXPECT_FALSE(window->lblAccounts->isVisible());
  Choose("mnuRedo");
  EXPECT_EQ(state.Accounts.List, AccountList{giro});

  // Renamed by hand, the account is still the statement's: April's balance goes to it.
  state.Accounts.List[0].Name = "Giro";
  const fs::path april =
      Statement("Giro-04.ofx", Giro(OfxLine("20260401", "-12", "a2"), "3198.49", "20260401"));
  Import({april}, importMarket);
  EXPECT_EQ(summary,
            "Giro-04.ofx: 1 lines, 1 not imported before. Currency: EUR. Sets Giro to 3198.49 as "
            "of 2026-04-01.");
  EXPECT_EQ(state.Accounts.List,
            (AccountList{{"DE02 1001", "Giro", AccountKind::Bank, Money("3198.49"),
                          std::chrono::year{2026} / 4 / 1}}));
  EXPECT_EQ(window->lblAccounts->text().toStdString(),
            "Accounts 3198 \xE2\x88\x92 envelopes 78 = 3120 not in any envelope");

  // February, imported after April: its line goes in, its older balance leaves April's.
  Import({Statement("Giro-02.ofx", Giro(OfxLine("20260210", "-1", "a0"), "3000", "20260228"))},
         importMarket);
  EXPECT_EQ(Undo()->count(), 3);
  EXPECT_EQ(summary, "Giro-02.ofx: 1 lines, 1 not imported before. Currency: EUR.");
  EXPECT_EQ(state.Accounts.List[0].Balance, Money("3198.49"));

  // 77 after February's 1.
  EXPECT_EQ(window->lblAccounts->text().toStdString(),
            "Accounts 3198 \xE2\x88\x92 envelopes 77 = 3121 not in any envelope");
  ui::SaveWithHistory(state);
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_EQ(ReadFile(folder / "Accounts.list"),
            "Account,DE02 1001,Giro,bank,3198.49,2026-04-01\r\n");
}

// Without a closing balance the statement's account is found or added and keeps its balance;
// a file that names no account (QIF) adds none.
TEST_F(ImportTest, AStatementWithoutAClosingBalanceOnlyFindsOrAddsItsAccount) {
  clock.now = TestClock::LocalTime(2026, 4, 2, 9, 0, 0);
  Import({Statement("March.qif", March)}, [](ui::ImportWindow& review) {
    Key(review, Qt::Key_Down);
    Type(review, "food");
    Key(review, Qt::Key_Return);
  });
  EXPECT_TRUE(state.Accounts.List.empty());
  EXPECT_FALSE(state.Accounts.Changed);
  const fs::path giro = Statement("Giro.ofx", Giro(OfxLine("20260315", "-5", "b1"), "", ""));
  Import({giro}, [](ui::ImportWindow& review) {
    EXPECT_EQ(review.Summary->text(),
              "Giro.ofx: 1 lines, 1 not imported before. Currency: EUR. Adds the account DE02 "
              "1001.");
    Type(review, "food");
    Key(review, Qt::Key_Return);
  });
  const Account added{
      "DE02 1001", "DE02 1001", AccountKind::Bank, {}, std::chrono::year{2026} / 4 / 2};
  EXPECT_EQ(state.Accounts.List, AccountList{added});
  state.Accounts.List[0].Balance = Money("40");
  Import({Statement("Giro-2.ofx", Giro(OfxLine("20260316", "-1", "b2"), "", ""))},
         [](ui::ImportWindow& review) {
           Type(review, "food");
           Key(review, Qt::Key_Return);
         });
  EXPECT_EQ(state.Accounts.List.size(), 1u);
  EXPECT_EQ(state.Accounts.List[0].Balance, Money("40"));
}

TEST_F(ImportTest, AClosingBalanceBeyondTheAccountsRangeIsRefusedBeforeTheWindow) {
  clock.now = TestClock::LocalTime(2026, 4, 2, 9, 0, 0);
  dialogs.Open(
      {Statement("Huge.ofx", Giro(OfxLine("20260315", "-5", "c1"), "2147483647.50", "20260331"))});
  Choose("mnuImportStatement");
  EXPECT_EQ(reports, std::vector<std::string>{
                         "Huge.ofx: the closing balance 2147483647.50 of account DE02 1001 is out "
                         "of range (from -2147483648 to 2147483647)."});
  EXPECT_TRUE(state.Accounts.List.empty());
  EXPECT_EQ(Undo()->count(), 0);
}

}  // namespace
