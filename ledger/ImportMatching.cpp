// SPDX-License-Identifier: GPL-3.0-or-later
// Day numbers of the calendar, the identities of statement lines and their verdicts.
#include "ledger/ImportMatching.h"

#include <algorithm>
#include <charconv>
#include <memory_resource>
#include <unordered_map>

namespace ledger {

namespace {

// Appends text with its control characters as blanks, so that an identity is one line of a
// file.
void AppendOneLine(std::string& line, std::string_view text) {
  const std::size_t start = line.size();
  line += text;
  for (std::size_t i = start; i < line.size(); ++i)
    if (static_cast<unsigned char>(line[i]) < 0x20 || line[i] == 0x7F) line[i] = ' ';
}

std::string IsoDateOfDay(std::int64_t day) {
  // The civil date of a day number (Howard Hinnant's algorithm).
  day += 719468;
  const std::int64_t era = (day >= 0 ? day : day - 146096) / 146097;
  const std::int64_t dayOfEra = day - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
  const std::int64_t dayOfMonth = dayOfYear - (153 * shifted + 2) / 5 + 1;
  const std::int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  // Written digit by digit: a statement of 100,000 lines makes as many.
  std::string text = "0000-00-00";
  const auto put = [&text](std::int64_t value, std::size_t end, std::size_t digits) {
    for (std::size_t i = 0; i < digits; ++i, value /= 10)
      text[end - i] = static_cast<char>('0' + value % 10);
  };
  if (year < 0 || year > 9999) return std::to_string(year) + text.substr(4);
  put(year, 3, 4);
  put(month, 6, 2);
  put(dayOfMonth, 9, 2);
  return text;
}

}  // namespace

std::int64_t DayNumber(int year, int month, int day) {
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

std::optional<std::int64_t> DayNumberOfIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int parts[3] = {};
  const std::string_view fields[3] = {text.substr(0, 4), text.substr(5, 2), text.substr(8, 2)};
  for (int i = 0; i < 3; ++i) {
    const auto [end, error] =
        std::from_chars(fields[i].data(), fields[i].data() + fields[i].size(), parts[i]);
    if (error != std::errc() || end != fields[i].data() + fields[i].size() ||
        fields[i].front() == '-')
      return std::nullopt;
  }
  const std::int64_t day = DayNumber(parts[0], parts[1], parts[2]);
  // A day the calendar lacks ("2023-02-29") comes back as another date.
  if (parts[1] < 1 || parts[1] > 12 || IsoDateOfDay(day) != text) return std::nullopt;
  return day;
}

std::vector<std::string> LineIdentities(const std::vector<StatementLineKey>& lines) {
  std::vector<std::string> identities;
  identities.reserve(lines.size());
  // How often each line's text came before it, keyed by the identity without its count. A
  // key is a view of the text of the identity that first had it: that identity is made to
  // live on the heap with room for its count, so that neither appending the count nor moving
  // it into the vector moves its text. The table's nodes come from one arena, freed at once.
  std::pmr::monotonic_buffer_resource arena;
  std::pmr::unordered_map<std::string_view, int> seen(&arena);
  seen.reserve(lines.size());
  for (const StatementLineKey& line : lines) {
    std::string identity;
    if (!line.BankId.empty()) {
      identity.reserve(line.Account.size() + 4 + line.BankId.size());
      AppendOneLine(identity, line.Account);
      identity += " id ";
      AppendOneLine(identity, line.BankId);
      identities.push_back(std::move(identity));
      continue;
    }
    // Room for all of it at once, and little more, so that 100,000 identities touch as little
    // new memory as they can: a date of years 0 to 9999 takes 10, the count " #" and at most
    // 10 digits.
    const std::string amount = ExactMoneyText(line.Amount);
    identity.reserve(std::max<std::size_t>(
        line.Account.size() + 12 + amount.size() + 1 + line.Payee.size() + 12, 32));
    AppendOneLine(identity, line.Account);
    identity += ' ';
    identity += IsoDateOfDay(line.Day);
    identity += ' ';
    identity += amount;
    identity += ' ';
    AppendOneLine(identity, line.Payee);
    // A date beyond those years is longer: the room grows now, before the key views the text.
    const std::size_t text = identity.size();
    identity.reserve(text + 12);
    const int n = ++seen[std::string_view(identity.data(), text)];
    identity += " #";
    identity += std::to_string(n);
    identities.push_back(std::move(identity));
  }
  return identities;
}

std::vector<LineVerdict> JudgeLines(const std::vector<StatementLineKey>& lines,
                                    const std::vector<std::string>& identities,
                                    const std::function<bool(const std::string&)>& imported,
                                    const std::vector<TypedEntry>& typed) {
  std::vector<LineVerdict> verdicts(lines.size());
  std::vector<bool> matched(typed.size(), false);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (imported(identities[i])) {
      verdicts[i].Status = LineStatus::AlreadyImported;
      continue;
    }
    const bool inflow = lines[i].Amount > ExactMoney{};
    const std::int64_t whole = RoundHalfEven(lines[i].Amount);
    for (std::size_t t = 0; t < typed.size(); ++t) {
      const TypedEntry& entry = typed[t];
      const std::int64_t apart =
          entry.Day > lines[i].Day ? entry.Day - lines[i].Day : lines[i].Day - entry.Day;
      if (matched[t] || entry.Deposit != inflow || apart > DuplicateDays ||
          entry.Total != (inflow ? whole : -whole))
        continue;
      matched[t] = true;
      verdicts[i] = {LineStatus::PossibleDuplicate, t};
      break;
    }
  }
  return verdicts;
}

}  // namespace ledger
