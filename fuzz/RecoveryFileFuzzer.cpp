// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as Budget.recovery: the reader never fails, a file cut short never gives more
// changes than the whole one, and a session read can be written again as one change that
// reads back to the same count.
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "storage/RecoveryFile.h"

using namespace storage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<RecoveredSession> session = ParseRecovery(bytes);
  for (std::size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 64) {
    const std::optional<RecoveredSession> part = ParseRecovery(bytes.substr(0, cut));
    Require(!part || (session && part->changes <= session->changes),
            "a file cut short gives no more changes than the whole");
  }
  if (!session || session->changes == 0) return 0;
  SessionChange whole;
  whole.time = session->lastChange;
  whole.stands = session->changes;
  whole.rowsAdded = session->rows;
  whole.table = session->table;
  const std::optional<RecoveredSession> again =
      ParseRecovery(FormatRecoveryStart(session->budget) + FormatSessionChange(1, whole));
  Require(again && again->changes == session->changes && again->lost == 0 &&
              again->budget == session->budget && again->rows.size() == session->rows.size(),
          "a session read is written again as one change");
  return 0;
}
