// SPDX-License-Identifier: GPL-3.0-or-later
// RFC 4180 quoting, written and read.
#include "storage/Csv.h"

#include <algorithm>
#include <array>

namespace storage {

namespace {

constexpr std::string_view FormulaStarts = "=+-@";
// Where a spreadsheet may be told to split a line: each part of a name after one is guarded as
// the name's start is, since a reader splitting there would take it for a cell of its own.
constexpr std::string_view Splits = ",;";
// U+FFFD in UTF-8, which stands for a control character.
constexpr std::string_view StandIn = ControlStandIn;

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The bytes that leave a name as it is in NameAsField and AppendCsvField: none of a control
// (C0, DEL, or the first of a C1 one's two), of U+FFFD, a quote of either kind, or a split.
constexpr std::array<bool, 256> PlainNameBytes = [] {
  std::array<bool, 256> plain{};
  for (std::size_t c = 0x20; c < plain.size(); ++c) plain[c] = true;
  for (const int c : {0x7F, 0xC2, 0xEF, int{','}, int{';'}, int{'"'}, int{'\''}})
    plain[static_cast<std::size_t>(c)] = false;
  return plain;
}();

// The bytes after which AppendCsvField quotes a field. A semicolon and a tab as well as the
// comma: a spreadsheet told to split at either must not find a field's end, and then a
// formula, inside a name. A table, so that a field is looked at once, one look-up a byte: the
// millions of fields of a long session's rows go through here at its save.
constexpr std::array<bool, 256> QuotedBytes = [] {
  std::array<bool, 256> quoted{};
  for (const char c : std::string_view(",;\t\"\r\n")) quoted[static_cast<unsigned char>(c)] = true;
  return quoted;
}();

bool NeedsQuotes(std::string_view field) {
  return std::any_of(field.begin(), field.end(),
                     [](char c) { return QuotedBytes[static_cast<unsigned char>(c)]; });
}

// The length of the control character that text starts with as UTF-8: a C0 one or DEL (one
// byte), a C1 one (U+0080 to U+009F, two bytes); 0 for any other start.
std::size_t ControlLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (IsControl(lead)) return 1;
  if (lead == 0xC2 && text.size() > 1 && static_cast<unsigned char>(text[1]) >= 0x80 &&
      static_cast<unsigned char>(text[1]) <= 0x9F)
    return 2;
  return 0;
}

}  // namespace

bool StartsLikeFormula(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of('\''), text.size()));
  if (ControlLength(text) > 0 || text.starts_with(StandIn)) return true;
  for (;;) {
    if (text.starts_with(' '))
      text.remove_prefix(1);
    else if (text.starts_with(StandIn))
      text.remove_prefix(StandIn.size());
    else
      break;
  }
  return !text.empty() && FormulaStarts.find(text.front()) != std::string_view::npos;
}

std::string GuardedText(std::string_view text) {
  std::string guarded;
  for (;;) {
    const std::size_t end = std::min(text.find_first_of(Splits), text.size());
    if (StartsLikeFormula(text.substr(0, end))) guarded += '\'';
    guarded += text.substr(0, std::min(end + 1, text.size()));
    if (end >= text.size()) return guarded;
    text.remove_prefix(end + 1);
  }
}

std::string UnguardedText(std::string_view field) {
  std::string text;
  for (;;) {
    const std::size_t end = std::min(field.find_first_of(Splits), field.size());
    std::string_view part = field.substr(0, end);
    if (part.starts_with('\'') && StartsLikeFormula(part)) part.remove_prefix(1);
    text += part;
    if (end >= field.size()) return text;
    text += field[end];
    field.remove_prefix(end + 1);
  }
}

std::string ControlsReplaced(std::string_view text, std::string_view by) {
  std::string replaced;
  replaced.reserve(text.size());
  while (!text.empty()) {
    const std::size_t control = text.starts_with(StandIn) ? StandIn.size() : ControlLength(text);
    if (control > 0) {
      replaced += by;
      text.remove_prefix(control);
    } else {
      replaced += text.front();
      text.remove_prefix(1);
    }
  }
  return replaced;
}

std::string NameAsField(std::string_view name) {
  return GuardedText(ControlsReplaced(name, ControlStandIn));
}

void AppendNameField(std::string& line, std::string_view name, bool first) {
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return PlainNameBytes[static_cast<unsigned char>(c)];
  });
  // Of such a name only a formula's start after blanks needs the guard.
  const std::size_t start = name.find_first_not_of(' ');
  if (!plain || (start != std::string_view::npos &&
                 FormulaStarts.find(name[start]) != std::string_view::npos)) {
    AppendCsvField(line, NameAsField(name), first);
    return;
  }
  if (!first) line += ',';
  line += name;
}

void AppendCsvField(std::string& line, std::string_view field, bool first) {
  if (!first) line += ',';
  if (!NeedsQuotes(field)) {
    line += field;
    return;
  }
  line += '"';
  for (const char c : field) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

bool SplitCsvLine(std::string_view line, std::vector<std::string>& fields) {
  std::size_t count = 0;
  const auto next = [&]() -> std::string& {
    if (count == fields.size()) fields.emplace_back();
    std::string& field = fields[count++];
    field.clear();
    return field;
  };
  for (;;) {
    std::string& field = next();
    if (!line.empty() && line.front() == '"') {
      // A quoted field: up to the quote that is not doubled.
      line.remove_prefix(1);
      for (;;) {
        const std::size_t quote = line.find('"');
        if (quote == std::string_view::npos) return false;
        field.append(line.substr(0, quote));
        line.remove_prefix(quote + 1);
        // With a""b",c left after the opening quote, the rounds append a, a quote and b, then stop
        // before the comma.
        if (line.empty() || line.front() != '"') break;
        field += '"';
        line.remove_prefix(1);
      }
      if (!line.empty() && line.front() != ',') return false;
    } else {
      const std::size_t comma = std::min(line.find(','), line.size());
      field.append(line.substr(0, comma));
      line.remove_prefix(comma);
    }
    // Tested before the comma is removed, so "a," still yields a second, empty field, and an empty
    // line yields one.
    if (line.empty()) break;
    line.remove_prefix(1);  // the comma
  }
  // Drops strings left from a longer earlier line; a false return skips this, so fields is then
  // not usable.
  fields.resize(count);
  return true;
}

}  // namespace storage
