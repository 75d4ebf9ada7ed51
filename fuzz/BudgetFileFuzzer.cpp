// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a budget file: the reader either fills a table or fails with code 106, and a
// table it filled is written back to bytes that read to the same table.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "ledger/CategoryTable.h"
#include "storage/BudgetFormat.h"
#include "storage/EInOutError.h"

using namespace ledger;
using namespace storage;

namespace {

// operator== takes -0 for 0, so the periods are also compared bit for bit.
bool SamePeriodBits(const CategoryTable& a, const CategoryTable& b) {
  return std::memcmp(a.CatPeriod.data(), b.CatPeriod.data(), sizeof(a.CatPeriod)) == 0 &&
         std::memcmp(&a.TotalsPeriod, &b.TotalsPeriod, sizeof(a.TotalsPeriod)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CategoryTable table;
  try {
    table = ParseBudget(bytes);
  } catch (const EInOutError& error) {
    // Bytes in memory can only hold a bad number; opening and reading happen elsewhere.
    Require(error.Code() == IoCode::InvalidNumericInput, "a failed read fails with code 106");
    Require(error.what() == EInOutError::MessageOf(error.Code()),
            "the failure carries its message");
    return 0;
  }
  Require(table.CatCount <= MaxCategories, "a read table holds at most MaxCategories categories");
  Require(table.TotalBalance == 0 && table.TotalBudget == 0, "a read leaves the totals at 0");
  for (int p = 1; p <= table.CatCount; ++p) {
    const std::string& name = table.CatName[static_cast<std::size_t>(p)];
    Require(name.size() <= MaxNameLength, "a read name holds at most 25 characters");
    Require(name.find_first_of("\r\x1a") == std::string::npos, "a read name holds no CR or Ctrl-Z");
  }

  const std::string written = FormatBudget(table);
  CategoryTable again;
  try {
    again = ParseBudget(written);
  } catch (const EInOutError&) {
    Require(false, "written bytes read without failure");
  }
  Require(again == table, "written bytes read to the same table");
  Require(SamePeriodBits(again, table), "written periods read back bit for bit");
  Require(FormatBudget(again) == written, "a table read back is written to the same bytes");
  return 0;
}
