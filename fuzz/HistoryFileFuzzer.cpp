// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as History.csv: the rows read are written back to the same rows, the history
// window's compact store holds the same rows, and rows appended after whatever the file holds
// (a cut-off line included) are read back whole.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "ledger/HistoryRow.h"
#include "storage/HistoryFile.h"
#include "storage/HistoryStore.h"

using namespace ledger;
using namespace storage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<HistoryRow> rows = ParseHistory(bytes);
  for (const HistoryRow& row : rows)
    Require(row.Category.find('\n') == std::string::npos, "a read name holds no line feed");
  Require(ParseHistory(FormatHistoryRows(rows)) == rows, "rows read are written back the same");
  const HistoryStore store(bytes);
  Require(store.Size() == rows.size(), "the store holds as many rows as the reader gives");
  for (std::size_t i = 0; i < rows.size(); ++i)
    Require(store.Row(i) == rows[i], "the store gives back each row the reader gives");

  // What an append puts after the file's last byte.
  std::string ended = bytes;
  if (!ended.empty() && ended.back() != '\n') ended += '\n';
  const std::vector<HistoryRow> appended = {
      {"2026-03-02T08:15:00", HistoryAction::Deposit, "Caf\xE9, \"x\"", 5, 6, Amount{7}}};
  std::vector<HistoryRow> expected = ParseHistory(ended);
  expected.insert(expected.end(), appended.begin(), appended.end());
  Require(ParseHistory(ended + FormatHistoryRows(appended)) == expected,
          "rows appended after any bytes are read back whole");
  return 0;
}
