// SPDX-License-Identifier: GPL-3.0-or-later
// The Budget.dta format: the writer's lines, and the reader's four field reads with the
// order in which they fill a table.
#include "storage/BudgetFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "ledger/PeriodTable.h"
#include "ledger/WholeNumber.h"
#include "storage/EInOutError.h"
#include "storage/RealField.h"
#include "storage/RealFieldReader.h"

namespace storage {

using namespace ledger;

namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char CtrlZ = '\x1a';
constexpr std::size_t IntegerTokenLength = 32;
constexpr std::size_t RealTokenLength = 64;

void AppendLine(std::string& out, std::string_view line) {
  out += line;
  out += CarriageReturn;
  out += LineFeed;
}

[[noreturn]] void FailNumber() { throw EInOutError(IoCode::InvalidNumericInput); }

// A read position in the file's bytes. A Ctrl-Z ends the readable data wherever it stands.
class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

  // An integer of a 16-bit field; one that does not fit fails like a bad number.
  std::int16_t ReadIntegerField() {
    const std::string_view token = NextToken(IntegerTokenLength);
    if (token.empty()) return 0;
    const std::optional<Amount> value = TryParseAmount(token);
    if (!value) FailNumber();
    return *value;
  }

  PeriodDays ReadRealField() {
    const std::string_view token = NextToken(RealTokenLength);
    if (token.empty()) return 0.0f;
    const std::optional<PeriodDays> value = ReadRealToken(token);
    if (!value) FailNumber();
    return *value;
  }

  // The rest of the line as it stands, blanks and lone LFs included, cut to a name's length.
  std::string ReadNameField() {
    const std::size_t start = pos_;
    while (pos_ < bytes_.size() && pos_ - start < MaxNameLength && bytes_[pos_] != CarriageReturn &&
           bytes_[pos_] != CtrlZ) {
      ++pos_;
    }
    return std::string(bytes_.substr(start, pos_ - start));
  }

  // Past the next CR and an LF right after it. Only CR ends a line.
  void SkipLine() {
    while (!AtEnd()) {
      if (bytes_[pos_++] == CarriageReturn) {
        if (pos_ < bytes_.size() && bytes_[pos_] == LineFeed) ++pos_;
        return;
      }
    }
  }

 private:
  bool AtEnd() const { return pos_ >= bytes_.size() || bytes_[pos_] == CtrlZ; }

  static bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

  // The next run of non-blank characters, across line ends, at most maxLength of them;
  // empty at the end of the data. Whatever follows stays for the line skip.
  std::string_view NextToken(std::size_t maxLength) {
    while (!AtEnd() && IsBlank(bytes_[pos_])) ++pos_;
    const std::size_t start = pos_;
    while (pos_ < bytes_.size() && pos_ - start < maxLength && !IsBlank(bytes_[pos_])) ++pos_;
    return bytes_.substr(start, pos_ - start);
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// The line of the real field of value. Nearly every period is one of the seven of the period table,
// whose fields are worked out once: the save and the check of a loaded file format 101 of them.
void AppendRealLine(std::string& out, PeriodDays value) {
  static const std::array<std::string, PeriodTable.size()> fields = [] {
    std::array<std::string, PeriodTable.size()> texts;
    for (std::size_t i = 0; i < PeriodTable.size(); ++i)
      texts[i] = FormatRealField(PeriodTable[i].days);
    return texts;
  }();
  // Compared bit for bit, so that a negative zero or a NaN never passes for a period.
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < PeriodTable.size(); ++i)
    if (std::bit_cast<std::uint32_t>(PeriodTable[i].days) == bits)
      return AppendLine(out, fields[i]);
  AppendLine(out, FormatRealField(value));
}

}  // namespace

std::string FormatBudget(const CategoryTable& table) {
  // A table never holds more than its capacity; the cut only keeps a broken count from
  // reaching past the arrays.
  const int count = std::min<int>(table.CatCount, MaxCategories);
  std::string out;
  // A category takes at most 25 + 6 + 6 + 23 bytes and four line ends.
  out.reserve(32 + static_cast<std::size_t>(std::max(count, 0)) * 72);
  AppendLine(out, std::to_string(count));
  AppendRealLine(out, table.TotalsPeriod);
  for (int i = 1; i <= count; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    // As the table stores names: a CR or Ctrl-Z set behind its back would break the lines.
    AppendLine(out, StoredName(table.CatName[slot]));
    AppendLine(out, std::to_string(table.CatBalance[slot]));
    AppendLine(out, std::to_string(table.CatBudget[slot]));
    AppendRealLine(out, table.CatPeriod[slot]);
  }
  return out;
}

CategoryTable ParseBudget(std::string_view bytes) {
  FieldReader reader(bytes);
  CategoryTable table;

  table.CatCount = reader.ReadIntegerField();
  reader.SkipLine();
  if (table.CatCount > MaxCategories) FailNumber();

  table.TotalsPeriod = reader.ReadRealField();
  reader.SkipLine();

  for (std::size_t i = 1; i <= static_cast<std::size_t>(std::max<int>(table.CatCount, 0)); ++i) {
    table.CatName[i] = reader.ReadNameField();
    reader.SkipLine();
    table.CatBalance[i] = reader.ReadIntegerField();
    reader.SkipLine();
    table.CatBudget[i] = reader.ReadIntegerField();
    reader.SkipLine();
    table.CatPeriod[i] = reader.ReadRealField();
    reader.SkipLine();
  }
  return table;
}

}  // namespace storage
