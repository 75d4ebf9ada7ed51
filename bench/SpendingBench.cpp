// SPDX-License-Identifier: GPL-3.0-or-later
// A window counts as open once its table has been painted; the floor's sums are checked
// against the window's figures once, so that both sides do the whole work.
#include "bench/SpendingBench.h"

#include <QApplication>
#include <QLayout>
#include <QStandardItemModel>
#include <QTableView>
#include <array>
#include <charconv>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/PlainFiles.h"
#include "ledger/Spending.h"
#include "storage/HistoryFile.h"
#include "ui/SpendingWindow.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

constexpr int Categories = 20;
constexpr int Months = 12;

std::string CategoryName(int i) { return "Category " + std::to_string(i); }

// A year of rows: each month a deposit shared to every category, then expenses and a few
// typed balances, in time order.
void WriteHistory(const std::filesystem::path& folder, int count) {
  std::vector<HistoryRow> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int month = 1 + static_cast<int>(static_cast<long long>(i) * Months / count);
    char time[32];
    std::snprintf(time, sizeof time, "2026-%02d-%02dT18:30:00", month, 1 + i % 28);
    const HistoryAction action = i % 5 == 0    ? HistoryAction::Deposit
                                 : i % 17 == 0 ? HistoryAction::Edit
                                               : HistoryAction::Expense;
    const std::int32_t change = action == HistoryAction::Expense ? -(1 + i % 40) : 10 + i % 90;
    rows.push_back({time, action, CategoryName(i % Categories), change,
                    static_cast<Amount>(i % 3000), std::nullopt});
  }
  HistoryFile(folder).Append(rows);
}

// The month's sums of one category: deposited, spent, other changes.
using Sums = std::array<long long, 3>;
using SumsByMonth = std::map<std::pair<std::string_view, std::string_view>, Sums>;

// The newest month's sums as ours shows its figures: each category's in a row of a plain
// table, painted.
void ShowPlainly(const SumsByMonth& sums) {
  QStandardItemModel shown(Categories, 1 + static_cast<int>(std::tuple_size_v<Sums>));
  for (int c = 0; c < Categories; ++c) {
    const std::string name = CategoryName(c);
    shown.setItem(c, 0, new QStandardItem(QString::fromStdString(name)));
    const auto found = sums.find({"2026-12", name});
    for (std::size_t column = 0; column < std::tuple_size_v<Sums>; ++column)
      shown.setItem(
          c, 1 + static_cast<int>(column),
          new QStandardItem(QString::number(found == sums.end() ? 0 : found->second[column])));
  }
  QTableView table;
  table.setModel(&shown);
  table.resize(680, 480);
  table.show();
  table.viewport()->repaint();
  QApplication::processEvents();
}

}  // namespace

SpendingBench::SpendingBench(const std::filesystem::path& parent, int rows)
    : root_(NewFolder(parent, "bench-spending")), rows_(rows), state_(root_) {
  WriteHistory(root_, rows);
  state_.Table.CatCount = Categories;
  for (int p = 1; p <= Categories; ++p) {
    state_.Table.CatName[static_cast<std::size_t>(p)] = CategoryName(p - 1);
    state_.Table.CatBudget[static_cast<std::size_t>(p)] = 100;
    state_.Table.CatPeriod[static_cast<std::size_t>(p)] = 7.0f;
  }
  state_.Table.TotalsPeriod = 30.5f;
  work_ = std::make_unique<TBudgetData>(state_, dialogs_);
}

SpendingBench::~SpendingBench() {
  work_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void SpendingBench::Ours(benchmark::State& run) {
  int months = 0;
  for (auto _ : run) {
    SpendingWindow window(state_, *work_);
    window.layout()->activate();
    window.show();
    window.Figures->viewport()->repaint();
    QApplication::processEvents();
    months = window.Month->count();
  }
  if (months < Months) run.SkipWithError("the window does not offer every month of the rows");
}

void SpendingBench::Floor(benchmark::State& run) {
  std::string bytes;
  // Keys into the file's bytes, which outlive the map's use.
  SumsByMonth sums;
  for (auto _ : run) {
    sums.clear();
    bytes = ReadPlainly(HistoryFile(root_).Path());
    std::string_view rest = bytes;
    // Past the header; then Time,Action,Category,Amount,... on each line.
    rest.remove_prefix(rest.find("\r\n") + 2);
    for (std::size_t end; (end = rest.find("\r\n")) != std::string_view::npos;
         rest.remove_prefix(end + 2)) {
      std::string_view line = rest.substr(0, end);
      std::array<std::string_view, 4> fields;
      for (std::string_view& field : fields) {
        const std::size_t comma = std::min(line.find(','), line.size());
        field = line.substr(0, comma);
        line.remove_prefix(std::min(comma + 1, line.size()));
      }
      long long amount = 0;
      std::from_chars(fields[3].data(), fields[3].data() + fields[3].size(), amount);
      const int column = fields[1] == "Deposit" ? 0 : fields[1] == "Expense" ? 1 : 2;
      sums[{fields[0].substr(0, 7), fields[2]}][static_cast<std::size_t>(column)] +=
          column == 1 ? -amount : amount;
    }
    ShowPlainly(sums);
  }
  // The same figures as the window's for one month.
  SpendingHistory history;
  history.Add(HistoryFile(root_).Read());
  const std::vector<SpendingLine> lines = history.Figures("2026-06", state_.Table);
  for (int c = 0; c < Categories; ++c) {
    const std::string name = CategoryName(c);
    const Sums& plain = sums[{"2026-06", name}];
    const SpendingLine& line = lines[static_cast<std::size_t>(c)];
    if (line.Deposited != plain[0] || line.Spent != plain[1] || line.OtherChanges != plain[2])
      run.SkipWithError("the floor's sums differ from the window's figures");
  }
}
