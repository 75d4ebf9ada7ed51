// SPDX-License-Identifier: GPL-3.0-or-later
// The floor holds its texts ready made: it measures what the widgets cost, and the ratio
// what our refresh adds to that (texts, totals, the form layer).
#include "bench/RefreshBench.h"

#include <QApplication>
#include <QLayout>
#include <stdexcept>
#include <utility>

#include "bench/SampleBudget.h"
#include "forms/StringGrid.h"
#include "forms/Text.h"
#include "ledger/BudgetArithmetic.h"
#include "ledger/PeriodTable.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

constexpr int Columns = 4;

std::vector<QString> CellTexts(const CategoryTable& table) {
  std::vector<QString> texts;
  for (int i = 1; i <= table.CatCount; ++i) {
    texts.push_back(QString::fromStdString(table.CatName[i]));
    texts.push_back(QString::fromStdString(AmountText(table.CatBalance[i])));
    texts.push_back(QString::fromStdString(AmountText(table.CatBudget[i])));
    texts.push_back(QString::fromStdString(std::string(PeriodNameOf(table.CatPeriod[i]).value())));
  }
  return texts;
}

QTableWidget* FloorTable(QWidget* parent, int rows, const QRect& place) {
  auto* table = new QTableWidget(rows, Columns, parent);
  table->setGeometry(place);
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < Columns; ++col) table->setItem(row, col, new QTableWidgetItem);
  return table;
}

}  // namespace

RefreshBench::RefreshBench() : otherTable_(SampleBudget(1)) {
  state_.Table = SampleBudget(0);
  window_ = std::make_unique<TBudgetData>(state_, dialogs_);

  floorWindow_.resize(545, 370);
  floorGrid_ = FloorTable(&floorWindow_, MaxCategories + 1, {8, 8, 417, 161});
  floorTotals_ = FloorTable(&floorWindow_, 1, {8, 176, 377, 17});
  for (int variant = 0; variant < 2; ++variant) {
    const CategoryTable table = SampleBudget(variant);
    floorCells_[variant] = CellTexts(table);
    floorTotalTexts_[variant] = {QString::fromStdString(AmountText(table.TotalBalance)),
                                 QString::fromStdString(AmountText(table.TotalBudget))};
  }

  // Laid out before its native window exists: the offscreen platform cannot take size
  // hints and would print a notice for each one sent to a shown window.
  window_->layout()->activate();
  window_->show();
  floorWindow_.show();
  QApplication::processEvents();
  CheckSameTexts();
}

void RefreshBench::CheckSameTexts() {
  for (int variant : {1, 0}) {
    std::swap(state_.Table, otherTable_);
    window_->UpDateScreen(*window_->BudData, *window_->Totals);
    const std::vector<QString>& cells = floorCells_[variant];
    for (int row = 1; row <= MaxCategories; ++row)
      for (int col = 0; col < Columns; ++col)
        if (forms::ToQString(window_->BudData->Cells(col, row)) != cells[(row - 1) * Columns + col])
          throw std::runtime_error("the floor's cell texts differ from the refresh's");
    for (int col = 1; col <= 2; ++col)
      if (forms::ToQString(window_->Totals->Cells(col, 0)) != floorTotalTexts_[variant][col - 1])
        throw std::runtime_error("the floor's totals differ from the refresh's");
  }
}

void RefreshBench::Ours(benchmark::State& run) {
  for (auto _ : run) {
    std::swap(state_.Table, otherTable_);
    window_->UpDateScreen(*window_->BudData, *window_->Totals);
  }
}

void RefreshBench::Floor(benchmark::State& run) {
  for (auto _ : run) {
    floorVariant_ ^= 1;
    const std::vector<QString>& cells = floorCells_[floorVariant_];
    for (int row = 1; row <= MaxCategories; ++row)
      for (int col = 0; col < Columns; ++col)
        floorGrid_->item(row, col)->setText(cells[(row - 1) * Columns + col]);
    floorTotals_->item(0, 1)->setText(floorTotalTexts_[floorVariant_][0]);
    floorTotals_->item(0, 2)->setText(floorTotalTexts_[floorVariant_][1]);
  }
}
