// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a QIF file, in each day and month order: a sound statement or a StatementError.
#include <cstdint>
#include <string_view>

#include "fuzz/StatementCheck.h"
#include "storage/QifReader.h"

using namespace storage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const DayMonthOrder order :
       {DayMonthOrder::FromFile, DayMonthOrder::DayFirst, DayMonthOrder::MonthFirst}) {
    try {
      RequireSoundStatement(ReadQif(bytes, order));
    } catch (const StatementError&) {
      // Refused with a message, or asked which order its dates are in.
    }
  }
  return 0;
}
