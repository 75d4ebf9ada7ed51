// SPDX-License-Identifier: GPL-3.0-or-later
// Fields and lines of comma-separated values with the quoting of RFC 4180.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace storage {

// Appends field to line, in double quotes (each quote doubled) when it holds a comma, a
// quote or a line break; a comma goes before every field but the first of a line.
void AppendCsvField(std::string& line, std::string_view field, bool first = false);

// A text (a name) as a field that a spreadsheet shows and never evaluates: one that begins
// with "=", "+", "-", "@", a tab or a CR gets a leading "'", as does one that would begin so
// once a reader removed a leading "'", so that UnguardedText gives back every text.
std::string GuardedText(std::string_view text);
// Whether GuardedText puts a "'" before text.
bool StartsLikeFormula(std::string_view text);

// The text of a field that GuardedText wrote; a field of an older file without the guard
// reads as it is.
std::string_view UnguardedText(std::string_view field);

// Puts the fields of one line without its line end into fields, reusing the strings it holds
// (a reader of many lines allocates only for the first). False when a quoted field is not
// closed or a closing quote is followed by anything but a comma.
bool SplitCsvLine(std::string_view line, std::vector<std::string>& fields);

}  // namespace storage
