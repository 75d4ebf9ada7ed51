// SPDX-License-Identifier: GPL-3.0-or-later
// A table view that moves the rows it has drawn when rows come or go above them, and draws only
// the rows that come into view, where a table view draws every row shown again.
#pragma once

#include <QList>
#include <QTableView>
#include <optional>

namespace forms {

// Its rows are all of the header's default height (the header is fixed) and none is hidden or
// spans others: rows that come or go above a row then move it by their number of rows.
class ShiftingTable : public QTableView {
 public:
  explicit ShiftingTable(QWidget* parent);

  void setModel(QAbstractItemModel* model) override;
  void doItemsLayout() override;

 private:
  // count rows came in at first (count > 0) or went from there (count < 0); top is where
  // the row first was, in the viewport.
  void Shift(int top, int count);
  // Where row begins in the viewport.
  int RowTop(int row) const;
  bool RowsOfDefaultHeight(int first, int last) const;

  QList<QMetaObject::Connection> connections_;
  // Where the rows about to go began in the viewport, or nothing when they cannot be moved.
  std::optional<int> goingFrom_;
  // Rows came or went since the last layout and the rows they moved were moved on the screen;
  // something else changed that the layout draws every row again for.
  bool moved_ = false;
  bool drawAll_ = false;
};

}  // namespace forms
