// SPDX-License-Identifier: GPL-3.0-or-later
// A history of a million rows takes its records and its few names, not a copy of each text:
// the file's bytes are let go once they are read, by threads that each read a part of them.
#include "storage/HistoryStore.h"

#include <algorithm>
#include <future>
#include <limits>
#include <system_error>

#include "storage/Csv.h"
#include "storage/EInOutError.h"
#include "storage/UsableCores.h"

namespace storage {

using namespace ledger;

namespace {

// Total of a row without one; no Amount reaches it.
constexpr std::int32_t NoTotal = std::numeric_limits<std::int32_t>::min();
// The least a thread reads: starting it costs little beside reading as much.
constexpr std::size_t PartBytes = std::size_t{1} << 18;
// The shortest line that holds a row.
constexpr std::string_view ShortestLine = "0000-00-00T00:00:00,Edit,,0,0,\r\n";
// NewName of a row that is no Rename.
constexpr std::uint32_t NoName = std::numeric_limits<std::uint32_t>::max();

// The number that the digits of text at the given places make.
std::uint32_t Digits(std::string_view text, std::initializer_list<std::size_t> places) {
  std::uint32_t value = 0;
  for (const std::size_t place : places)
    value = value * 10 + static_cast<std::uint32_t>(text[place] - '0');
  return value;
}

// bytes in parts for so many threads, each but the last ending in a line end, so that no line
// is cut.
std::vector<std::string_view> Parts(std::string_view bytes, std::size_t count) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const std::size_t end = bytes.find('\n', bytes.size() / (count - parts.size()));
    if (end == std::string_view::npos) break;
    parts.push_back(bytes.substr(0, end + 1));
    bytes.remove_prefix(end + 1);
  }
  parts.push_back(bytes);
  return parts;
}

}  // namespace

HistoryStore::HistoryStore(std::string_view bytes) {
  // One part a thread, no more parts than the bytes make, no more threads than cores to run on.
  const std::vector<std::string_view> parts =
      Parts(bytes, std::clamp<std::size_t>(bytes.size() / PartBytes, 1, UsableCores()));
  // Room for as many rows as the shortest lines could hold, so that the records are never
  // moved while they are read; what the rows leave unused is never touched, and takes no
  // memory of the machine's.
  records_.reserve(bytes.size() / ShortestLine.size());
  // Each part after the first is read by a thread of its own into a store of its own; where
  // no thread can be started, the parts left are read here after the others.
  std::vector<std::future<HistoryStore>> reading;
  try {
    for (std::size_t i = 1; i < parts.size(); ++i)
      reading.push_back(std::async(std::launch::async, [part = parts[i]] {
        HistoryStore store;
        store.records_.reserve(part.size() / ShortestLine.size());
        store.Read(part);
        return store;
      }));
  } catch (const std::system_error&) {
  }
  Read(parts.front());
  for (std::future<HistoryStore>& part : reading) Join(part.get());
  for (std::size_t i = 1 + reading.size(); i < parts.size(); ++i) Read(parts[i]);
  // The fields' index served the reading only.
  byField_ = {};
}

void HistoryStore::Read(std::string_view bytes) {
  ReadHistoryLines(bytes, [this](const HistoryLine& line) {
    if (!line.Date.empty() || !line.Payee.empty() || !line.Memo.empty() || !line.Import.empty())
      AddLine(line.Date, TextOfField(line.Payee), TextOfField(line.Memo), TextOfField(line.Import));
    const bool renamed = line.Action == HistoryAction::Rename;
    Add(line.Time, line.Action, NumberOfField(line.Category), line.Change, line.Balance, line.Total,
        renamed ? NumberOfField(line.NewName) : NoName);
  });
}

void HistoryStore::Join(HistoryStore&& part) {
  std::vector<std::uint32_t> numbers;
  numbers.reserve(part.names_.size());
  for (const std::string& name : part.names_) numbers.push_back(NumberOfName(name));
  for (LineTexts& line : part.lines_) {
    line.Row += records_.size();
    lines_.push_back(std::move(line));
  }
  for (Record record : part.records_) {
    record.Category = numbers[record.Category];
    if (record.NewName != NoName) record.NewName = numbers[record.NewName];
    records_.push_back(record);
  }
}

void HistoryStore::Append(const HistoryRow& row) {
  if (row.HasLineColumns()) AddLine(row.Date, row.Payee, row.Memo, row.Import);
  const bool renamed = row.Action == HistoryAction::Rename;
  Add(row.Time, row.Action, NumberOfName(row.Category), row.Change, row.Balance, row.Total,
      renamed ? NumberOfName(row.NewName) : NoName);
}

void HistoryStore::Add(std::string_view time, HistoryAction action, std::uint32_t category,
                       std::int32_t change, Amount balance, std::optional<std::int32_t> total,
                       std::uint32_t newName) {
  // "YYYY-MM-DDTHH:MM:SS"
  records_.push_back({Digits(time, {0, 1, 2, 3, 5, 6, 8, 9}),
                      Digits(time, {11, 12, 14, 15, 17, 18}), change,
                      total ? std::int32_t{*total} : NoTotal, category, newName, balance,
                      static_cast<std::uint8_t>(action)});
}

std::uint32_t HistoryStore::NumberOfName(const std::string& name) {
  const auto [at, added] = byName_.try_emplace(name, static_cast<std::uint32_t>(names_.size()));
  if (added) names_.push_back(name);
  return at->second;
}

std::uint32_t HistoryStore::NumberOfField(std::string_view field) {
  if (const auto found = byField_.find(field); found != byField_.end()) return found->second;
  const std::uint32_t number = NumberOfName(NameOfField(field));
  byField_.emplace(std::string(field), number);
  return number;
}

void HistoryStore::AddLine(std::string_view date, std::string payee, std::string memo,
                           std::string import) {
  // A date is "YYYY-MM-DD" or empty, as the reader checked.
  const std::uint32_t booked = date.empty() ? 0 : Digits(date, {0, 1, 2, 3, 5, 6, 8, 9});
  lines_.push_back({records_.size(), booked, std::string(date), std::move(payee), std::move(memo),
                    std::move(import)});
}

const HistoryStore::LineTexts* HistoryStore::LineOf(std::size_t i) const {
  const auto found =
      std::lower_bound(lines_.begin(), lines_.end(), i,
                       [](const LineTexts& line, std::size_t row) { return line.Row < row; });
  return found != lines_.end() && found->Row == i ? &*found : nullptr;
}

const std::string& HistoryStore::Date(std::size_t i) const {
  static const std::string none;
  const LineTexts* line = LineOf(i);
  return line ? line->Date : none;
}

const std::string& HistoryStore::Payee(std::size_t i) const {
  static const std::string none;
  const LineTexts* line = LineOf(i);
  return line ? line->Payee : none;
}

const std::string& HistoryStore::Memo(std::size_t i) const {
  static const std::string none;
  const LineTexts* line = LineOf(i);
  return line ? line->Memo : none;
}

const std::string& HistoryStore::Import(std::size_t i) const {
  static const std::string none;
  const LineTexts* line = LineOf(i);
  return line ? line->Import : none;
}

HistoryRow HistoryStore::Row(std::size_t i) const {
  HistoryRow row{Time(i), Action(i), Category(i), Change(i), Balance(i), Total(i), NewName(i)};
  if (const LineTexts* line = LineOf(i)) {
    row.Date = line->Date;
    row.Payee = line->Payee;
    row.Memo = line->Memo;
    row.Import = line->Import;
  }
  return row;
}

std::string HistoryStore::Time(std::size_t i) const {
  std::string text = "0000-00-00T00:00:00";
  const auto put = [&text](std::uint32_t value, std::initializer_list<std::size_t> places) {
    for (auto place = std::rbegin(places); place != std::rend(places); ++place, value /= 10)
      text[*place] = static_cast<char>('0' + value % 10);
  };
  put(records_[i].Date, {0, 1, 2, 3, 5, 6, 8, 9});
  put(records_[i].Clock, {11, 12, 14, 15, 17, 18});
  return text;
}

std::optional<std::int32_t> HistoryStore::Total(std::size_t i) const {
  const std::int32_t total = records_[i].Total;
  if (total == NoTotal) return std::nullopt;
  return total;
}

const std::string& HistoryStore::NewName(std::size_t i) const {
  static const std::string none;
  const std::uint32_t name = records_[i].NewName;
  return name == NoName ? none : names_[name];
}

StoredHistory ReadNewestStored(const HistoryFile& file, bool countOlder) {
  const HistoryFile::NewestBytes newest = file.ReadNewestBytes();
  StoredHistory stored{HistoryStore(std::string_view(newest.Bytes).substr(newest.From)),
                       newest.OlderLeftOut, std::nullopt, newest.OlderLeftOut ? newest.Start : 0};
  if (!countOlder && newest.OlderLeftOut) return stored;
  try {
    // The rows read are shown whether or not the older ones can be counted.
    stored.OlderRows = newest.OlderLeftOut ? file.CountRowsBefore(newest.Start) : 0;
  } catch (const EInOutError&) {
  }
  return stored;
}

}  // namespace storage
