// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of a bank's CSV file that reading it and guessing its mapping share: records
// split at any delimiter, quoted fields spanning lines, and dates and amounts in banks' forms.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/Statement.h"

namespace storage {

// The records of a decoded text one by one. A field in double quotes may hold the delimiter,
// line breaks and doubled quotes; a quote inside an unquoted field is a character.
class CsvRecordReader {
 public:
  CsvRecordReader(std::string_view text, char delimiter) : text_(text), delimiter_(delimiter) {}

  // The next record's fields, reusing the strings of fields. Throws StatementError on a field
  // longer than the bound of every statement field.
  bool Next(std::vector<std::string>& fields);
  int Line() const { return line_; }  // on which the record Next gave last began, from 1
  // The record Next gave last as it stands in the text, without its line end.
  std::string_view Raw() const { return text_.substr(start_, end_ - start_); }

 private:
  std::string_view text_;
  char delimiter_;
  std::size_t at_ = 0;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  int line_ = 0;
  int nextLine_ = 1;
};

// The decoded text of a CSV file, the byte-order mark gone: bytes themselves when they need
// no change (UTF-8, or plain ASCII in any encoding), else the text put into decoded.
std::string_view CsvText(std::string_view bytes, TextEncoding encoding, std::string& decoded);

// A date in form: three numbers with separators ("31.01.2024", "1/31/24"), a month's English
// name in place of its number ("31 Jan 2024", "Jan 31, 2024"), or digits alone ("20240131");
// a time after it is ignored.
std::optional<StatementDate> ParseCsvDate(std::string_view text, DateForm form);

// The parts of a date before the form is known: the numbers as they stand, the month when
// named. Nothing when text is no date in any form.
struct CsvDateParts {
  int first = 0, second = 0, third = 0;
  std::size_t firstDigits = 0;
  int namedMonth = 0;  // 1 to 12 when the month is a name
  char separator = 0;
};
std::optional<CsvDateParts> SplitCsvDate(std::string_view text);

// An amount of a CSV field: currency signs and codes around it are dropped, and an amount in
// parentheses is negative.
std::optional<ExactAmount> ParseCsvAmount(std::string_view text, char decimal, char thousands);

}  // namespace storage
