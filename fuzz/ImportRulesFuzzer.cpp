// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as Import.rules: the reader never fails, every remainder it keeps is within a
// half, and the rules it reads are written again to the bytes that read back to them.
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "storage/ImportFiles.h"

using namespace storage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const ImportRules rules = ParseImportRules(bytes);
  const auto half = ledger::ParseExactMoney("0.5");
  const auto minusHalf = ledger::ParseExactMoney("-0.5");
  for (const auto& [account, carried] : rules.Carried)
    Require(carried >= *minusHalf && carried <= *half, "a remainder kept is within a half");
  const std::string again = FormatImportRules(rules);
  Require(ParseImportRules(again) == rules, "the rules read are written again as they are");
  Require(FormatImportRules(ParseImportRules(again)) == again,
          "the written file reads back to itself");
  return 0;
}
