// SPDX-License-Identifier: GPL-3.0-or-later
// The statement readers on files in the image of real banks' files and on hand-made edges:
// every line with its exact amount, the closing balances, the format found from the content,
// and the message of a file that is not a statement.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "storage/CamtReader.h"
#include "storage/Csv.h"
#include "storage/Statement.h"
#include "storage/StatementCsv.h"
#include "tests/support/Files.h"

using namespace storage;

namespace {

const std::filesystem::path Statements = BRINDLOW_STATEMENTS_DIR;

// A statement as one text per line, "date|amount|payee|memo|id|account|currency", then one
// per closing balance, "closing|account|amount|date", so that a failure shows every field.
std::vector<std::string> Described(const Statement& statement) {
  std::vector<std::string> described;
  for (const StatementLine& l : statement.lines)
    described.push_back(IsoDateText(l.date) + "|" + ExactAmountText(l.amount) + "|" + l.payee +
                        "|" + l.memo + "|" + l.bankId + "|" + l.account + "|" + l.currency);
  for (const ClosingBalance& c : statement.closingBalances)
    described.push_back("closing|" + c.account + "|" + ExactAmountText(c.amount) + "|" +
                        (c.date ? IsoDateText(*c.date) : ""));
  return described;
}

struct FileCase {
  const char* file;
  StatementFormat format;
  std::vector<std::string> expected;
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.file; }

class StatementFile : public testing::TestWithParam<FileCase> {};

TEST_P(StatementFile, GivesEveryLineWithItsExactAmount) {
  const bool camt = GetParam().format == StatementFormat::Camt053 ||
                    GetParam().format == StatementFormat::Camt052;
  if (camt && !CamtReadable) GTEST_SKIP() << "this build reads no CAMT";
  const Statement statement = ReadStatementFile(Statements / GetParam().file);
  EXPECT_EQ(statement.format, GetParam().format);
  EXPECT_EQ(Described(statement), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ofx, StatementFile,
    testing::Values(
        // Windows-1252 ("–"), CR LF, an entity, a payee and a transfer's own account.
        FileCase{"ofx1-checking.ofx",
                 StatementFormat::Ofx1,
                 {"2024-01-03|-42.17|CORNER GROCERY #114|POS PURCHASE|202401031|000123456789|USD",
                  "2024-01-05|1500.00|ACME PAYROLL||202401052|000123456789|USD",
                  "2024-01-10|-120|Smith & Sons Plumbing|Invoice 77 \xE2\x80\x93 "
                  "paid|202401103|000123456789|USD",
                  "2024-01-15|-0.5|Transfer to savings||202401154|000123456789|USD",
                  "closing|000123456789|2337.33|2024-01-31"}},
        // XML with numeric character references and a PAYEE aggregate.
        FileCase{"ofx2-creditcard.qfx",
                 StatementFormat::Ofx2,
                 {"2024-02-12|-18.99|CAF\xC3\x89 LUMI\xC3\x88RE||320240430012345678|"
                  "XXXXXXXXXXXX1007|USD",
                  "2024-02-20|250.00|ONLINE PAYMENT - THANK YOU|Payment "
                  "<received>|320240510098765432|XXXXXXXXXXXX1007|USD",
                  "closing|XXXXXXXXXXXX1007|-731.40|2024-02-29"}},
        // A byte-order mark, CR alone as line end, no header, every element and an empty
        // MEMO left unclosed, a decimal comma; two identical lines but for their ids.
        FileCase{"ofx1-cr-unclosed.ofx",
                 StatementFormat::Ofx1,
                 {"2024-03-04|-9.90|B\xC3\xA4"
                  "ckerei M\xC3\xBCller||A1|5544332211|EUR",
                  "2024-03-05|-9.90|B\xC3\xA4"
                  "ckerei M\xC3\xBCller||A2|5544332211|EUR"}},
        FileCase{
            "ofx2-empty.ofx", StatementFormat::Ofx2, {"closing|40051512345678|0.00|2024-04-30"}}));

INSTANTIATE_TEST_SUITE_P(
    Qif, StatementFile,
    testing::Values(
        // "1/ 2/2024", "1/15'24", "1/20/24": the 15th, 20th and 31st say month first; a split
        // transaction is one line of its total.
        FileCase{"quicken-bank.qif",
                 StatementFormat::Qif,
                 {"2024-01-02|-1234.56|Riverside Property Mgmt|January rent||Everyday Checking|",
                  "2024-01-15|2500.00|Acme Payroll|||Everyday Checking|",
                  "2024-01-20|-87.35|Hilltop Supermarket|Weekly shop||Everyday Checking|",
                  "2024-01-31|-4.5|City Parking|||Everyday Checking|"}},
        // Dates with points, a decimal comma, thousands grouped by a point, Windows-1252.
        FileCase{
            "banking-ccard.qif",
            StatementFormat::Qif,
            {"1999-12-31|-49.90|Buchhandlung Lesezeichen|Geschenk|||",
             "2000-01-02|-1299.00|Elektro Blitz GmbH||||", "2000-01-15|150.00|Gutschrift||||"}},
        // No total: the sum of the splits.
        FileCase{"split-only.qif", StatementFormat::Qif, {"2024-02-10|-100.00|Costco||||"}}));

INSTANTIATE_TEST_SUITE_P(
    Camt, StatementFile,
    testing::Values(
        FileCase{"camt053-001.02-sparkasse.xml",
                 StatementFormat::Camt053,
                 {"2024-01-29|2450.00|Beispiel Werke GmbH|Lohn/Gehalt Januar "
                  "2024|2024012900001234|DE02120300000000202051|EUR",
                  "2024-01-30|-735.74|Wohnbau Nord eG|Miete Februar Whg. 4 "
                  "links|2024013000005678|DE02120300000000202051|EUR",
                  "2024-01-31|-1000.00||Dauerauftrag Sparen|ENTRY-0031|DE02120300000000202051|EUR",
                  "closing|DE02120300000000202051|1714.26|2024-01-31"}},
        // One entry batching three transactions becomes three lines adding up to it.
        FileCase{"camt053-001.04-batch.xml",
                 StatementFormat::Camt053,
                 {"2024-02-28|-120.00|Elektrizit\xC3\xA4tswerk Z\xC3\xBCrich|Rechnung "
                  "2024-02|PF-0228-9001-1|CH9300762011623852957|CHF",
                  "2024-02-28|-150.45|Krankenkasse Helvetia||TX-88812|CH9300762011623852957|CHF",
                  "2024-02-28|-40.00|Turnverein Oerlikon|Jahresbeitrag|PF-0228-9001/"
                  "3|CH9300762011623852957|CHF",
                  "closing|CH9300762011623852957|-84.55|2024-02-29"}},
        // Sts/Cd and Pty/Nm of 001.08; the pending entry is left out; three decimals kept.
        FileCase{
            "camt053-001.08.xml",
            StatementFormat::Camt053,
            {"2024-03-15|-11.245|Tankstation De Brug|Pasbetaling 15-03|NL0315-01|123456789|EUR",
             "closing|123456789|38.755|2024-03-15"}},
        FileCase{"camt052-001.02.xml",
                 StatementFormat::Camt052,
                 {"2024-04-10|-27.70|Wiener Linien|Monatskarte "
                  "April|AT-0410-7|AT611904300234573201|EUR",
                  "closing|AT611904300234573201|512.30|2024-04-10"}}));

INSTANTIATE_TEST_SUITE_P(
    Mt940, StatementFile,
    testing::Values(
        // "?" subfields with SEPA keywords; a booking day in the year before its value date;
        // "100," without decimals; unstructured details.
        FileCase{"mt940-german.sta",
                 StatementFormat::Mt940,
                 {"2024-01-02|-35.50|Stadtwerke Telefon GmbH|Mobilfunk Januar "
                  "2024|2401020000123|37040044/0532013000|EUR",
                  "2023-12-31|100|Oma Hilde|Weihnachtsgeld||37040044/0532013000|EUR",
                  "2024-01-03|-4.99||Kontofuehrungsgebuehr "
                  "Dezember|2401030000456|37040044/0532013000|EUR",
                  "closing|37040044/0532013000|1309.51|2024-01-03"}},
        // The SWIFT envelope, "/" codes over two lines.
        FileCase{
            "mt940-dutch.sta",
            StatementFormat::Mt940,
            {"2024-02-05|1250.00|J. de Vries|Terugbetaling lening|0205-1234|NL91RABO0123456789 "
             "EUR|EUR",
             "2024-02-05|-12.95|Albert Heijn 1234|Pinbetaling "
             "05-02|0205-1235|NL91RABO0123456789 EUR|EUR",
             "closing|NL91RABO0123456789 EUR|1737.05|2024-02-05"}}));

INSTANTIATE_TEST_SUITE_P(
    Csv, StatementFile,
    testing::Values(
        // Read with the guess: ";" and a decimal comma, quoted separators and quotes,
        // Windows-1252, lines before the header.
        FileCase{
            "dkb-giro.csv",
            StatementFormat::Csv,
            {"2024-01-31|-1084.00|Gr\xC3\xBCne Energie AG|Abschlag Strom; Z\xC3\xA4hler 4711|||",
             "2024-01-15|4215.30|Arbeitgeber M\xC3\xBCller & Co.|Gehalt \"Januar\"|||",
             "2024-01-03|-23.5|REWE Markt||||"}},
        FileCase{"chase-checking.csv",
                 StatementFormat::Csv,
                 {"2024-02-03|-64.18|TRADER JOE'S #552, PORTLAND OR||||",
                  "2024-02-01|2000.00|ACME CORP PAYROLL PPD ID: 9111111111||||",
                  "2024-02-13|-150.00|CHECK 1044||||"}},
        // A byte-order mark, months by name, "Paid out" and "Paid in" with pound signs.
        FileCase{"nationwide-current.csv",
                 StatementFormat::Csv,
                 {"2024-03-02|-142.00|Council Tax||||", "2024-03-05|1750.00|Salary EXAMPLE LTD||||",
                  "2024-03-09|-3.20|Greggs||||", "2024-03-11|-1946.80|Rail Tickets Ltd||||"}}));

struct GuessCase {
  const char* file;
  CsvMapping expected;
};

void PrintTo(const GuessCase& c, std::ostream* out) { *out << c.file; }

class CsvGuess : public testing::TestWithParam<GuessCase> {};

TEST_P(CsvGuess, FindsTheBanksColumnsAndSeparators) {
  const CsvMapping guess = GuessCsvMapping(ReadFile(Statements / GetParam().file));
  const CsvMapping& e = GetParam().expected;
  EXPECT_EQ(guess.delimiter, e.delimiter);
  EXPECT_EQ(guess.encoding, e.encoding);
  EXPECT_EQ(guess.headerLines, e.headerLines);
  EXPECT_EQ(guess.dateColumn, e.dateColumn);
  EXPECT_EQ(guess.dateForm, e.dateForm);
  EXPECT_EQ(guess.decimalSeparator, e.decimalSeparator);
  EXPECT_EQ(guess.thousandsSeparator, e.thousandsSeparator);
  EXPECT_EQ(guess.amountColumn, e.amountColumn);
  EXPECT_EQ(guess.debitColumn, e.debitColumn);
  EXPECT_EQ(guess.creditColumn, e.creditColumn);
  EXPECT_EQ(guess.payeeColumn, e.payeeColumn);
  EXPECT_EQ(guess.memoColumn, e.memoColumn);
}

INSTANTIATE_TEST_SUITE_P(
    Banks, CsvGuess,
    testing::Values(GuessCase{"dkb-giro.csv",
                              {';', TextEncoding::Windows1252, 7, 0, DateForm::DayMonthYear, ',',
                               '.', 7, -1, -1, 3, 4}},
                    GuessCase{"chase-checking.csv",
                              {',', TextEncoding::Utf8, 1, 1, DateForm::MonthDayYear, '.', ',', 3,
                               -1, -1, 2, -1}},
                    GuessCase{"nationwide-current.csv",
                              {',', TextEncoding::Utf8, 5, 0, DateForm::MonthDayYear, '.', ',', -1,
                               3, 4, 2, -1}}));

TEST(StatementFormat, IsFoundFromTheContentNotTheName) {
  const std::string qif = ReadFile(Statements / "split-only.qif");
  EXPECT_EQ(ReadStatement(qif, "Statement.ofx").format, StatementFormat::Qif);
  if (!CamtReadable) return;
  const std::string camt = ReadFile(Statements / "camt052-001.02.xml");
  EXPECT_EQ(ReadStatement(camt, "bank.csv").format, StatementFormat::Camt052);
}

// The import window asks for a CSV file's layout only where the readers take the file for CSV;
// every other statement, one of no known kind and an empty file are not.
TEST(StatementFormat, OnlyTextThatNoOtherReaderClaimsIsCsv) {
  for (const char* csv : {"chase-checking.csv", "dkb-giro.csv", "nationwide-current.csv"}) {
    EXPECT_TRUE(IsCsvStatement(ReadFile(Statements / csv))) << csv;
    EXPECT_TRUE(IsCsvStatement("\xEF\xBB\xBF" + ReadFile(Statements / csv))) << csv;
  }
  for (const char* other : {"split-only.qif", "camt052-001.02.xml", "mt940-german.sta",
                            "ofx1-checking.ofx", "ofx2-creditcard.qfx"})
    EXPECT_FALSE(IsCsvStatement(ReadFile(Statements / other))) << other;
  for (const std::string& other :
       {std::string("OFXHEADER:100\n\n<OFX>"), std::string("<?xml version=\"1.0\"?><OFX>"),
        std::string(" \r\n\t"), std::string("\xEF\xBB\xBF"), std::string(),
        std::string("Date,Amount\n\x01\x02", 14)})
    EXPECT_FALSE(IsCsvStatement(other)) << other;
  // A line "!" that begins no QIF header is text like any other.
  EXPECT_TRUE(IsCsvStatement("!Note,1\n2024-01-02,1.00\n"));
}

TEST(QifDates, AskWhenEveryDateReadsBothWaysAndReadAsTold) {
  const std::string qif = ReadFile(Statements / "cash-ambiguous.qif");
  try {
    ReadStatement(qif, "cash-ambiguous.qif");
    ADD_FAILURE() << "the order was guessed";
  } catch (const UndecidedDayMonthOrder& undecided) {
    EXPECT_EQ(undecided.FileName(), "cash-ambiguous.qif");
  }
  ReadOptions dayFirst;
  dayFirst.dayMonthOrder = DayMonthOrder::DayFirst;
  EXPECT_EQ(Described(ReadStatement(qif, "cash-ambiguous.qif", dayFirst)),
            (std::vector<std::string>{"2024-04-03|-12.00|Market stall||||",
                                      "2024-05-04|-3.20|Newsagent||||"}));
  ReadOptions monthFirst;
  monthFirst.dayMonthOrder = DayMonthOrder::MonthFirst;
  EXPECT_EQ(Described(ReadStatement(qif, "cash-ambiguous.qif", monthFirst)),
            (std::vector<std::string>{"2024-03-04|-12.00|Market stall||||",
                                      "2024-04-05|-3.20|Newsagent||||"}));
}

struct BadCase {
  const char* name;
  std::string bytes;
  const char* message;
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

class BadStatement : public testing::TestWithParam<BadCase> {};

TEST_P(BadStatement, IsRefusedWithOneMessageNamingTheFileAndLine) {
  const std::string_view name = GetParam().name;
  if (!CamtReadable && (name.starts_with("Camt") || name == "OtherXml"))
    GTEST_SKIP() << "this build reads no CAMT";
  try {
    ReadStatement(GetParam().bytes, "Statement.ofx");
    ADD_FAILURE() << "read";
  } catch (const StatementError& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

const std::string OfxHead =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS>\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, BadStatement,
    testing::Values(
        BadCase{"Empty", " \r\n", "Statement.ofx: the file is empty."},
        BadCase{"Binary", std::string("PK\x03\x04\x14\x00", 6),
                "Statement.ofx: not a bank statement of a kind this program reads (OFX, QFX, QIF, "
                "CAMT.053, CAMT.052, MT940 or CSV)."},
        BadCase{"OfxWithoutAmount",
                OfxHead + "<STMTRS><BANKTRANLIST>\r\n<STMTTRN>\r\n<DTPOSTED>20240101\r\n"
                          "<NAME>x\r\n</STMTTRN></BANKTRANLIST></STMTRS>",
                "Statement.ofx, line 6: a transaction without an amount."},
        BadCase{"OfxBadDate",
                OfxHead + "<STMTRS>\r\n<STMTTRN><DTPOSTED>20240231<TRNAMT>1\r\n</STMTTRN></STMTRS>",
                "Statement.ofx, line 6: the date \"20240231\" is not a date."},
        BadCase{"OfxWithoutStatement", OfxHead + "</STMTTRNRS></BANKMSGSRSV1></OFX>",
                "Statement.ofx: no bank or credit-card statement in the file."},
        BadCase{"OfxTagNotClosed", OfxHead + "<STMTRS>\r\n<STMTTRN",
                "Statement.ofx, line 6: a tag that is not closed."},
        BadCase{"QifBadAmount", "!Type:Bank\nD1/2/2024\nT12.3.4\n^\n",
                "Statement.ofx, line 3: the amount \"12.3.4\" is not a number."},
        BadCase{"QifNoDate", "!Type:Bank\nT5\n^\n",
                "Statement.ofx, line 2: a transaction without a date."},
        BadCase{"CamtNotWellFormed",
                "<?xml version=\"1.0\"?>\n<Document>\n<BkToCstmrStmt>\n</Document>",
                "Statement.ofx, line 4: not well-formed XML (mismatched tag)."},
        BadCase{"CamtDoctype",
                "<?xml version=\"1.0\"?>\n<!DOCTYPE d [<!ENTITY a \"aaaa\">]>\n<Document/>",
                "Statement.ofx, line 2: a document type declaration, which a statement never has."},
        BadCase{
            "CamtEntryWithoutSign",
            "<Document><BkToCstmrStmt><Stmt>\n<Ntry><Amt>1.00</Amt>\n<BookgDt><Dt>2024-01-01</Dt>"
            "</BookgDt></Ntry></Stmt></BkToCstmrStmt></Document>",
            "Statement.ofx, line 2: an entry that is neither credit nor debit."},
        BadCase{"OtherXml", "<?xml version=\"1.0\"?><html><body/></html>",
                "Statement.ofx: no CAMT.053 statement or CAMT.052 report in the file."},
        BadCase{"Mt940BadLine", ":20:X\r\n:25:1/2\r\n:60F:C240101EUR1,00\r\n:61:24013X\r\n",
                "Statement.ofx, line 4: a statement line that cannot be read."},
        BadCase{"CsvNotADate", "Date,Amount,Payee\n2024-01-02,1.00,a\nTotal,1.00,\n",
                "Statement.ofx, line 3: the date \"Total\" is not a date of the form year, month, "
                "day."},
        BadCase{"FieldTooLong", "!Type:Bank\nP" + std::string(5000, 'x') + "\n^\n",
                "Statement.ofx, line 2: a field longer than 4096 characters."}));

TEST(StatementSize, OverSixtyFourMebibytesIsRefusedByItsSize) {
  const std::string big(MaxStatementBytes + 1, ' ');
  try {
    ReadStatement(big, "Big.csv");
    ADD_FAILURE() << "read";
  } catch (const StatementError& error) {
    EXPECT_STREQ(error.what(),
                 "Big.csv: the file is larger than 64 MiB, too large for a statement.");
  }
  // A sparse file: refused before a byte of it is read.
  const std::filesystem::path folder = FreshFolder("statement-size");
  const std::filesystem::path file = folder / "Huge.ofx";
  WriteFile(file, "");
  std::filesystem::resize_file(file, MaxStatementBytes + 1);
  EXPECT_THROW(
      {
        try {
          ReadStatementFile(file);
        } catch (const StatementError& error) {
          EXPECT_STREQ(error.what(),
                       "Huge.ofx: the file is larger than 64 MiB, too large for a statement.");
          throw;
        }
      },
      StatementError);
  EXPECT_THROW(ReadStatementFile(folder / "Missing.ofx"), StatementError);
  std::filesystem::remove_all(folder);
}

TEST(CsvMapping, ReadsDebitAndCreditColumnsAndLeavesOutLinesWithoutDateAndAmount) {
  CsvMapping mapping;
  mapping.delimiter = '\t';
  mapping.headerLines = 0;
  mapping.dateColumn = 0;
  mapping.dateForm = DateForm::DayMonthYear;
  mapping.decimalSeparator = ',';
  mapping.thousandsSeparator = ' ';
  mapping.debitColumn = 1;
  mapping.creditColumn = 2;
  mapping.payeeColumn = 3;
  const Statement statement = ReadCsvStatement(
      "05/02/24\t1 "
      "234,50\t\tLoyer\n\t\t\tnote\n06/02/24\t-3\t\tCaf\xC3\xA9\n07/02/24\t\t0,10\tInt\n",
      mapping);
  EXPECT_EQ(Described(statement),
            (std::vector<std::string>{"2024-02-05|-1234.50|Loyer||||",
                                      "2024-02-06|-3|Caf\xC3\xA9||||", "2024-02-07|0.10|Int||||"}));
}

TEST(CsvMapping, NamingColumnsThatHoldNothingIsRefusedNotAnEmptyStatement) {
  CsvMapping mapping;
  mapping.dateColumn = 5;
  mapping.amountColumn = 6;
  try {
    ReadCsvStatement("Date,Amount\n\n2024-01-02,1.00\n", mapping);
    ADD_FAILURE() << "read";
  } catch (const StatementError& error) {
    EXPECT_STREQ(error.what(), "line 3: no date and no amount in the columns the mapping names.");
  }
}

TEST(CsvMapping, IsRememberedByTheFilesHeaderLine) {
  const std::string dkb = ReadFile(Statements / "dkb-giro.csv");
  const CsvMapping guess = GuessCsvMapping(dkb);
  const std::string header = CsvHeaderLine(dkb, guess);
  EXPECT_EQ(header.substr(0, 28), "\"Buchungstag\";\"Wertstellung\"");
  CsvMapping other = guess;
  other.memoColumn = 2;
  const std::vector<RememberedCsvMapping> remembered = {{"\"Date\",\"Amount\"", guess},
                                                        {header, other}};
  EXPECT_EQ(FindRememberedCsvMapping(dkb, remembered), other);
  EXPECT_EQ(FindRememberedCsvMapping(ReadFile(Statements / "chase-checking.csv"), remembered),
            std::nullopt);
}

TEST(CsvMapping, PreviewsTheFirstRowsAfterTheHeader) {
  const std::string chase = ReadFile(Statements / "chase-checking.csv");
  const auto rows = CsvPreviewRows(chase, GuessCsvMapping(chase), 2);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][2], "TRADER JOE'S #552, PORTLAND OR");
  EXPECT_EQ(rows[1][1], "02/01/2024");
}

TEST(StatementCsv, GuardsTextsButNotAmountsAndLeavesAnUnstatedDateEmpty) {
  Statement statement;
  statement.lines.push_back(
      {{2024, 3, 1}, {-1250, 2}, "=HYPERLINK(\"x\")", "-fee, monthly", "@1", "+44", "EUR"});
  statement.closingBalances.push_back({"", {-5, 1}, std::nullopt});
  statement.closingBalances.push_back({"", {7, 0}, StatementDate{2024, 3, 31}});
  EXPECT_EQ(FormatStatementCsv(statement),
            "2024-03-01,-12.50,\"'=HYPERLINK(\"\"x\"\")\",\"'-fee, monthly\",'@1,'+44,EUR\n"
            "closing balance,-0.5,\n"
            "closing balance,7,2024-03-31\n");
}

// The statement's CSV writes a name that needs no change as it is: every name of up to four
// bytes drawn from those that matter to the guard, the controls and the quoting gives the
// field NameAsField and AppendCsvField give it.
TEST(StatementCsv, NameFieldsAreThoseOfTheGuardAndTheQuoting) {
  const std::string bytes = std::string("a =+-@,;\"'\t\n\x7F\xC2\x85\xEF\xBF\xBD", 18);
  std::string name;
  const auto check = [&](const auto& self, std::size_t length) -> void {
    for (const bool first : {true, false}) {
      std::string fast = "x", slow = "x";
      AppendNameField(fast, name, first);
      AppendCsvField(slow, NameAsField(name), first);
      ASSERT_EQ(fast, slow) << "name " << testing::PrintToString(name);
    }
    if (length == 4) return;
    for (const char c : bytes) {
      name.push_back(c);
      self(self, length + 1);
      name.pop_back();
      if (testing::Test::HasFatalFailure()) return;
    }
  };
  check(check, 0);
}

}  // namespace
