// SPDX-License-Identifier: GPL-3.0-or-later
// The spending report's sums of History.csv, read as the history window reads its rows.
#pragma once

#include <string>

#include "ledger/Spending.h"
#include "storage/HistoryFile.h"

namespace storage {

// What ReadNewestSpending read: whether older rows were left out, and the day ("YYYY-MM-DD")
// of the first row read, empty when there is none.
struct SpendingRead {
  bool OlderLeftOut = false;
  std::string FirstDay;
};
// The rows of HistoryFile::ReadNewest added to sums, none of them kept. Throws EInOutError.
SpendingRead ReadNewestSpending(const HistoryFile& file, ledger::SpendingHistory& sums);

}  // namespace storage
