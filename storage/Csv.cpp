// SPDX-License-Identifier: GPL-3.0-or-later
// RFC 4180 quoting, written and read.
#include "storage/Csv.h"

#include <algorithm>

namespace storage {

namespace {

constexpr std::string_view FormulaStarts = "=+-@\t\r";

}  // namespace

bool StartsLikeFormula(std::string_view text) {
  const std::size_t first = text.find_first_not_of('\'');
  return first != std::string_view::npos &&
         FormulaStarts.find(text[first]) != std::string_view::npos;
}

std::string GuardedText(std::string_view text) {
  std::string guarded;
  if (StartsLikeFormula(text)) guarded += '\'';
  guarded += text;
  return guarded;
}

std::string_view UnguardedText(std::string_view field) {
  if (field.starts_with('\'') && StartsLikeFormula(field)) field.remove_prefix(1);
  return field;
}

void AppendCsvField(std::string& line, std::string_view field, bool first) {
  if (!first) line += ',';
  // One pass over the field: find_first_of looks for each of its bytes in the set in turn.
  if (std::none_of(field.begin(), field.end(),
                   [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; })) {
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
    if (line.empty()) break;
    line.remove_prefix(1);  // the comma
  }
  fields.resize(count);
  return true;
}

}  // namespace storage
