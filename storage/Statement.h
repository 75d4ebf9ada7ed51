// SPDX-License-Identifier: GPL-3.0-or-later
// A bank's statement as every reader gives it, whatever the file's format: the lines with
// their exact amounts, the closing balances, the CSV mapping and the readers' entry points.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace storage {

// An amount exactly as the bank wrote it: scaled in steps of ten to the minus decimals, so
// "-12.50" is scaled -1250 with 2 decimals and "7" is 7 with 0. Negative for money going out.
// The decimals the file gave are kept ("12.50" stays apart from "12.5" in its text) and
// compare equal by value.
struct ExactAmount {
  std::int64_t scaled = 0;
  int decimals = 0;  // 0 to MaxAmountDecimals
};

inline constexpr int MaxAmountDecimals = 18;

// "-12.50": every decimal kept, a point as the separator, a minus for money going out,
// "0" before a leading point ("0.05"), no plus and no thousands separator.
std::string ExactAmountText(const ExactAmount& amount);

// The amount of a canonical text: an optional "-", digits, optionally "." and digits (at least
// one digit in all, at most MaxAmountDecimals after the point). Nothing for anything else or
// for a value that does not fit.
std::optional<ExactAmount> ParseExactAmount(std::string_view text);

// Below zero, zero or above zero as a is below, equal to or above b by value ("1.5" equals
// "1.50"); exact for every pair.
std::strong_ordering CompareAmounts(const ExactAmount& a, const ExactAmount& b);

// a + b exactly, with the larger number of decimals of the two; nothing when it does not fit.
std::optional<ExactAmount> AddAmounts(const ExactAmount& a, const ExactAmount& b);

// A booking date of the calendar (proleptic Gregorian).
struct StatementDate {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to the month's last

  auto operator<=>(const StatementDate&) const = default;
};

// Whether the day exists: 29 February only in a leap year, years 1 to 9999.
bool IsCalendarDate(int year, int month, int day);

// "2024-01-31".
std::string IsoDateText(const StatementDate& date);

// One line of a statement. Texts are UTF-8, trimmed of spaces at both ends.
struct StatementLine {
  StatementDate date;  // the booking date
  ExactAmount amount;  // negative for money going out
  std::string payee;   // the payee or counterparty; empty if the file names none
  std::string memo;    // memo, purpose or reference; empty if none
  std::string
      bankId;  // the bank's own id of the line (OFX FITID, CAMT AcctSvcrRef, ...); empty if none
  std::string account;   // the account's id as the file gives it (IBAN, number); empty if none
  std::string currency;  // ISO 4217, "EUR"; empty if the file states none
};

// A balance the file states at the end of a statement of one account.
struct ClosingBalance {
  std::string account;  // as StatementLine::account
  ExactAmount amount;
  std::optional<StatementDate> date;  // when the file says on which day
};

enum class StatementFormat { Ofx1, Ofx2, Qif, Camt053, Camt052, Mt940, Csv };

// "OFX 1", "OFX 2", "QIF", "CAMT.053", "CAMT.052", "MT940", "CSV".
std::string_view StatementFormatName(StatementFormat format);

struct Statement {
  StatementFormat format = StatementFormat::Csv;
  std::vector<StatementLine> lines;  // in the file's order
  // One for each statement of the file that states one (a file may hold several accounts).
  std::vector<ClosingBalance> closingBalances;
};

// Why a file is not a statement that can be read. what() is the whole message:
// "Statement.ofx, line 12: a transaction without an amount." (without ", line N" when no line
// helps). A reader that has only the bytes throws it without the file's name; the entry points
// below name the file.
class StatementError : public std::runtime_error {
 public:
  StatementError(std::string fileName, int line, std::string message);

  const std::string& FileName() const { return fileName_; }
  int Line() const { return line_; }  // from 1; 0 when unknown
  const std::string& Message() const { return message_; }

  StatementError NamingFile(std::string fileName) const;

 private:
  std::string fileName_;
  int line_;
  std::string message_;
};

// Thrown instead when every date of a file reads both as day-month and as month-day (QIF,
// "03/04/2024" and no day after the 12th): the caller asks which is meant and reads again with
// ReadOptions::dayMonthOrder set.
class UndecidedDayMonthOrder : public StatementError {
 public:
  using StatementError::StatementError;
};

enum class DayMonthOrder { FromFile, DayFirst, MonthFirst };

enum class TextEncoding { Utf8, Windows1252, Iso8859_1 };

// The order of a CSV date's parts; any non-digits separate them ("31.01.2024", "31/01/24"),
// or none with fixed widths ("20240131"). A two-digit year is 2000 to 2069 or 1970 to 1999.
enum class DateForm { YearMonthDay, DayMonthYear, MonthDayYear };

// How a bank's CSV file is read. Columns count from 0; -1 is "none".
struct CsvMapping {
  char delimiter = ',';
  TextEncoding encoding = TextEncoding::Utf8;
  int headerLines = 1;  // lines skipped before the first statement line; the last is the header
  int dateColumn = 0;
  DateForm dateForm = DateForm::YearMonthDay;
  char decimalSeparator = '.';  // '.' or ','
  char thousandsSeparator = 0;  // 0 for none, or ',', '.', ' ', '\''
  int amountColumn = -1;        // one signed amount; -1 when debit and credit columns are used
  int debitColumn = -1;         // money going out, its sign ignored
  int creditColumn = -1;        // money coming in
  int payeeColumn = -1;
  int memoColumn = -1;

  bool operator==(const CsvMapping&) const = default;
};

// A mapping kept for files whose header line is headerLine (CsvHeaderLine of such a file).
struct RememberedCsvMapping {
  std::string headerLine;
  CsvMapping mapping;
};

// The header line of a CSV file read with mapping: its line number mapping.headerLines (the
// last one skipped), decoded to UTF-8 without its line end; empty when no line is skipped.
std::string CsvHeaderLine(std::string_view bytes, const CsvMapping& mapping);

// The first of remembered whose header line is that of bytes, each read with its own number
// of header lines; nothing when none is.
std::optional<CsvMapping> FindRememberedCsvMapping(
    std::string_view bytes, const std::vector<RememberedCsvMapping>& remembered);

// The mapping the file's content suggests: encoding, delimiter, header lines, the date column
// and form, decimal and thousands separators, amount or debit and credit columns, payee and
// memo. A guess always comes back; reading with it may still fail.
CsvMapping GuessCsvMapping(std::string_view bytes);

// The fields of the first rows lines after the header lines, decoded to UTF-8, for a preview.
std::vector<std::vector<std::string>> CsvPreviewRows(std::string_view bytes,
                                                     const CsvMapping& mapping, int rows);

// A bank's CSV file read with mapping. Throws StatementError without a file's name.
Statement ReadCsvStatement(std::string_view bytes, const CsvMapping& mapping);

// A file over this size is refused before it is read.
inline constexpr std::size_t MaxStatementBytes = 64u << 20;

struct ReadOptions {
  DayMonthOrder dayMonthOrder = DayMonthOrder::FromFile;  // QIF dates
  // A CSV file is read with csvMapping when there is one, else with the one remembered for its
  // header line, else with the guess.
  std::optional<CsvMapping> csvMapping;
  std::vector<RememberedCsvMapping> remembered;
};

// Whether ReadStatement takes bytes for a bank's CSV file: text, not only spaces, that none of
// the other formats' readers claims.
bool IsCsvStatement(std::string_view bytes);

// The statement in bytes, its format found from the content alone. fileName names the file
// in a StatementError.
Statement ReadStatement(std::string_view bytes, const std::string& fileName,
                        const ReadOptions& options = {});

// The statement in the file at path, refused by its size over MaxStatementBytes; a file that
// cannot be read is a StatementError too, named by the file's name without its folder.
Statement ReadStatementFile(const std::filesystem::path& path, const ReadOptions& options = {});

}  // namespace storage
