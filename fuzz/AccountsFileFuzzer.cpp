// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as Accounts.list: the reader never fails, and the accounts it reads are written
// again to the bytes that read back to them.
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "storage/AccountsFile.h"

using namespace storage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const ledger::AccountList accounts = ParseAccounts(bytes);
  const std::string again = FormatAccounts(accounts);
  Require(ParseAccounts(again) == accounts, "the accounts read are written again as they are");
  Require(FormatAccounts(ParseAccounts(again)) == again, "the written file reads back to itself");
  return 0;
}
