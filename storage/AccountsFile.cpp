// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of Accounts.list, and the accounts read through the journal.
#include "storage/AccountsFile.h"

#include <vector>

#include "storage/Csv.h"
#include "storage/HistoryJournal.h"

namespace storage {

using namespace ledger;

std::string FormatAccounts(const AccountList& accounts) {
  std::string out;
  for (const Account& account : accounts) {
    const std::string balance = ExactMoneyText(account.Balance), date = IsoDate(account.AsOf);
    bool first = true;
    for (const std::string_view field :
         {std::string_view("Account"), std::string_view(account.Id), std::string_view(account.Name),
          AccountKindWord(account.Kind), std::string_view(balance), std::string_view(date)}) {
      AppendCsvField(out, field, first);
      first = false;
    }
    out += "\r\n";
  }
  return out;
}

AccountList ParseAccounts(std::string_view bytes) {
  AccountList accounts;
  std::vector<std::string> fields;
  ForEachLine(bytes, [&](std::string_view line) {
    if (!SplitCsvLine(line, fields) || fields.size() != 6 || fields[0] != "Account") return;
    const auto kind = AccountKindOfWord(fields[3]);
    const auto balance = ParseExactMoney(fields[4]);
    const auto date = ParseIsoDate(fields[5]);
    if (fields[2].empty() || !kind || !balance || !date) return;
    accounts.push_back({fields[1], fields[2], *kind, *balance, *date});
  });
  return accounts;
}

AccountList ReadAccounts(const std::filesystem::path& folder, FileSystem& fs) {
  HistoryJournal journal(folder, fs);
  if (const auto bytes = journal.SavedSideFile(AccountsFileName)) return ParseAccounts(*bytes);
  return {};
}

SideFileContents AccountsFiles(const AccountList& accounts) {
  return {{AccountsFileName, FormatAccounts(accounts)}};
}

}  // namespace storage
