// SPDX-License-Identifier: GPL-3.0-or-later
// Sums of the history by month and envelope, and the lines of a month against the table.
#include "ledger/Spending.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ledger/BudgetArithmetic.h"
#include "ledger/PeriodTable.h"

namespace ledger {

namespace {

// The moves of a numbered name not yet looked up: no trail makes so many.
constexpr std::uint64_t NotLookedUp = std::numeric_limits<std::uint64_t>::max();

std::optional<std::int64_t> Percentage(std::int64_t spent, std::int64_t budget) {
  if (budget <= 0) return std::nullopt;
  // Both fit 53 bits by far, so the quotient is as exact as extended precision gets.
  return static_cast<std::int64_t>(std::rint(100.0L * spent / budget));
}

}  // namespace

std::string SpendingCell(const SpendingLine& line, std::size_t column) {
  const auto number = [](const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string();
  };
  switch (column) {
    case 0:
      return line.Category;
    case 1:
      return number(line.BudgetPerMonth);
    case 2:
      return std::to_string(line.Deposited);
    case 3:
      return std::to_string(line.Spent);
    case 4:
      return std::to_string(line.OtherChanges);
    case 5:
      return line.SpentOfBudget ? std::to_string(*line.SpentOfBudget) + "%" : std::string();
    default:
      return number(line.Balance);
  }
}

std::string_view MonthOf(const HistoryRow& row) {
  return std::string_view(row.Date.empty() ? row.Time : row.Date).substr(0, 7);
}

void SpendingHistory::Add(const HistoryRow& row) {
  Add(MonthOf(row), row.Action, row.Category, row.Change, row.NewName);
}

void SpendingHistory::Add(std::string_view month, HistoryAction action, const std::string& category,
                          std::int32_t change, const std::string& newName) {
  if (tracking_ && (action == HistoryAction::Rename || action == HistoryAction::Delete ||
                    !trail_.Bearing(category)))
    beforeTrail_.emplace_back(added_.size(), trail_);
  AddToEnvelope(month, action, trail_.Follow(action, category, newName), change);
}

void SpendingHistory::TakeBack(std::size_t count) {
  for (; count > 0 && !added_.empty(); --count) {
    const Added added = added_.back();
    added_.pop_back();
    if (added.Counted == SpendingCount::NotCounted) continue;
    Count(sums_[added.Month][static_cast<std::size_t>(added.Envelope)], added.Counted,
          -std::int64_t{added.Change});
    if (added.NewMonth) {
      // The month began with this row, the last month begun.
      months_.erase(std::find_if(months_.begin(), months_.end(),
                                 [&](const auto& month) { return month.second == added.Month; }));
      sums_.pop_back();
      lastMonthName_.clear();
    }
  }
  while (!beforeTrail_.empty() && beforeTrail_.back().first >= added_.size()) {
    trail_ = std::move(beforeTrail_.back().second);
    beforeTrail_.pop_back();
    // Names looked up by number since may have had other envelopes.
    byNumber_.clear();
  }
}

void SpendingHistory::Add(std::string_view month, HistoryAction action,
                          std::uint32_t categoryNumber, const std::string& category,
                          std::int32_t change, const std::string& newName) {
  if (action == HistoryAction::Rename || action == HistoryAction::Delete)
    return Add(month, action, category, change, newName);
  if (byNumber_.size() <= categoryNumber)
    byNumber_.resize(std::size_t{categoryNumber} + 1, {NotLookedUp, 0});
  Known& known = byNumber_[categoryNumber];
  if (known.Moves != trail_.Moves())
    known = {trail_.Moves(), trail_.Follow(action, category, newName)};
  AddToEnvelope(month, action, known.Envelope, change);
}

void SpendingHistory::AddToEnvelope(std::string_view month, HistoryAction action, int envelope,
                                    std::int32_t change) {
  const SpendingCount counted = RowOf(action).spending;
  if (counted == SpendingCount::NotCounted) {
    if (tracking_) added_.push_back({0, envelope, counted, 0, false});
    return;
  }
  bool newMonth = false;
  if (sums_.empty() || lastMonthName_ != month) {
    auto found = months_.find(month);
    if (found == months_.end()) {
      found = months_.emplace(std::string(month), sums_.size()).first;
      sums_.emplace_back();
      newMonth = true;
    }
    lastMonth_ = found->second;
    lastMonthName_ = found->first;
  }
  std::vector<Sums>& sums = sums_[lastMonth_];
  if (sums.size() <= static_cast<std::size_t>(envelope))
    sums.resize(static_cast<std::size_t>(envelope) + 1);
  Count(sums[static_cast<std::size_t>(envelope)], counted, change);
  if (tracking_) added_.push_back({lastMonth_, envelope, counted, change, newMonth});
}

void SpendingHistory::Count(Sums& sum, SpendingCount counted, std::int64_t change) {
  switch (counted) {
    case SpendingCount::Deposited:
      sum.Deposited += change;
      break;
    case SpendingCount::Spent:
      sum.Spent -= change;
      break;
    case SpendingCount::OtherChanges:
      sum.OtherChanges += change;
      break;
    case SpendingCount::NotCounted:
      break;
  }
}

void SpendingHistory::Add(const std::vector<HistoryRow>& rows) {
  for (const HistoryRow& row : rows) Add(row);
}

std::vector<std::string> SpendingHistory::Months(std::string_view current) const {
  std::vector<std::string> months;
  months.reserve(months_.size() + 1);
  for (auto each = months_.rbegin(); each != months_.rend(); ++each) months.push_back(each->first);
  const auto at = std::find_if(months.begin(), months.end(),
                               [current](const std::string& month) { return month <= current; });
  if (at == months.end() || *at != current) months.insert(at, std::string(current));
  return months;
}

std::vector<SpendingLine> SpendingHistory::Figures(std::string_view month,
                                                   const CategoryTable& table) const {
  static const std::vector<Sums> None;
  const auto found = months_.find(month);
  const std::vector<Sums>& sums = found != months_.end() ? sums_[found->second] : None;
  std::vector<bool> shown(sums.size(), false);

  std::vector<SpendingLine> lines;
  SpendingLine total{std::string(TotalLine), 0, 0, 0, 0, std::nullopt, 0};
  for (int p = 1; p <= table.EntriesInUse(); ++p) {
    SpendingLine line{
        table.CatName[p],   ConvertBudget(table, p, MonthlyDays), 0, 0, 0, std::nullopt,
        table.CatBalance[p]};
    const auto envelope = trail_.Bearing(table.CatName[p]);
    if (envelope && static_cast<std::size_t>(*envelope) < sums.size() &&
        !shown[static_cast<std::size_t>(*envelope)]) {
      const Sums& sum = sums[static_cast<std::size_t>(*envelope)];
      shown[static_cast<std::size_t>(*envelope)] = true;
      line.Deposited = sum.Deposited;
      line.Spent = sum.Spent;
      line.OtherChanges = sum.OtherChanges;
    }
    line.SpentOfBudget = Percentage(line.Spent, *line.BudgetPerMonth);
    *total.BudgetPerMonth += *line.BudgetPerMonth;
    *total.Balance += *line.Balance;
    lines.push_back(std::move(line));
  }
  SpendingLine deleted{std::string(DeletedCategoriesLine)};
  for (std::size_t envelope = 0; envelope < sums.size(); ++envelope) {
    const Sums& sum = sums[envelope];
    total.Deposited += sum.Deposited;
    total.Spent += sum.Spent;
    total.OtherChanges += sum.OtherChanges;
    if (shown[envelope]) continue;
    deleted.Deposited += sum.Deposited;
    deleted.Spent += sum.Spent;
    deleted.OtherChanges += sum.OtherChanges;
  }
  total.SpentOfBudget = Percentage(total.Spent, *total.BudgetPerMonth);
  lines.push_back(std::move(deleted));
  lines.push_back(std::move(total));
  return lines;
}

}  // namespace ledger
