// SPDX-License-Identifier: GPL-3.0-or-later
// Fields and lines of comma-separated values with the quoting of RFC 4180.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace storage {

// Appends field to line, in double quotes (each quote doubled) when it holds a comma, a
// semicolon, a tab, a quote or a line break, so that no separator a spreadsheet may be told to
// split at ends it early; a comma goes before every field but the first of a line.
void AppendCsvField(std::string& line, std::string_view field, bool first = false);

// A text (a name) as a field that a spreadsheet shows and never evaluates, whether it splits
// lines at commas or semicolons: the text and each part of it after a comma or a semicolon
// that begins with a control character, or with "=", "+", "-" or "@" after any blanks and
// control characters, gets a leading "'", as does one that would begin so once a reader
// removed a leading "'", so that UnguardedText gives back every text.
std::string GuardedText(std::string_view text);
// Whether text, after any number of "'", begins as a spreadsheet formula may: with a control
// character or its stand-in U+FFFD, or, after blanks and such characters, with = + - or @;
// GuardedText puts a "'" before such a text, and before such a part of one.
bool StartsLikeFormula(std::string_view text);

// The text of a field that GuardedText wrote; a field of an older file without the guard
// reads as it is.
std::string UnguardedText(std::string_view field);

// U+FFFD in UTF-8: what the CSV files hold in place of a control character.
inline constexpr std::string_view ControlStandIn = "\xEF\xBF\xBD";

// text (UTF-8) with each control character, and each U+FFFD that stands for one, as by: a
// text read from a field (by U+FFFD) or a name (by SUB, for Windows-1252), which NameAsField
// writes as it was.
std::string ControlsReplaced(std::string_view text, std::string_view by);

// A name in UTF-8 as every CSV file of Brindlow's holds it: each control character (NUL, tab,
// line ends and the others, C1 included) as U+FFFD, which no reader takes for a separator, a
// line end or the end of the text, then guarded.
std::string NameAsField(std::string_view name);

// AppendCsvField(line, NameAsField(name), first), without a copy of a name that needs no
// change: most names, written a hundred thousand at a time by a statement's CSV.
void AppendNameField(std::string& line, std::string_view name, bool first = false);

// Puts the fields of one line without its line end into fields, reusing the strings it holds
// (a reader of many lines allocates only for the first). False when a quoted field is not
// closed or a closing quote is followed by anything but a comma.
bool SplitCsvLine(std::string_view line, std::vector<std::string>& fields);

// Calls take with each line of bytes that is not empty, without its line end (CR LF, or a
// bare LF): the side files beside the budget keep one record a line.
template <typename Take>
void ForEachLine(std::string_view bytes, Take take) {
  while (!bytes.empty()) {
    const std::size_t end = std::min(bytes.find('\n'), bytes.size());
    std::string_view line = bytes.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty()) take(line);
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
  }
}

}  // namespace storage
