// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as an MT940 file: a statement whose every field is sound, or a StatementError.
#include <cstdint>
#include <string_view>

#include "fuzz/StatementCheck.h"
#include "storage/Mt940Reader.h"

using namespace storage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    RequireSoundStatement(ReadMt940(bytes));
  } catch (const StatementError&) {
    // A file that is not a statement is refused with a message; nothing else may happen.
  }
  return 0;
}
