// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as Budget.recovery: the reader never fails, a file cut short never gives more
// records than the whole one, and a session read can be written again as one change that
// reads back to the same session: its changes, rows, notes and side files.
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
    Require(!part || (session && part->records <= session->records),
            "a file cut short gives no more records than the whole");
  }
  if (!session || session->records == 0) return 0;
  const std::optional<RecoveredSession> again = ParseRecovery(
      FormatRecoveryStart(session->budget) + FormatSessionChange(1, WholeSessionChange(*session)));
  Require(again && again->records == 1 && again->changes == session->changes && again->lost == 0 &&
              again->budget == session->budget && again->rows == session->rows &&
              again->notes == session->notes && again->files == session->files &&
              again->joined == session->joined && again->left == session->left,
          "a session read is written again as one change");
  return 0;
}
