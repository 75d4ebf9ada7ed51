// SPDX-License-Identifier: GPL-3.0-or-later
// The rows are moved in the window's backing store (QWidget::scroll), which also moves the
// parts still waiting to be drawn; the layout that follows the change of rows would draw them
// all, and is left to draw only what it scrolls itself.
#include "forms/ShiftingTable.h"

#include <QHeaderView>
#include <algorithm>
#include <utility>

namespace forms {

ShiftingTable::ShiftingTable(QWidget* parent) : QTableView(parent) {
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void ShiftingTable::setModel(QAbstractItemModel* model) {
  for (const QMetaObject::Connection& connection : std::as_const(connections_))
    disconnect(connection);
  connections_.clear();
  // Connected after the view's own handlers: the rows are in the header when they run.
  QTableView::setModel(model);
  drawAll_ = true;
  if (model == nullptr) return;
  const auto drawAll = [this] { drawAll_ = true; };
  connections_ = {
      connect(model, &QAbstractItemModel::rowsInserted, this,
              [this](const QModelIndex& parent, int first, int last) {
                if (parent.isValid() || !RowsOfDefaultHeight(first, last)) {
                  drawAll_ = true;
                  return;
                }
                Shift(RowTop(first), last - first + 1);
              }),
      connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
              [this](const QModelIndex& parent, int first, int last) {
                goingFrom_.reset();
                if (!parent.isValid() && RowsOfDefaultHeight(first, last))
                  goingFrom_ = RowTop(first);
              }),
      connect(model, &QAbstractItemModel::rowsRemoved, this,
              [this](const QModelIndex& parent, int first, int last) {
                if (parent.isValid() || !goingFrom_) {
                  drawAll_ = true;
                  return;
                }
                Shift(*std::exchange(goingFrom_, std::nullopt), -(last - first + 1));
              }),
      connect(model, &QAbstractItemModel::rowsMoved, this, drawAll),
      connect(model, &QAbstractItemModel::columnsInserted, this, drawAll),
      connect(model, &QAbstractItemModel::columnsRemoved, this, drawAll),
      connect(model, &QAbstractItemModel::columnsMoved, this, drawAll),
      connect(model, &QAbstractItemModel::layoutChanged, this, drawAll),
      connect(model, &QAbstractItemModel::modelReset, this, drawAll),
  };
}

int ShiftingTable::RowTop(int row) const {
  // The first row's place needs no count of the places of all rows, which a long table's header
  // makes after every change of rows.
  return row == 0 && !verticalHeader()->sectionsMoved() ? -verticalOffset()
                                                        : rowViewportPosition(row);
}

bool ShiftingTable::RowsOfDefaultHeight(int first, int last) const {
  const int height = verticalHeader()->defaultSectionSize();
  for (int row = first; row <= last; ++row)
    if (rowHeight(row) != height) return false;
  return true;
}

void ShiftingTable::Shift(int top, int count) {
  if (drawAll_ || !viewport()->isVisible()) {
    drawAll_ = true;
    return;
  }
  moved_ = true;
  // Rows that came or went above the viewport move every row in it alike; below it, none.
  const QRect shown = viewport()->rect();
  const QRect moving(0, std::max(top, 0), shown.width(), shown.height() - std::max(top, 0));
  if (moving.height() > 0)
    viewport()->scroll(0, count * verticalHeader()->defaultSectionSize(), moving);
}

void ShiftingTable::doItemsLayout() {
  const bool moved = std::exchange(moved_, false) && !std::exchange(drawAll_, false);
  drawAll_ = false;
  if (!moved) {
    QTableView::doItemsLayout();
    return;
  }
  // The layout may move the rows itself (to keep the last row whole at the end, say), and a
  // scroll made while updates are off does not draw what it uncovers: then all is drawn.
  const QSize size = viewport()->size();
  const int across = horizontalOffset(), down = verticalOffset();
  viewport()->setAttribute(Qt::WA_UpdatesDisabled, true);
  QTableView::doItemsLayout();
  viewport()->setAttribute(Qt::WA_UpdatesDisabled, false);
  if (viewport()->size() != size || horizontalOffset() != across || verticalOffset() != down)
    viewport()->update();
}

}  // namespace forms
