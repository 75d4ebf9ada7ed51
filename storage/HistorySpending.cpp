// SPDX-License-Identifier: GPL-3.0-or-later
// The store converts each name once and reads a long file with several threads; its records
// are summed here and let go.
#include "storage/HistorySpending.h"

#include <string_view>

#include "storage/HistoryStore.h"

namespace storage {

namespace {

// The rows of store added to sums in their order.
void AddStored(const HistoryStore& store, ledger::SpendingHistory& sums) {
  // The text of a month is made only where the rows, mostly in time order, change month.
  std::string month = "0000-00";
  std::uint32_t monthNumber = 0;
  for (std::size_t i = 0; i < store.Size(); ++i) {
    if (store.Month(i) != monthNumber) {
      monthNumber = store.Month(i);
      std::uint32_t digits = monthNumber;
      for (const std::size_t place : {6, 5, 3, 2, 1, 0}) {
        month[place] = static_cast<char>('0' + digits % 10);
        digits /= 10;
      }
    }
    sums.Add(month, store.Action(i), store.CategoryNumber(i), store.Category(i), store.Change(i),
             store.NewName(i));
  }
}

}  // namespace

SpendingRead ReadNewestSpending(const HistoryFile& file, ledger::SpendingHistory& sums) {
  const HistoryFile::NewestBytes newest = file.ReadNewestBytes();
  const HistoryStore store(std::string_view(newest.Bytes).substr(newest.From));
  AddStored(store, sums);
  return {newest.OlderLeftOut, store.Size() > 0 ? store.Time(0).substr(0, 10) : std::string()};
}

}  // namespace storage
