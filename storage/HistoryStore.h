// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a history, however many, in little memory: a small fixed record per row, each
// name held once, the texts of a row given only when asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ledger/HistoryRow.h"
#include "storage/HistoryFile.h"

namespace storage {

class HistoryStore {
 public:
  HistoryStore() = default;
  // The rows of a history file's bytes, those ParseHistory gives, in file order.
  explicit HistoryStore(std::string_view bytes);

  // A row after the others. Its time is of the file's form, as every recorded row's is.
  void Append(const ledger::HistoryRow& row);

  std::size_t Size() const { return records_.size(); }

  // The row at i (in the order given) and its fields one by one.
  ledger::HistoryRow Row(std::size_t i) const;
  std::string Time(std::size_t i) const;
  // The year and month of the row's booking date, or of its time where it has none, as one
  // number, YYYYMM.
  std::uint32_t Month(std::size_t i) const {
    const LineTexts* line = lines_.empty() ? nullptr : LineOf(i);
    return (line && line->Booked != 0 ? line->Booked : records_[i].Date) / 100;
  }
  ledger::HistoryAction Action(std::size_t i) const {
    return static_cast<ledger::HistoryAction>(records_[i].Action);
  }
  const std::string& Category(std::size_t i) const { return names_[records_[i].Category]; }
  // The category's place in Names(): the same for the same name.
  std::uint32_t CategoryNumber(std::size_t i) const { return records_[i].Category; }
  std::int32_t Change(std::size_t i) const { return records_[i].Change; }
  ledger::Amount Balance(std::size_t i) const { return records_[i].Balance; }
  std::optional<std::int32_t> Total(std::size_t i) const;
  // The new name of a Rename; empty for any other row.
  const std::string& NewName(std::size_t i) const;
  // The new name's place in Names(), of a Rename only.
  std::uint32_t NewNameNumber(std::size_t i) const { return records_[i].NewName; }

  // The booking date, payee, memo and import of a statement's line; empty for other rows.
  const std::string& Date(std::size_t i) const;
  const std::string& Payee(std::size_t i) const;
  const std::string& Memo(std::size_t i) const;
  const std::string& Import(std::size_t i) const;

  // Every name of the rows once, as Category or as the new name of a Rename, in no order.
  const std::vector<std::string>& Names() const { return names_; }

 private:
  // 28 bytes a row. The time's digits as two numbers, YYYYMMDD and HHMMSS, which give its
  // text back exactly; names as their place in names_.
  struct Record {
    std::uint32_t Date;
    std::uint32_t Clock;
    std::int32_t Change;
    std::int32_t Total;
    std::uint32_t Category;
    std::uint32_t NewName;
    ledger::Amount Balance;
    std::uint8_t Action;
  };
  // Hashes a name by its text, so that a view into a line finds it without a copy.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  using NameIndex = std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>>;
  // The texts of a row with a statement's line, which only some rows have: kept beside the
  // records, in the order of their rows.
  struct LineTexts {
    std::size_t Row;
    std::uint32_t Booked;  // YYYYMMDD, or 0 without a date
    std::string Date, Payee, Memo, Import;
  };
  const LineTexts* LineOf(std::size_t i) const;
  void AddLine(std::string_view date, std::string payee, std::string memo, std::string import);

  void Add(std::string_view time, ledger::HistoryAction action, std::uint32_t category,
           std::int32_t change, ledger::Amount balance, std::optional<std::int32_t> total,
           std::uint32_t newName);
  // Takes in the rows of bytes; the rows of another store after this one's.
  void Read(std::string_view bytes);
  void Join(HistoryStore&& part);
  std::uint32_t NumberOfName(const std::string& name);
  std::uint32_t NumberOfField(std::string_view field);

  std::vector<Record> records_;
  std::vector<LineTexts> lines_;
  std::vector<std::string> names_;
  NameIndex byName_;
  // The fields read so far, as the file holds them, to the number of their name.
  NameIndex byField_;
};

// The rows of HistoryFile::ReadNewest, stored, and how many older rows were left out: none
// when the file could not be read again to count them, or they were not to be counted.
struct StoredHistory {
  HistoryStore Rows;
  bool OlderLeftOut = false;
  std::optional<std::uint64_t> OlderRows;
  std::uint64_t OlderEnd = 0;  // where the rows read begin: the older rows are before it
};
// Counting the older rows reads the whole file: a caller that must not wait counts them
// itself (HistoryFile::CountRowsBefore up to OlderEnd).
StoredHistory ReadNewestStored(const HistoryFile& file, bool countOlder = true);

}  // namespace storage
