// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as History.journal: only a journal exactly as Brindlow writes it reads, and every
// journal read is written back to the same bytes.
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "storage/HistoryJournal.h"

using namespace storage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<Journal> journal = ParseJournal(bytes);
  if (!journal) return 0;
  Require(FormatJournal(*journal) == bytes, "a journal read is written back to its bytes");
  for (std::size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 64)
    Require(!ParseJournal(bytes.substr(0, cut)), "a journal cut short does not read");
  return 0;
}
