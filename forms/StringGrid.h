// SPDX-License-Identifier: GPL-3.0-or-later
// A grid of text cells with at most one fixed (header) row, fixed columns and one current
// cell, with the click, double-click and row-count rules that the windows rely on.
#pragma once

#include <QTableWidget>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace forms {

struct GridShape {
  int colCount;
  int rowCount;
  int fixedCols;
  int fixedRows;
  int defaultColWidth;
  int defaultRowHeight;
  bool verticalScrollBar;
};

class StringGrid : public QTableWidget {
 public:
  StringGrid(QWidget* parent, const char* name, const QRect& place, const QFont& font,
             const GridShape& shape);

  int ColCount() const { return columnCount(); }
  int FixedCols() const { return fixedCols_; }
  int FixedRows() const { return fixedRows_; }
  void SetColWidths(int col, int width) { setColumnWidth(col, width); }

  int RowCount() const { return rowCount() + fixedRows_; }
  // Below 1 counts as 1. A count not above the fixed rows reduces them to count - 1 for
  // good; a current row past the new last row moves to it without a click.
  void SetRowCount(int count);

  std::string Cells(int col, int row) const;
  void SetCells(int col, int row, std::string_view text);
  // The name a screen reader gives a column's cells: the fixed row's text, or for a grid
  // without one, a header that stays hidden.
  void SetColumnName(int col, std::string_view name);
  // The name a screen reader gives a cell in place of its text (empty: its text).
  void SetCellName(int col, int row, const QString& name);

  int Row() const { return row_; }
  int Col() const { return col_; }
  // Moving to another row counts as a click; the same row or one that cannot be
  // current changes nothing.
  void SetRow(int row);

  // Fires on a mouse release after a press on a cell that can be current, on a keyboard
  // move, on SetRow to another row, and on Space: the keyboard's click on the current cell.
  std::function<void()> OnClick;
  // Fires on the second press of a double-click anywhere on the grid, and on Enter or F2,
  // so that the keyboard reaches the same edit of the current cell. In a grid without it,
  // Enter and F2 fire OnClick.
  std::function<void()> OnDblClick;

  // Where a cell lies: the widget that takes the mouse there, and the cell's centre in it.
  std::pair<QWidget*, QPoint> CellCentre(int col, int row) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // QTableView tells screen readers of a new current and selected cell even when the grid has
  // not the focus: a grid of a hidden window, or one beside the focus, would take the reader
  // away from the control that has it. Only a grid with the focus tells of them.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

 private:
  bool CanBeCurrent(int col, int row) const;
  void MoveTo(int col, int row);
  void Fire(const std::function<void()>& handler);
  QTableWidgetItem* Item(int col, int row) const;
  void StyleRow(int tableRow);
  int VisibleRows() const;

  int fixedCols_;
  int fixedRows_;
  int row_;
  int col_;
  bool pressedOnCell_ = false;
};

}  // namespace forms
