// SPDX-License-Identifier: GPL-3.0-or-later
// The accounts that hold the budget's money (a bank account, cash, a card), each balance as
// the bank states it on a date, and how their total stands against the envelopes' total.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/WholeUnits.h"

namespace ledger {

enum class AccountKind { Bank, Cash, Card };

struct Account {
  // The statement's account id that finds it at an import; empty for one added by hand, which
  // no import finds.
  std::string Id;
  std::string Name;  // UTF-8
  AccountKind Kind = AccountKind::Bank;
  ExactMoney Balance;  // exactly as the bank states it
  std::chrono::year_month_day AsOf{};

  bool operator==(const Account&) const = default;
};

using AccountList = std::vector<Account>;

// "bank", "cash", "card"; and back, nothing for any other word.
std::string_view AccountKindWord(AccountKind kind);
std::optional<AccountKind> AccountKindOfWord(std::string_view word);

// YYYY-MM-DD; and back, nothing for any other text or a day that does not exist.
std::string IsoDate(std::chrono::year_month_day date);
std::optional<std::chrono::year_month_day> ParseIsoDate(std::string_view text);

// An account as a person typed it, or why it is refused, naming the field: an empty name, a
// balance that is no amount or lies outside the 32-bit range of the totals, a date that is
// no date or lies after today.
struct AccountEntry {
  std::string Name;
  AccountKind Kind = AccountKind::Bank;
  std::string Balance;
  std::string AsOf;
};
struct AccountOrRefusal {
  std::optional<Account> Accepted;
  std::string Refusal;
};
AccountOrRefusal CheckAccount(const AccountEntry& entry, std::chrono::year_month_day today);

// The accounts' total in whole units: the exact balances added, then rounded half to even.
// Nothing when there are no accounts or the sum overflows.
std::optional<std::int64_t> AccountsTotal(const AccountList& accounts);

// "Accounts 3210 − envelopes 3180 = 30 not in any envelope", "... = 15 more in envelopes than
// in the accounts", or "... = 0" when they agree.
std::string DifferenceText(std::int64_t accounts, std::int64_t envelopes);

// The account of a statement's id; one of an id not seen before is added, named after the id
// (to be renamed), with a balance of 0 as of firstSeen. A statement without an id (QIF has
// none) stands for the account of id "statement".
Account& StatementAccount(AccountList& accounts, std::string_view accountId,
                          std::chrono::year_month_day firstSeen);

// The balance of that account set from a statement's closing balance and date, unless the
// account's balance is as of a later day: an older statement imported after a newer one
// leaves the newer balance.
void SetFromStatement(AccountList& accounts, std::string_view accountId, const ExactMoney& balance,
                      std::chrono::year_month_day date);

}  // namespace ledger
