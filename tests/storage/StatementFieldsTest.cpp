// SPDX-License-Identifier: GPL-3.0-or-later
// The fields of statements: dates and amounts in banks' forms, line ends of every kind,
// records with quoted delimiters and line breaks, and the encodings.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "storage/BankCsv.h"
#include "storage/StatementText.h"

using namespace storage;

namespace {

struct DateCase {
  const char* text;
  DateForm form;
  const char* expected;  // "" when it is no date of that form
};

void PrintTo(const DateCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class CsvDate : public testing::TestWithParam<DateCase> {};

TEST_P(CsvDate, ReadsInItsForm) {
  const std::optional<StatementDate> date = ParseCsvDate(GetParam().text, GetParam().form);
  EXPECT_EQ(date ? IsoDateText(*date) : "", GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CsvDate,
    testing::Values(DateCase{"31.01.2024", DateForm::DayMonthYear, "2024-01-31"},
                    DateCase{"31.01.2024", DateForm::MonthDayYear, ""},
                    DateCase{"1/31/24", DateForm::MonthDayYear, "2024-01-31"},
                    DateCase{"03/04/99", DateForm::DayMonthYear, "1999-04-03"},
                    DateCase{"2024-01-31", DateForm::YearMonthDay, "2024-01-31"},
                    DateCase{"2024-01-31", DateForm::DayMonthYear, ""},
                    DateCase{"2024-01-31T10:15:00", DateForm::YearMonthDay, "2024-01-31"},
                    DateCase{"31.01.2024 10:15", DateForm::DayMonthYear, "2024-01-31"},
                    DateCase{"20240131", DateForm::YearMonthDay, "2024-01-31"},
                    DateCase{"31012024", DateForm::DayMonthYear, "2024-01-31"},
                    DateCase{"310124", DateForm::DayMonthYear, "2024-01-31"},
                    DateCase{"31 Jan 2024", DateForm::MonthDayYear, "2024-01-31"},
                    DateCase{"Jan 31, 2024", DateForm::DayMonthYear, "2024-01-31"},
                    DateCase{"01-Feb-24", DateForm::DayMonthYear, "2024-02-01"},
                    DateCase{"29.02.2023", DateForm::DayMonthYear, ""},
                    DateCase{"31.01.2024x", DateForm::DayMonthYear, ""},
                    DateCase{"Total", DateForm::DayMonthYear, ""},
                    DateCase{"1.2", DateForm::DayMonthYear, ""}));

struct AmountCase {
  const char* text;
  char decimal;
  char thousands;
  const char* expected;  // "" when it is no amount
};

void PrintTo(const AmountCase& c, std::ostream* out) {
  *out << '"' << c.text << "\" " << c.decimal << (c.thousands ? c.thousands : '0');
}

class CsvAmount : public testing::TestWithParam<AmountCase> {};

TEST_P(CsvAmount, KeepsEveryDecimal) {
  const std::optional<ExactAmount> amount =
      ParseCsvAmount(GetParam().text, GetParam().decimal, GetParam().thousands);
  EXPECT_EQ(amount ? ExactAmountText(*amount) : "", GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CsvAmount,
    testing::Values(
        AmountCase{"-1.234,56", ',', '.', "-1234.56"},
        AmountCase{"1,234,567.8", '.', ',', "1234567.8"},
        AmountCase{"1 234,50", ',', ' ', "1234.50"}, AmountCase{"12,50-", ',', 0, "-12.50"},
        AmountCase{"+7", '.', 0, "7"}, AmountCase{"(42.10)", '.', ',', "-42.10"},
        AmountCase{"\xC2\xA3"
                   "1,946.80",
                   '.', ',', "1946.80"},
        AmountCase{"12,50 EUR", ',', '.', "12.50"}, AmountCase{"USD -3.5", '.', 0, "-3.5"},
        AmountCase{"0.000001", '.', 0, "0.000001"}, AmountCase{"1,23,4.00", '.', ',', ""},
        AmountCase{"12,3456", '.', ',', ""}, AmountCase{"12.", '.', 0, ""},
        AmountCase{"1.2.3", '.', 0, ""}, AmountCase{"abc", '.', 0, ""},
        AmountCase{"--1", '.', 0, ""}, AmountCase{"99999999999999999999", '.', 0, ""},
        AmountCase{".5", '.', 0, "0.5"}, AmountCase{"-0,00", ',', '.', "0.00"},
        AmountCase{"123456789012345678", '.', 0, "123456789012345678"},
        AmountCase{"1234567890123456789", '.', 0, "1234567890123456789"},
        AmountCase{"-0000000000000000000012.5", '.', 0, "-12.5"}));

// Every text of up to six signs, digits and separators in the plain form (a sign only first,
// no other separator, none last) reads as the canonical reader reads it once the separator
// is a point and a plus is dropped, or not at all where that reader refuses it; the texts of
// other forms are left to the cases above.
TEST(BankNumber, APlainNumberReadsAsItsCanonicalText) {
  const std::string bytes = "-+019.,";
  std::string text;
  const auto check = [&](const auto& self, std::size_t length) -> void {
    for (const char decimal : {'.', ','}) {
      std::string canonical = text;
      for (char& c : canonical)
        if (c == decimal) c = '.';
      if (canonical.starts_with('+')) canonical.erase(0, 1);
      const std::optional<ExactAmount> read = ParseBankNumber(text, decimal, 0);
      const std::optional<ExactAmount> expected = ParseExactAmount(canonical);
      const char other = decimal == '.' ? ',' : '.';
      const bool plain = text.find(other) == std::string::npos &&
                         text.find_first_of("+-", 1) == std::string::npos &&
                         !text.ends_with(decimal);
      if (!plain) continue;
      ASSERT_EQ(read.has_value(), expected.has_value()) << testing::PrintToString(text);
      if (read) {
        ASSERT_EQ(ExactAmountText(*read), ExactAmountText(*expected))
            << testing::PrintToString(text);
      }
    }
    if (length == 6) return;
    for (const char c : bytes) {
      text.push_back(c);
      self(self, length + 1);
      text.pop_back();
      if (testing::Test::HasFatalFailure()) return;
    }
  };
  check(check, 0);
}

TEST(LineReader, EndsLinesAtCrLfLfAndCrAlone) {
  LineReader lines("a\r\nb\nc\rd\r\r\ne");
  std::vector<std::string> read;
  std::string_view line;
  while (lines.Next(line)) read.emplace_back(line);
  EXPECT_EQ(read, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
  EXPECT_EQ(lines.Number(), 6);
  EXPECT_EQ(LineOfOffset("a\r\nb\rc\nd", 7), 4);
}

TEST(CsvRecordReader, KeepsQuotedDelimitersQuotesAndLineBreaksInTheirField) {
  CsvRecordReader records("a;\"b;c\";\"say \"\"hi\"\"\"\r\n\"two\r\nlines\";x\"y\r\nlast;", ';');
  std::vector<std::string> fields;
  ASSERT_TRUE(records.Next(fields));
  EXPECT_EQ(fields, (std::vector<std::string>{"a", "b;c", "say \"hi\""}));
  EXPECT_EQ(records.Line(), 1);
  ASSERT_TRUE(records.Next(fields));
  EXPECT_EQ(fields, (std::vector<std::string>{"two\r\nlines", "x\"y"}));
  EXPECT_EQ(records.Line(), 2);
  ASSERT_TRUE(records.Next(fields));
  EXPECT_EQ(fields, (std::vector<std::string>{"last", ""}));
  EXPECT_EQ(records.Line(), 4);
  EXPECT_EQ(records.Raw(), "last;");
  EXPECT_FALSE(records.Next(fields));
}

TEST(CsvRecordReader, TakesTheRestOfTheTextIntoAQuoteNeverClosed) {
  CsvRecordReader records("a;\"b\r\nc", ';');
  std::vector<std::string> fields;
  ASSERT_TRUE(records.Next(fields));
  EXPECT_EQ(fields, (std::vector<std::string>{"a", "b\r\nc"}));
  EXPECT_FALSE(records.Next(fields));
  CsvRecordReader alone("\"", ',');
  ASSERT_TRUE(alone.Next(fields));
  EXPECT_EQ(fields, (std::vector<std::string>{""}));
  EXPECT_FALSE(alone.Next(fields));
}

TEST(DecodeText, GivesUtf8FromEachEncoding) {
  EXPECT_EQ(DecodeText("Caf\xE9 \x80", TextEncoding::Windows1252), "Caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(DecodeText("Caf\xE9 \x80", TextEncoding::Iso8859_1), "Caf\xC3\xA9 \xC2\x80");
  EXPECT_EQ(DecodeText("Caf\xC3\xA9 \xE9!", TextEncoding::Utf8), "Caf\xC3\xA9 \xEF\xBF\xBD!");
  EXPECT_EQ(DecodeGuessingEncoding("Caf\xE9"), "Caf\xC3\xA9");
  EXPECT_EQ(DecodeGuessingEncoding("Caf\xC3\xA9"), "Caf\xC3\xA9");
  EXPECT_EQ(FieldText("  two\r\nlines\t ", 1), "two  lines");
}

// Long texts are checked eight bytes at a time: a fault at any place of a word, or in the
// bytes after the last whole word, is found.
TEST(DecodeText, FindsAFaultAnywhereInALongText) {
  const std::string ascii(19, 'a');
  EXPECT_TRUE(IsAscii(ascii));
  EXPECT_TRUE(IsValidUtf8(ascii));
  for (std::size_t at = 0; at < ascii.size(); ++at) {
    std::string text = ascii;
    text[at] = '\xE9';
    EXPECT_FALSE(IsAscii(text)) << at;
    EXPECT_FALSE(IsValidUtf8(text)) << at;
    // A whole sequence across the end of a word is fine.
    const std::string valid = ascii.substr(0, at) + "\xE2\x82\xAC" + ascii.substr(at);
    EXPECT_TRUE(IsValidUtf8(valid)) << at;
    EXPECT_FALSE(IsAscii(valid)) << at;
  }
}

}  // namespace

// A field reused from line to line holds only the new text, whatever it held before, and a
// text too long is refused as FieldText refuses it.
TEST(FieldText, AssignedOverAnOldTextKeepsNothingOfIt) {
  const std::string tooLong(MaxStatementFieldBytes + 1, 'x');
  const char* const texts[] = {"", "  two\r\nlines\t ", "a", "Card purchase 12345", " \x7F "};
  std::string field = "an older and longer text than any of these";
  for (const char* text : texts) {
    AssignFieldText(field, text, 1);
    EXPECT_EQ(field, FieldText(text, 1)) << '"' << text << '"';
  }
  EXPECT_THROW(AssignFieldText(field, tooLong, 3), StatementError);
}

TEST(Occurrences, CountsPlacesThatDoNotOverlap) {
  EXPECT_EQ(Occurrences("", "<A>"), 0u);
  EXPECT_EQ(Occurrences("<A>x<A><A>", "<A>"), 3u);
  EXPECT_EQ(Occurrences("aaaa", "aa"), 2u);
  EXPECT_EQ(Occurrences("<A", "<A>"), 0u);
  EXPECT_EQ(Occurrences("abc", ""), 0u);
}
