// SPDX-License-Identifier: GPL-3.0-or-later
// Which lines of a statement are new: a line's identity (the bank's own id within its
// account, or else what the line says and how often the same line came before it in the
// file), the lines imported before, and the typed entries a line may duplicate.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/WholeUnits.h"

namespace ledger {

// A day of the calendar as a count of days since 1970-01-01 (negative before).
std::int64_t DayNumber(int year, int month, int day);

// "2024-01-31" as its day number; nothing for any other text or a day the calendar lacks.
std::optional<std::int64_t> DayNumberOfIsoDate(std::string_view text);

// What identifies a line: what the statement says of it, texts in UTF-8 (views into the
// statement, which outlives the key).
struct StatementLineKey {
  std::int64_t Day = 0;  // its booking date's DayNumber
  ExactMoney Amount;
  std::string_view Payee;
  std::string_view BankId;  // empty when the file gives none
  std::string_view Account;
};

// The identity of each line, in order: "<account> id <bank id>" where the bank gave an id,
// otherwise "<account> <date> <amount> <payee> #<n>", n counting the same account, date,
// amount and payee from 1 in file order, so that two identical coffees of a day are two
// lines and a second statement overlapping the first names its lines alike. Amounts compare
// by value ("4.50" and "4.5" alike). One line with no control characters.
std::vector<std::string> LineIdentities(const std::vector<StatementLineKey>& lines);

// A deposit or expense a person typed, as the history holds it.
struct TypedEntry {
  std::int64_t Day = 0;  // its booking date's DayNumber
  bool Deposit = false;  // else an expense
  std::int64_t Total = 0;
};

enum class LineStatus { New, AlreadyImported, PossibleDuplicate };

struct LineVerdict {
  LineStatus Status = LineStatus::New;
  // For a possible duplicate: the index in typed of the entry it may repeat.
  std::optional<std::size_t> Entry;
};

// How far apart a typed entry and a line of the bank may be and still be one payment: the
// bank books a card payment a few days after it was made.
inline constexpr std::int64_t DuplicateDays = 3;

// The verdict of each line: already imported when imported holds its identity; else a
// possible duplicate of the first typed entry not yet matched with the same direction and
// whole amount (the line's own amount rounded) within DuplicateDays of it; else new. Each
// typed entry is matched with one line at most, so of two coffees one typed is one offered.
std::vector<LineVerdict> JudgeLines(const std::vector<StatementLineKey>& lines,
                                    const std::vector<std::string>& identities,
                                    const std::function<bool(const std::string&)>& imported,
                                    const std::vector<TypedEntry>& typed);

}  // namespace ledger
