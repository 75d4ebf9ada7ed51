// SPDX-License-Identifier: GPL-3.0-or-later
// Import.mappings: each bank's CSV layout kept by its header line reads back, a line that is
// none is left out, and a layout kept again replaces the one kept before.
#include <gtest/gtest.h>

#include "storage/CsvMappings.h"

using namespace storage;

namespace {

CsvMapping German() {
  CsvMapping mapping;
  mapping.delimiter = ';';
  mapping.encoding = TextEncoding::Windows1252;
  mapping.headerLines = 5;
  mapping.dateColumn = 1;
  mapping.dateForm = DateForm::DayMonthYear;
  mapping.decimalSeparator = ',';
  mapping.thousandsSeparator = '.';
  mapping.amountColumn = -1;
  mapping.debitColumn = 7;
  mapping.creditColumn = 8;
  mapping.payeeColumn = 3;
  mapping.memoColumn = 4;
  return mapping;
}

TEST(CsvMappings, ReadBackByTheirHeaderLines) {
  const std::vector<RememberedCsvMapping> mappings = {
      {"Buchungstag;Valuta;Auftraggeber/Empf\xC3\xA4nger;\"Verwendungszweck\"", German()},
      {"Date,Description,Amount", CsvMapping{}}};
  const std::string bytes = FormatCsvMappings(mappings);
  const std::vector<RememberedCsvMapping> read = ParseCsvMappings(bytes);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].headerLine, mappings[0].headerLine);
  EXPECT_EQ(read[0].mapping, German());
  EXPECT_EQ(read[1].headerLine, "Date,Description,Amount");
  EXPECT_EQ(read[1].mapping, CsvMapping{});
  EXPECT_EQ(FormatCsvMappings(read), bytes);
}

TEST(CsvMappings, LeaveOutLinesThatAreNoMapping) {
  const std::string good = FormatCsvMappings({{"Date,Amount", CsvMapping{}}});
  const std::vector<RememberedCsvMapping> read = ParseCsvMappings(
      "\"Date,Amount\",44,0,1,0,0,46,0,-1,-1,-1,-1,-1,-1\r\n"  // one field too many
      "\"Date,Amount\",44,7,1,0,0,46,0,-1,-1,-1,-1,-1\r\n"     // an encoding that is none
      "\"Date,Amount\",x,0,1,0,0,46,0,-1,-1,-1,-1,-1\r\n"      // a delimiter that is no number
      "\"Date,Amount,44,0,1,0,0,46,0,-1,-1,-1,-1,-1\r\n" +     // a quote not closed
      good);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].headerLine, "Date,Amount");
}

TEST(CsvMappings, AMappingKeptAgainReplacesTheOneBefore) {
  std::vector<RememberedCsvMapping> mappings;
  RememberCsvMapping(mappings, "Date,Amount", CsvMapping{});
  RememberCsvMapping(mappings, "Datum;Betrag", German());
  RememberCsvMapping(mappings, "Date,Amount", German());
  ASSERT_EQ(mappings.size(), 2u);
  EXPECT_EQ(mappings[0].headerLine, "Datum;Betrag");
  EXPECT_EQ(mappings[1].headerLine, "Date,Amount");
  EXPECT_EQ(mappings[1].mapping, German());
}

}  // namespace
