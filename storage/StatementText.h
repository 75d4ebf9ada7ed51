// SPDX-License-Identifier: GPL-3.0-or-later
// What every statement reader does to its text: encodings, line ends of any kind, trimmed
// and bounded fields, numbers with their separators and dates of three numbers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "storage/Statement.h"

namespace storage {

// No field of a statement is longer; a longer one makes the file unreadable.
inline constexpr std::size_t MaxStatementFieldBytes = 4096;

// bytes without a UTF-8 byte-order mark at its start.
std::string_view WithoutByteOrderMark(std::string_view bytes);

bool IsValidUtf8(std::string_view bytes);

// Whether every byte is below 0x80, the same text in every encoding read.
bool IsAscii(std::string_view bytes);

// bytes in encoding as UTF-8; every byte of Windows-1252 and ISO-8859-1 has a character, and
// each byte of a malformed UTF-8 sequence becomes U+FFFD.
std::string DecodeText(std::string_view bytes, TextEncoding encoding);

// UTF-8 as it is, anything else as Windows-1252.
std::string DecodeGuessingEncoding(std::string_view bytes);

// The text of a field: controls (a line break in a quoted field among them) become spaces,
// spaces at both ends go. Throws StatementError at line when it is longer than
// MaxStatementFieldBytes.
std::string FieldText(std::string_view text, int line);
// The same into field, whose room is reused.
void AssignFieldText(std::string& field, std::string_view text, int line);

// How often needle stands in text, not overlapping: a reader's estimate of its lines, so that
// they are reserved at once rather than moved at each growth.
std::size_t Occurrences(std::string_view text, std::string_view needle);

std::string_view TrimSpaces(std::string_view text);

// The lines of a text whose lines end in CR LF, LF or CR alone, each without its end.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line);
  int Number() const { return number_; }  // of the line Next gave last, from 1

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int number_ = 0;
};

// The line, from 1, on which the byte at offset stands, counting line ends of any kind.
int LineOfOffset(std::string_view text, std::size_t offset);

// A number as banks write it: spaces anywhere around, a sign before ("-", "+") or after ("-"),
// digits grouped by thousands (when thousands is not 0) and decimals after decimal. Nothing
// for anything else, for a misplaced separator and for a value that does not fit.
std::optional<ExactAmount> ParseBankNumber(std::string_view text, char decimal, char thousands);

// Whether text is digits only, at least one.
bool AllDigits(std::string_view text);

// The value of at most nine digits.
int DigitsValue(std::string_view digits);

// Four-digit year of a two-digit one: 70 to 99 are 1970 to 1999, the rest 2000 to 2069.
int FullYear(int year, std::size_t digits);

}  // namespace storage
