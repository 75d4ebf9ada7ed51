// SPDX-License-Identifier: GPL-3.0-or-later
// A month of the spending report as a table for the spending window: its lines
// (ledger/Spending.h) under the report's column names.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "ledger/Spending.h"

namespace ui {

class SpendingModel : public QAbstractTableModel {
 public:
  explicit SpendingModel(QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Shows lines: a cell that keeps its text keeps its place, so that a screen reader's place
  // in the table stays where only figures changed. Returns the rows that changed, every row
  // when their count did.
  std::vector<int> Show(std::vector<ledger::SpendingLine> lines);
  const std::vector<ledger::SpendingLine>& Lines() const { return lines_; }

 private:
  std::vector<ledger::SpendingLine> lines_;
};

}  // namespace ui
