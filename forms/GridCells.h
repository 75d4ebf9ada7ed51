// SPDX-License-Identifier: GPL-3.0-or-later
// How a string grid draws a cell: background and highlight as the style draws them, the
// text near the cell's left edge, and a focus frame on the current cell while the grid has
// the keyboard focus.
#pragma once

#include <QStyledItemDelegate>

namespace forms {

class GridCells : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Where the text of a cell goes, a line centred in it; what does not fit is cut at the
  // cell's edge.
  static QRect TextRoom(const QRect& cell);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

}  // namespace forms
