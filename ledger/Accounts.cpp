// SPDX-License-Identifier: GPL-3.0-or-later
// Account kinds and dates as words, the check of a typed account, the accounts' total and the
// line that compares it with the envelopes.
#include "ledger/Accounts.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "ledger/BudgetArithmetic.h"

namespace ledger {

namespace {

constexpr std::string_view KindWords[] = {"bank", "cash", "card"};

bool InTotalsRange(const ExactMoney& amount) {
  const std::int64_t rounded = RoundHalfEven(amount);
  return rounded >= std::numeric_limits<std::int32_t>::min() &&
         rounded <= std::numeric_limits<std::int32_t>::max() &&
         amount.Units >= std::numeric_limits<std::int32_t>::min() &&
         amount.Units <= std::numeric_limits<std::int32_t>::max();
}

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::string_view AccountKindWord(AccountKind kind) {
  return KindWords[static_cast<std::size_t>(kind)];
}

std::optional<AccountKind> AccountKindOfWord(std::string_view word) {
  const auto found = std::ranges::find(KindWords, word);
  if (found == std::end(KindWords)) return std::nullopt;
  return static_cast<AccountKind>(found - std::begin(KindWords));
}

std::string IsoDate(std::chrono::year_month_day date) {
  const int year = static_cast<int>(date.year());
  const unsigned month = static_cast<unsigned>(date.month());
  const unsigned day = static_cast<unsigned>(date.day());
  std::string text(10, '0');
  text[4] = text[7] = '-';
  for (int i = 3, y = year; i >= 0; --i, y /= 10)
    text[static_cast<std::size_t>(i)] = char('0' + y % 10);
  text[5] = char('0' + month / 10);
  text[6] = char('0' + month % 10);
  text[8] = char('0' + day / 10);
  text[9] = char('0' + day % 10);
  return text;
}

std::optional<std::chrono::year_month_day> ParseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto number = [text](std::size_t from, std::size_t length) -> std::optional<int> {
    int value = 0;
    for (std::size_t i = from; i < from + length; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
  if (!year || !month || !day) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{*year},
                                         std::chrono::month{static_cast<unsigned>(*month)},
                                         std::chrono::day{static_cast<unsigned>(*day)}};
  if (!date.ok()) return std::nullopt;
  return date;
}

AccountOrRefusal CheckAccount(const AccountEntry& entry, std::chrono::year_month_day today) {
  Account account;
  account.Name = Trimmed(entry.Name);
  if (account.Name.empty()) return {std::nullopt, "Name: type the account's name"};
  account.Kind = entry.Kind;
  const auto balance = ParseExactMoney(Trimmed(entry.Balance));
  if (!balance) return {std::nullopt, "Balance: type an amount, such as 1234.56 or -80"};
  if (!InTotalsRange(*balance))
    return {std::nullopt, "Balance: out of range (from -2147483648 to 2147483647)"};
  account.Balance = *balance;
  const auto date = ParseIsoDate(Trimmed(entry.AsOf));
  if (!date) return {std::nullopt, "As of: type the date as YYYY-MM-DD"};
  if (std::chrono::sys_days{*date} > std::chrono::sys_days{today})
    return {std::nullopt, "As of: the date lies in the future"};
  account.AsOf = *date;
  return {account, {}};
}

std::optional<std::int64_t> AccountsTotal(const AccountList& accounts) {
  if (accounts.empty()) return std::nullopt;
  ExactMoney sum;
  for (const Account& account : accounts) {
    const auto next = Plus(sum, account.Balance);
    if (!next) return std::nullopt;
    sum = *next;
  }
  return RoundHalfEven(sum);
}

std::string DifferenceText(std::int64_t accounts, std::int64_t envelopes) {
  std::string text = "Accounts " + AmountText(accounts) + " \xE2\x88\x92 envelopes " +
                     AmountText(envelopes) + " = ";
  if (accounts > envelopes) return text + AmountText(accounts - envelopes) + " not in any envelope";
  if (envelopes > accounts)
    return text + AmountText(envelopes - accounts) + " more in envelopes than in the accounts";
  return text + "0";
}

Account& StatementAccount(AccountList& accounts, std::string_view accountId,
                          std::chrono::year_month_day firstSeen) {
  const std::string id = accountId.empty() ? "statement" : std::string(accountId);
  const auto found = std::ranges::find(accounts, id, &Account::Id);
  if (found != accounts.end()) return *found;
  return accounts.emplace_back(Account{id, id, AccountKind::Bank, {}, firstSeen});
}

void SetFromStatement(AccountList& accounts, std::string_view accountId, const ExactMoney& balance,
                      std::chrono::year_month_day date) {
  Account& account = StatementAccount(accounts, accountId, date);
  if (account.AsOf > date) return;
  account.Balance = balance;
  account.AsOf = date;
}

}  // namespace ledger
