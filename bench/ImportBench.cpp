// SPDX-License-Identifier: GPL-3.0-or-later
// The window's figure is the reading, the review (identities, verdicts, whole units) and the
// window shown with its first lines painted. The applying floor is an expense by hand
// in its plainest form: a balance changed, its range checked, its row made.
#include "bench/ImportBench.h"

#include <QApplication>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bench/FixedTotal.h"
#include "ledger/CategoryTable.h"
#include "ledger/ImportApply.h"
#include "storage/ImportFiles.h"
#include "storage/Statement.h"
#include "tests/support/TableBuilder.h"
#include "ui/ImportReview.h"
#include "ui/ImportWindow.h"

using namespace ledger;

namespace {

CategoryTable Envelopes() {
  std::vector<Entry> entries;
  for (int i = 1; i <= 20; ++i) entries.push_back({"Envelope " + std::to_string(i), 0, 100, 30.5f});
  return MakeTable(entries);
}

// Expenses of 1 to 20 over the twenty envelopes: none leaves the range.
std::vector<ImportEntry> Expenses() {
  std::vector<ImportEntry> entries;
  for (int i = 0; i < ImportBench::AppliedLines; ++i) {
    const int envelope = 1 + i % 20, amount = 1 + i % 20;
    entries.push_back({-amount, false, {{envelope, amount}}});
  }
  return entries;
}

constexpr const char* Time = "2026-03-02T08:15:00";

}  // namespace

void ImportBench::OursWindow(benchmark::State& run, const std::filesystem::path& statement) {
  const CategoryTable table = Envelopes();
  FixedTotal dialogs("0");
  for (auto _ : run) {
    // Moved in, as the import does, not copied from a list.
    std::vector<ui::StatementFile> files;
    files.push_back({statement.filename().string(), storage::ReadStatementFile(statement)});
    ui::ImportReview review(std::move(files), storage::ImportRecord{}, table, {});
    ui::ImportWindow window(
        review, dialogs, [] { return std::optional<std::string>(); }, nullptr);
    window.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(review.Unassigned());
  }
}

void ImportBench::OursApply(benchmark::State& run) {
  const std::vector<ImportEntry> entries = Expenses();
  for (auto _ : run) {
    CategoryTable table = Envelopes();
    auto applied = ApplyImport(table, entries, Time);
    auto& rows = std::get<std::vector<std::vector<HistoryRow>>>(applied);
    // The line's columns, as the import puts them on each row.
    for (std::vector<HistoryRow>& ofLine : rows)
      for (HistoryRow& row : ofLine) {
        row.Date = "2026-03-01";
        row.Payee = "Payee";
        row.Import = "DE02 id 1000000";
      }
    benchmark::DoNotOptimize(rows);
  }
}

void ImportBench::FloorApply(benchmark::State& run) {
  const std::vector<ImportEntry> entries = Expenses();
  for (auto _ : run) {
    CategoryTable table = Envelopes();
    std::vector<HistoryRow> rows;
    rows.reserve(entries.size());
    for (const ImportEntry& entry : entries) {
      const auto& [p, part] = entry.Parts.front();
      const auto balance = ToAmount(table.CatBalance[static_cast<std::size_t>(p)] - part);
      if (!balance) run.SkipWithError("out of range");
      table.CatBalance[static_cast<std::size_t>(p)] = *balance;
      rows.push_back({Time, HistoryAction::Expense, table.CatName[static_cast<std::size_t>(p)],
                      static_cast<std::int32_t>(-part), *balance, static_cast<Amount>(part)});
      rows.back().Date = "2026-03-01";
      rows.back().Payee = "Payee";
      rows.back().Import = "DE02 id 1000000";
    }
    benchmark::DoNotOptimize(rows);
  }
}
