// SPDX-License-Identifier: GPL-3.0-or-later
// History.csv: its lines and quoting, names between Windows-1252 and UTF-8, the appender (a
// new file, a cut-off last line, a read-only file, failing calls) and the reader's damage rules.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "storage/EInOutError.h"
#include "storage/HistoryFile.h"
#include "storage/Windows1252.h"
#include "tests/storage/FaultyFileSystem.h"

using namespace ledger;
using namespace storage;

namespace fs = std::filesystem;

namespace {

// Checks the text form of history rows first and the file on disk after it. The line tests pass
// rows to FormatHistoryRows and bytes to ParseHistory and compare exact results, without touching
// a file. The fixture's tests work in a folder made for each test, call Append, Read or ReadNewest
// on a HistoryFile there and look at the bytes or rows that result. Their expected contents are
// mostly built with FormatHistoryRows, so they rest on the line tests: when both fail, start with
// the line tests. Failing and short calls come from a FaultyFileSystem handed to HistoryFile.
const std::string Header = "Time,Action,Category,Amount,Balance,Total\r\n";
constexpr const char* Monday = "2026-03-02T08:15:00";

// The time is the same for all rows, so that whole rows can be compared without a clock. A total
// left out stays empty and is written as an empty last field.
HistoryRow Row(std::string name, std::int32_t change, Amount balance,
               std::optional<Amount> total = {}, HistoryAction action = HistoryAction::Deposit) {
  return {Monday, action, std::move(name), change, balance, total};
}

// A file that cannot be opened gives an empty string, just as an empty file does, so a test that
// must tell the two apart has to ask whether the file exists.
std::string ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The stream is a temporary, closed at the end of the statement, so
// the bytes can be read back on the next line.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class HistoryFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // Seeded once in a process and advanced for each test, so that neither tests of one run nor
    // runs side by side share a folder.
    static std::mt19937_64 seed{std::random_device{}()};
    folder = fs::temp_directory_path() / ("brindlow-history-" + std::to_string(seed()));
    fs::create_directories(folder);
  }
  // Removes a History.csv made read-only as well: deleting a file needs write permission on its
  // folder, not on the file.
  void TearDown() override { fs::remove_all(folder); }
  fs::path Path() const { return folder / "History.csv"; }

  fs::path folder;
};

TEST(HistoryLines, QuoteWhatNeedsItAndWriteNamesInUtf8) {
  const std::vector<HistoryRow> rows = {
      Row("Food", 521, 621, 1000),
      Row("Rent, flat", -15, 0, {}, HistoryAction::Delete),
      Row("The \"big\" one", 7, 7, {}, HistoryAction::Edit),
      Row("Caf\xE9 \x80 \x81", -32768, -32768, 5, HistoryAction::Expense),
      Row("two\nlines", 65535, 32767, {}, HistoryAction::Clear),
      Row("Rent; flat", 1, 1, {}, HistoryAction::Edit),
  };
  // In the fourth name 0xE9 becomes C3 A9, 0x80 the euro sign E2 82 AC, and 0x81, undefined in
  // Windows-1252, becomes U+FFFD. The line feed in the fifth is replaced likewise, so that one row
  // stays one line. A semicolon calls for quotes just as a comma does.
  EXPECT_EQ(FormatHistoryRows(rows),
            "2026-03-02T08:15:00,Deposit,Food,521,621,1000\r\n"
            "2026-03-02T08:15:00,Delete,\"Rent, flat\",-15,0,\r\n"
            "2026-03-02T08:15:00,Edit,\"The \"\"big\"\" one\",7,7,\r\n"
            "2026-03-02T08:15:00,Expense,Caf\xC3\xA9 \xE2\x82\xAC \xEF\xBF\xBD,-32768,-32768,5\r\n"
            "2026-03-02T08:15:00,Clear,two\xEF\xBF\xBDlines,65535,32767,\r\n"
            "2026-03-02T08:15:00,Edit,\"Rent; flat\",1,1,\r\n");
}

TEST(HistoryLines, ReadBackAsWritten) {
  std::vector<HistoryRow> rows = {Row("Food", 1, 2, 3), Row("", -4, 0)};
  std::string every;
  // Gives 254 bytes: 1 to 255 without the line feed.
  for (int b = 1; b < 256; ++b)
    if (b != '\n') every += static_cast<char>(b);
  // Pieces of 25 because the reader cuts a name to 25 characters; a longer piece would not come
  // back whole. The 254 bytes make ten full pieces and one of 4.
  for (std::size_t at = 0; at < every.size(); at += 25)
    rows.push_back(Row(every.substr(at, 25), 1, 1, {}, HistoryAction::Reload));
  const std::string bytes = Header + FormatHistoryRows(rows);
  // Every control character (C0, DEL and the C1 ones Windows-1252 leaves undefined) comes back
  // as SUB, the stand-in the file holds for it; every other byte as it was.
  for (HistoryRow& row : rows)
    for (char& c : row.Category)
      if (const auto b = static_cast<unsigned char>(c);
          b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
        c = '\x1A';
  EXPECT_EQ(ParseHistory(bytes), rows);
}

TEST(HistoryLines, OnlyCompleteWellFormedRowsCount) {
  const std::string good = "2026-03-02T08:15:00,Deposit,Food,5,6,7\r\n";
  struct Damaged {
    const char* what;
    // A std::string, since the last entry holds NUL bytes, at which a C string would end.
    std::string line;
  };
  // Each entry breaks one rule and ends in a line feed. The entries with an open quote matter
  // most: a quoted name must not run on past its line and swallow the good row after it.
  const Damaged damaged[] = {
      {"cut off, then ended by a later append", "2026-03-02T08:15:00,Deposit,Fo\n"},
      {"cut off in a quoted name", "2026-03-02T08:15:00,Deposit,\"Food, d\n"},
      {"five fields", "2026-03-02T08:15:00,Deposit,Food,5,6\r\n"},
      {"seven fields", "2026-03-02T08:15:00,Deposit,Food,5,6,7,8\r\n"},
      {"no time", "yesterday,Deposit,Food,5,6,7\r\n"},
      {"unknown action", "2026-03-02T08:15:00,Gift,Food,5,6,7\r\n"},
      {"amount not a number", "2026-03-02T08:15:00,Deposit,Food,5x,6,7\r\n"},
      {"balance out of range", "2026-03-02T08:15:00,Deposit,Food,5,32768,7\r\n"},
      {"balance below range", "2026-03-02T08:15:00,Deposit,Food,5,-32769,7\r\n"},
      {"amount out of range", "2026-03-02T08:15:00,Deposit,Food,2147483648,6,7\r\n"},
      {"total out of range", "2026-03-02T08:15:00,Deposit,Food,5,6,-32769\r\n"},
      {"no amount", "2026-03-02T08:15:00,Deposit,Food,,6,7\r\n"},
      {"a sign alone", "2026-03-02T08:15:00,Deposit,Food,-,6,7\r\n"},
      {"a plus sign", "2026-03-02T08:15:00,Deposit,Food,+5,6,7\r\n"},
      {"a blank before a number", "2026-03-02T08:15:00,Deposit,Food,5, 6,7\r\n"},
      {"quote not closed", "2026-03-02T08:15:00,Deposit,\"Food,5,6,7\r\n"},
      {"text after a closing quote", "2026-03-02T08:15:00,Deposit,\"Food\"x,5,6,7\r\n"},
      {"a blank line", "\r\n"},
      {"NUL bytes of a crash", std::string(12, '\0') + "\n"},
  };
  for (const Damaged& d : damaged) {
    SCOPED_TRACE(d.what);
    // A good row stands on either side, so a count of 2 shows both that the damaged line gave no
    // row and that reading went on after it.
    const auto rows = ParseHistory(Header + good + d.line + good);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], Row("Food", 5, 6, 7));
  }
  // The numbers' ends of their ranges and leading zeros read.
  const std::vector<HistoryRow> extremes = ParseHistory(
      "2026-03-02T08:15:00,Expense,Food,-2147483648,-32768,-00032768\r\n"
      "2026-03-02T08:15:00,Deposit,Food,2147483647,32767,-0\r\n");
  // These lines have no header before them: rows are read without one.
  ASSERT_EQ(extremes.size(), 2u);
  // The change takes the whole 32-bit range, the balance and the total here 16 bits. "-00032768"
  // reads as -32768, and "-0" in the second row as 0.
  EXPECT_EQ(extremes[0], Row("Food", INT32_MIN, -32768, -32768, HistoryAction::Expense));
  EXPECT_EQ(extremes[1], Row("Food", INT32_MAX, 32767, 0));
  // The last line without its line end is cut off.
  EXPECT_EQ(ParseHistory(Header + good + good.substr(0, good.size() - 1)).size(), 1u);
  // Above, only the line feed was missing; here the carriage return is gone too. The last total
  // might have lost digits, so a line without its end is not trusted to be whole.
  EXPECT_EQ(ParseHistory(good + "2026-03-02T08:15:00,Deposit,Food,5,6,7").size(), 1u);
}

TEST(HistoryLines, NamesThatASpreadsheetWouldEvaluateAreWrittenAsTextAndReadBackAsTheyWere) {
  struct Case {
    std::string name, field, read;  // read: the name a reader gets back
  };
  const std::string standIn = "\xEF\xBF\xBD";  // U+FFFD
  // An apostrophe goes before a name, or a part of it after a separator, that starts like a
  // formula, and the reader takes one away again. A name that already has apostrophes before the
  // sign gets one more: '=x is written ''=x and reads back as '=x. With no formula sign after
  // them, as in 'plain, they are neither added to nor removed.
  const Case cases[] = {
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\"", "=HYPERLINK(\"http://x\")"},
      {"+1+1", "'+1+1", "+1+1"},
      {"-2", "'-2", "-2"},
      {"@SUM(A1)", "'@SUM(A1)", "@SUM(A1)"},
      {" =1+1", "' =1+1", " =1+1"},
      // A control character is written as U+FFFD, read back as SUB, and guards what follows.
      {"\tTab", "'" + standIn + "Tab", "\x1ATab"},
      {"\rCR", "'" + standIn + "CR",
       "\x1A"
       "CR"},
      {std::string("\0=HYPERLINK(1)", 14), "'" + standIn + "=HYPERLINK(1)", "\x1A=HYPERLINK(1)"},
      {"\x81=1", "'" + standIn + "=1", "\x1A=1"},
      {"two\nlines", "two" + standIn + "lines", "two\x1Alines"},
      // What a spreadsheet told to split at a semicolon or a tab must find whole.
      {"a;=1+1", "\"a;'=1+1\"", "a;=1+1"},
      {"a, +1;b", "\"a,' +1;b\"", "a, +1;b"},
      {"a;'=1", "\"a;''=1\"", "a;'=1"},
      {"a\t=1+1", "a" + standIn + "=1+1", "a\x1A=1+1"},
      {"'=x", "''=x", "'=x"},  // a real leading quote before a formula keeps it
      {"''+x", "'''+x", "''+x"},
      {"'plain", "'plain", "'plain"},
      {"a=b", "a=b", "a=b"},
      {"'''", "'''", "'''"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The negative numbers must stay bare: the apostrophe is for names, and a name of -2 gets it
    // while an amount of -5 does not.
    std::vector<HistoryRow> rows = {Row(c.name, -5, -7, -5, HistoryAction::Expense)};
    EXPECT_EQ(FormatHistoryRows(rows), "2026-03-02T08:15:00,Expense," + c.field + ",-5,-7,-5\r\n");
    const std::string bytes = Header + FormatHistoryRows(rows);
    // Differs from the name written where that had control characters: they come back as SUB,
    // whatever they were.
    rows[0].Category = c.read;
    EXPECT_EQ(ParseHistory(bytes), rows);
    // And the name read back is written as it was.
    EXPECT_EQ(Header + FormatHistoryRows(rows), bytes);
  }
  // Files written before the guard read as they are.
  EXPECT_EQ(ParseHistory(Header + "2026-03-02T08:15:00,Edit,=x,1,1,\r\n")[0].Category, "=x");
}

TEST(HistoryLines, AFileCutAtAnyByteReadsOnlyTheRowsItHoldsWholeAlsoOnceAnAppendEndsTheCut) {
  const std::vector<HistoryRow> rows = {
      Row("Food", 521, 621, 1000), Row("Rent, flat", -15, 0, {}, HistoryAction::Delete),
      Row("=x", 7, 7, {}, HistoryAction::Edit), Row("Car", -3, 4, 3, HistoryAction::Expense)};
  const std::string bytes = Header + FormatHistoryRows(rows);
  const HistoryRow appended = Row("Later", 1, 1, 1);
  std::vector<std::size_t> lineEnds;  // the offset after each row's line feed
  // Each step starts at the end of the line just found and stops at the end of the bytes. It
  // relies on the last row ending in a line feed; otherwise find would give npos, and npos + 1 is
  // 0.
  for (std::size_t at = Header.size(); at < bytes.size(); at = lineEnds.back())
    lineEnds.push_back(bytes.find('\n', at) + 1);
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE("cut at byte " + std::to_string(cut));
    const std::string part = bytes.substr(0, cut);
    // The rows expected from the cut file alone, and those expected once an append has ended its
    // last line.
    std::vector<HistoryRow> whole, ended;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      // The header takes 43 bytes and the first row 47, so its line ends at 90. A cut at 90 keeps
      // the row; at 89 only the line feed is missing, and the row counts once that is added; at 88
      // the carriage return is gone too, and the row stays lost.
      if (cut >= lineEnds[k]) whole.push_back(rows[k]);
      // The line feed an append puts after a cut completes a line that lost only it.
      if (cut >= lineEnds[k] - 1) ended.push_back(rows[k]);
    }
    ASSERT_EQ(ParseHistory(part), whole);
    // What Append does on disk, done here in memory: a line feed only after a line that was cut,
    // none after an empty file or a complete line.
    const std::string lead = part.empty() || part.back() == '\n' ? "" : "\n";
    ended.push_back(appended);
    ASSERT_EQ(ParseHistory(part + lead + FormatHistoryRows({appended})), ended);
  }
}

TEST(HistoryLines, ARenameHasNoAmountAndTheNewNameLastAndOnlyThatFormReads) {
  // The change of 0 is written as an empty field, and the reader insists on it: the first damaged
  // line below spells the 0 out and gives no row.
  HistoryRow renamed = Row("Food", 0, 120, {}, HistoryAction::Rename);
  // Starts like a formula and holds a comma, so the new name needs the apostrophe and the quotes
  // together, with the apostrophe inside.
  renamed.NewName = "+Caf\xE9, fresh";
  const std::string line = "2026-03-02T08:15:00,Rename,Food,,120,\"'+Caf\xC3\xA9, fresh\"\r\n";
  EXPECT_EQ(FormatHistoryRows({renamed}), line);
  EXPECT_EQ(ParseHistory(Header + line), std::vector<HistoryRow>{renamed});
  for (const std::string damaged : {"2026-03-02T08:15:00,Rename,Food,0,120,Groceries\r\n",
                                    "2026-03-02T08:15:00,Rename,Food,,x,Groceries\r\n",
                                    "2026-03-02T08:15:00,Deposit,Food,,120,Groceries\r\n"})
    EXPECT_EQ(ParseHistory(Header + damaged), std::vector<HistoryRow>{}) << damaged;
}

// A Reconcile's total is the accounts', beyond the 16 bits of an entry's; the least 32-bit
// value stands for no total in the history's records and is no total a line may give.
TEST(HistoryLines, OnlyAReconcileHoldsATotalBeyondSixteenBits) {
  const HistoryRow reconciled{Monday, HistoryAction::Reconcile, "", 0, 0, 3'210'000};
  const std::string line = "2026-03-02T08:15:00,Reconcile,,0,0,3210000\r\n";
  EXPECT_EQ(FormatHistoryRows({reconciled}), line);
  EXPECT_EQ(ParseHistory(Header + line), std::vector<HistoryRow>{reconciled});
  const HistoryRow adjusted = Row("Food", -15, 85, 15, HistoryAction::Adjust);
  EXPECT_EQ(ParseHistory(Header + FormatHistoryRows({adjusted})),
            std::vector<HistoryRow>{adjusted});
  // 40000 and 32768 are refused in an Adjust and a Deposit, though a Reconcile may hold 3210000.
  // The last line is one past the largest 32-bit value, 2147483647.
  for (const std::string damaged : {"2026-03-02T08:15:00,Adjust,Food,-15,85,40000\r\n",
                                    "2026-03-02T08:15:00,Deposit,Food,5,105,32768\r\n",
                                    "2026-03-02T08:15:00,Reconcile,,0,0,-2147483648\r\n",
                                    "2026-03-02T08:15:00,Reconcile,,0,0,2147483648\r\n"})
    EXPECT_EQ(ParseHistory(Header + damaged), std::vector<HistoryRow>{}) << damaged;
}

TEST(Windows1252, CharactersItCannotHoldAndMalformedBytesBecomeQuestionMarks) {
  // One question mark stands for a whole well-formed character, such as the three bytes E4 B8 AD,
  // but for each single byte of a malformed sequence: C0 AF gives two and ED A0 80 three.
  EXPECT_EQ(Windows1252FromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"), "Caf\xE9 \x80");
  EXPECT_EQ(Windows1252FromUtf8("\xE4\xB8\xAD"), "?");        // a CJK character
  EXPECT_EQ(Windows1252FromUtf8("\xF0\x9F\x98\x80!"), "?!");  // beyond U+FFFF
  // 0xE9 announces two more bytes, but z is not one of them: only 0xE9 is replaced, and z must
  // survive.
  EXPECT_EQ(Windows1252FromUtf8("a\xE9z"), "a?z");            // Latin-1, not UTF-8
  EXPECT_EQ(Windows1252FromUtf8("\xC0\xAF"), "??");           // overlong
  EXPECT_EQ(Windows1252FromUtf8("\xED\xA0\x80"), "???");      // a surrogate
  EXPECT_EQ(Windows1252FromUtf8("\xE2\x82"), "??");           // cut short
}

TEST_F(HistoryFileTest, ANewFileGetsTheHeaderOnceAndRowsFollowInOrder) {
  const HistoryFile history(folder);
  history.Append({Row("Food", 5, 5, 10), Row("Rent", 5, 5, 10)});
  history.Append({Row("Food", -2, 3, 2, HistoryAction::Expense)});
  EXPECT_EQ(ReadBytes(Path()),
            Header + FormatHistoryRows({Row("Food", 5, 5, 10), Row("Rent", 5, 5, 10),
                                        Row("Food", -2, 3, 2, HistoryAction::Expense)}));
  // Three rows from four lines: the header is not taken for a row.
  EXPECT_EQ(history.Read().size(), 3u);
}

// A row of an imported line: its date, payee, memo and identity after the six columns.
HistoryRow LineRow(std::string name, std::int32_t change, Amount balance, std::string payee,
                   std::string memo = "", std::string import = "DE02 id 7") {
  // The total is the change with its sign turned: a change of -5 gives a total of 5.
  HistoryRow row = Row(std::move(name), change, balance, -change, HistoryAction::Expense);
  row.Date = "2026-02-27";
  // The payee and the memo are held in UTF-8, unlike the category, which is held in Windows-1252
  // and converted when written.
  row.Payee = std::move(payee);
  row.Memo = std::move(memo);
  row.Import = std::move(import);
  return row;
}

const std::string LineHeader =
    "Time,Action,Category,Amount,Balance,Total,Date,Payee,Memo,Import\r\n";

TEST(HistoryLines, TheLinesColumnsFollowTheSixAndReadBack) {
  const std::vector<HistoryRow> rows = {
      LineRow("Caf\xE9", -5, 10, "Caf\xC3\xA9 Kranz, Mitte", "=card 1234\nslip", "-DE02 #1"),
      Row("Food", 1, 11, 1)};
  // With true every row gets the four columns, so the Food row, which has none of them, ends in
  // four commas.
  const std::string bytes = FormatHistoryRows(rows, true);
  EXPECT_EQ(bytes,
            "2026-03-02T08:15:00,Expense,Caf\xC3\xA9,-5,10,5,2026-02-27,\"Caf\xC3\xA9 Kranz, "
            "Mitte\",'=card 1234\xEF\xBF\xBDslip,'-DE02 #1\r\n"
            "2026-03-02T08:15:00,Deposit,Food,1,11,1,,,,\r\n");
  std::vector<HistoryRow> expected = rows;
  // The line feed comes back as U+FFFD, not as the SUB a category would show, because this text is
  // already UTF-8 and is not converted when read.
  expected[0].Memo = "=card 1234\xEF\xBF\xBDslip";
  EXPECT_EQ(ParseHistory(LineHeader + bytes), expected);
  // Without the columns asked for, only a row that has them gets them.
  EXPECT_EQ(FormatHistoryRows({Row("Food", 1, 11, 1)}),
            "2026-03-02T08:15:00,Deposit,Food,1,11,1\r\n");
  // A date that is none is damage.
  EXPECT_EQ(ParseHistory("2026-03-02T08:15:00,Expense,Food,-5,10,5,27.02.2026,Kiosk,,\r\n"
                         "2026-03-02T08:15:00,Expense,Food,-5,10,5,,,\r\n"),
            std::vector<HistoryRow>{});
}

TEST_F(HistoryFileTest, AnOldFileGetsTheNewHeaderBeforeItsFirstRowWithTheLinesColumns) {
  const std::string old = Header + FormatHistoryRows({Row("Food", 5, 5, 10)});
  WriteBytes(Path(), old);
  const HistoryFile history(folder);
  // A row without the new columns keeps the old six, so it goes under the old header with no
  // second one.
  history.Append({Row("Food", 1, 6, 1)});
  history.Append({LineRow("Food", -4, 2, "Kiosk")});
  // From then on every row has the four columns, a hand-typed one with them empty.
  history.Append({Row("Rent", 9, 9, 9)});
  EXPECT_EQ(ReadBytes(Path()), old + FormatHistoryRows({Row("Food", 1, 6, 1)}) + LineHeader +
                                   FormatHistoryRows({LineRow("Food", -4, 2, "Kiosk")}) +
                                   FormatHistoryRows({Row("Rent", 9, 9, 9)}, true));
  // The second header in the middle of the file gives no row, and lines of six and of ten fields
  // are read side by side.
  EXPECT_EQ(history.Read(),
            (std::vector<HistoryRow>{Row("Food", 5, 5, 10), Row("Food", 1, 6, 1),
                                     LineRow("Food", -4, 2, "Kiosk"), Row("Rent", 9, 9, 9)}));
}

TEST_F(HistoryFileTest, ANewFileOfRowsWithTheLinesColumnsGetsTheirHeaderAlone) {
  const HistoryFile history(folder);
  // One row with the columns decides for the whole append: the Food row before it is written with
  // them empty, under the one header.
  history.Append({Row("Food", 1, 1, 1), LineRow("Food", -4, 2, "Kiosk")});
  EXPECT_EQ(ReadBytes(Path()),
            LineHeader +
                FormatHistoryRows({Row("Food", 1, 1, 1), LineRow("Food", -4, 2, "Kiosk")}, true));
}

TEST_F(HistoryFileTest, ACutOffLineBeforeTheFirstRowWithTheLinesColumnsIsEndedFirst) {
  const std::string complete = Header + FormatHistoryRows({Row("Food", 5, 5, 10)});
  WriteBytes(Path(), complete + "2026-03-02T08:15:00,Dep");
  HistoryFile(folder).Append({LineRow("Food", -4, 1, "Kiosk")});
  // The order matters: without the line feed first, the header would become part of the cut-off
  // line.
  EXPECT_EQ(ReadBytes(Path()), complete + "2026-03-02T08:15:00,Dep\n" + LineHeader +
                                   FormatHistoryRows({LineRow("Food", -4, 1, "Kiosk")}));
}

TEST_F(HistoryFileTest, NoRowsWriteNothing) {
  HistoryFile(folder).Append({});
  EXPECT_FALSE(fs::exists(Path()));
  // A missing file reads as no rows, not as an error.
  EXPECT_TRUE(HistoryFile(folder).Read().empty());
}

TEST_F(HistoryFileTest, AnEmptyFileGetsTheHeader) {
  WriteBytes(Path(), "");
  HistoryFile(folder).Append({Row("Food", 1, 1)});
  EXPECT_EQ(ReadBytes(Path()), Header + FormatHistoryRows({Row("Food", 1, 1)}));
}

TEST_F(HistoryFileTest, ACutOffLastLineIsEndedAndSkippedAndLaterRowsAreRead) {
  const std::string complete = Header + FormatHistoryRows({Row("Food", 5, 5, 10)});
  const std::string cut = "2026-03-02T08:15:00,Deposit,\"Rent, fl";
  WriteBytes(Path(), complete + cut);
  const HistoryFile history(folder);
  history.Append({Row("Car", 3, 3, 3)});
  // The cut falls inside an open quote. The line feed ends that line all the same, so the quote
  // cannot reach into the new row.
  EXPECT_EQ(ReadBytes(Path()), complete + cut + "\n" + FormatHistoryRows({Row("Car", 3, 3, 3)}));
  EXPECT_EQ(history.Read(), (std::vector<HistoryRow>{Row("Food", 5, 5, 10), Row("Car", 3, 3, 3)}));
}

TEST_F(HistoryFileTest, AReadOnlyFileIsRefusedAndKept) {
  const std::string bytes = Header + FormatHistoryRows({Row("Food", 5, 5, 10)});
  WriteBytes(Path(), bytes);
  ::chmod(Path().c_str(), 0444);
  // A try block instead of EXPECT_THROW, because the error's code is checked as well.
  try {
    HistoryFile(folder).Append({Row("Car", 3, 3)});
    FAIL() << "appended to a read-only file";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Code(), IoCode::AccessDenied);
  }
  EXPECT_EQ(ReadBytes(Path()), bytes);
}

TEST_F(HistoryFileTest, SomethingElseInPlaceOfTheFileIsRefusedWithoutWaiting) {
  // Opening a FIFO for writing normally blocks until somebody reads from it. Nobody does here, so
  // an append that waited would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(Path().c_str(), 0644), 0);
  EXPECT_THROW(HistoryFile(folder).Append({Row("Car", 3, 3)}), EInOutError);
  fs::remove(Path());
  fs::create_directory(Path());
  EXPECT_THROW(HistoryFile(folder).Append({Row("Car", 3, 3)}), EInOutError);
  // Reading fails here too: a folder of that name is an error, unlike a missing file.
  EXPECT_THROW(HistoryFile(folder).Read(), EInOutError);
}

TEST_F(HistoryFileTest, EveryFailingCallFailsTheAppendWithItsReason) {
  WriteBytes(Path(), Header + "2026-03-02T08:15:00,Deposit,Fo");  // so that pread is needed
  const std::string before = ReadBytes(Path());
  struct Case {
    Call call;
    int errnum;
    const char* reason;
  };
  for (const Case c :
       {Case{Call::Open, EACCES, "File access denied"},
        Case{Call::Fstat, EIO, "Input/output error"}, Case{Call::ReadAt, EIO, "Input/output error"},
        Case{Call::Write, ENOSPC, "Disk full"}, Case{Call::Fsync, EIO, "Input/output error"},
        Case{Call::Close, EDQUOT, "Disk full"}}) {
    SCOPED_TRACE(NameOf(c.call));
    FaultyFileSystem faulty;
    faulty.FailAt(c.call, 1, c.errnum);
    try {
      HistoryFile(folder, faulty).Append({Row("Car", 3, 3)});
      ADD_FAILURE() << "no failure";
    } catch (const EInOutError& error) {
      // ENOSPC and EDQUOT share one reason, since a used-up quota is a full disk to the user.
      EXPECT_EQ(FailureReason(error), c.reason);
    }
    // A failed open is counted but gives no descriptor to close, so it is taken off. A failed
    // close counts as the close, so a second attempt on the same descriptor would break the
    // balance.
    const int opened = faulty.Count(Call::Open) - (c.call == Call::Open ? 1 : 0);
    EXPECT_EQ(opened, faulty.Count(Call::Close)) << "a descriptor left open";
    // Nothing reached the file before the failing call, or all of it did.
    const std::string now = ReadBytes(Path());
    // The rows were already written when these two calls failed, so the file is put back for the
    // next case to start from the same cut-off line.
    if (c.call == Call::Fsync || c.call == Call::Close) {
      WriteBytes(Path(), before);
    } else {
      EXPECT_EQ(now, before);
    }
  }
}

TEST_F(HistoryFileTest, AllRowsGoInOneWriteAndShortWritesAreCompleted) {
  const std::vector<HistoryRow> rows(50, Row("Food", 5, 5, 10));
  FaultyFileSystem whole;
  HistoryFile(folder, whole).Append(rows);
  // The file is new, so this one write holds the header together with all 50 rows.
  EXPECT_EQ(whole.Count(Call::Write), 1);
  EXPECT_EQ(whole.Count(Call::Fsync), 1);
  FaultyFileSystem shortWrites;
  shortWrites.maxWrite = 7;
  shortWrites.interruptEveryOtherWrite = true;
  HistoryFile(folder, shortWrites).Append(rows);
  // 50 rows from each append. A byte lost or repeated when a short or interrupted write is resumed
  // would damage a line and lower the count.
  EXPECT_EQ(HistoryFile(folder).Read().size(), 100u);
}

// Of a file over 64 MiB, the rows of its last 64 MiB: the file holds A, then nothing readable
// (a hole of zero bytes), then B and C at its end; A starts where the last 64 MiB start, or
// just before, cut by them.
struct TailCase {
  const char* name;
  // How many bytes of A's line lie before the last 64 MiB: 0 puts it wholly inside, 5 cuts it, and
  // its full length makes it end where they start.
  std::int64_t aStartsBeforeTheTail;
  std::vector<std::string> read;
};

// GoogleTest uses this to show a parameter by its name in messages, not as raw bytes.
void PrintTo(const TailCase& tail, std::ostream* out) { *out << tail.name; }

class HistoryTailTest : public HistoryFileTest, public testing::WithParamInterface<TailCase> {};

TEST_P(HistoryTailTest, AFileOver64MiBGivesItsNewestRowsFromTheirFirstWholeLine) {
  constexpr std::int64_t Limit = std::int64_t{64} << 20;
  const std::string a = FormatHistoryRows({Row("A", 1, 1, 1)});
  const std::string bc = FormatHistoryRows({Row("B", 2, 2, 2), Row("C", 3, 3, 3)});
  const std::int64_t bcAt = Limit + 1000;
  // B and C take 37 bytes each, so the size is the limit + 1000 + 2 + 74, and the last 64 MiB
  // start at offset 1076.
  const std::int64_t size = bcAt + 2 + static_cast<std::int64_t>(bc.size());
  {
    std::ofstream file(Path(), std::ios::binary);
    file << Header;
    // Room for the line end written before A, which closes the run of zero bytes so that A starts
    // a line of its own. With 0 the seek goes to 1074 and A starts at 1076; the line feed that
    // shows it is whole then lies one byte before the tail.
    file.seekp(size - Limit - GetParam().aStartsBeforeTheTail - 2);
    file << "\r\n" << a;
    file.seekp(bcAt);
    file << "\r\n" << bc;
  }
  // Guards the sums above: with another size the tail would start elsewhere, and the cases would
  // no longer test its edge.
  ASSERT_EQ(static_cast<std::int64_t>(fs::file_size(Path())), size);
  const HistoryRead read = HistoryFile(folder).ReadNewest();
  std::vector<std::string> names;
  for (const HistoryRow& row : read.Rows) names.push_back(row.Category);
  EXPECT_EQ(names, GetParam().read);
  // Expected even where A, B and C all come back, since bytes before the tail were left out there
  // too.
  EXPECT_TRUE(read.OlderLeftOut);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, HistoryTailTest,
    testing::Values(TailCase{"LineStartsTheTail", 0, {"A", "B", "C"}},
                    TailCase{"LineCutByTheTail", 5, {"B", "C"}},
                    TailCase{
                        "LineEndsJustBeforeTheTail",
                        static_cast<std::int64_t>(FormatHistoryRows({Row("A", 1, 1, 1)}).size()),
                        {"B", "C"}}),
    [](const testing::TestParamInfo<TailCase>& tail) { return std::string(tail.param.name); });

TEST_F(HistoryFileTest, AFileWithinTheLimitIsReadWhole) {
  std::ofstream(Path(), std::ios::binary) << Header << FormatHistoryRows({Row("A", 1, 1, 1)});
  const HistoryRead read = HistoryFile(folder).ReadNewest();
  EXPECT_EQ(read.Rows.size(), 1u);
  EXPECT_FALSE(read.OlderLeftOut);
}

// A line longer than any row is passed over, whatever it holds, and a name longer than a
// budget's reads as its first 25 characters: one 60 MB name neither takes the memory of its
// bytes over again nor hides the rows around it.
TEST_F(HistoryFileTest, ALineLongerThanAnyRowIsPassedOverAndANameIsCutToTwentyFive) {
  const auto line = [](const std::string& name) {
    return "2026-03-02T08:15:00,Deposit," + name + ",5,125,\r\n";
  };
  const std::string longest = std::string(4096 - line("").size() + 2, 'n');
  WriteBytes(Path(), Header + line("Food") + line(std::string(60 << 20, 'x')) + line(longest) +
                         line(longest + "n") + line("Rent"));
  const std::vector<HistoryRow> rows = HistoryFile(folder).Read();
  // Three of five lines: the one with the 60 MB name and the one a byte too long give no row, and
  // the lines after them are still read.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Category, "Food");
  EXPECT_EQ(rows[1].Category, std::string(25, 'n'));
  EXPECT_EQ(rows[2].Category, "Rent");
}

}  // namespace
