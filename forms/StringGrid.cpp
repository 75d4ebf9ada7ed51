// Built on QTableWidget with its headers hidden: the fixed rows and columns are ordinary
// rows drawn like headers, so that row numbers count from the header row. The mouse and
// keyboard handling is our own, since Qt's would move the current cell by other rules.
#include "StringGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "Application.h"
#include "Text.h"

namespace forms {

StringGrid::StringGrid(QWidget* parent, const char* name, const QRect& place, const QFont& font,
                       const GridShape& shape)
    : QTableWidget(0, shape.colCount, parent),
      fixedCols_(shape.fixedCols),
      fixedRows_(shape.fixedRows),
      row_(shape.fixedRows),
      col_(shape.fixedCols) {
  setObjectName(QString::fromLatin1(name));
  setGeometry(place);
  setFont(font);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setDefaultSectionSize(shape.defaultColWidth);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(shape.defaultRowHeight);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(shape.verticalScrollBar ? Qt::ScrollBarAsNeeded
                                                     : Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setShowGrid(true);
  // The current cell stays highlighted when the focus is elsewhere.
  QPalette colours = palette();
  for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
    colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
  setPalette(colours);
  SetRowCount(shape.rowCount);
  setCurrentCell(row_, col_);
}

void StringGrid::SetRowCount(int count) {
  count = std::max(count, 1);
  const int before = rowCount();
  if (count <= fixedRows_) {
    fixedRows_ = count - 1;
    for (int row = 0; row < std::min(before, count); ++row) StyleRow(row);
  }
  setRowCount(count);
  for (int row = before; row < count; ++row) StyleRow(row);
  row_ = std::clamp(row_, fixedRows_, count - 1);
  setCurrentCell(row_, col_);
}

std::string StringGrid::Cells(int col, int row) const {
  const QTableWidgetItem* cell = item(row, col);
  return cell ? FromQString(cell->text()) : std::string();
}

void StringGrid::SetCells(int col, int row, std::string_view text) {
  if (QTableWidgetItem* cell = item(row, col)) cell->setText(ToQString(text));
}

void StringGrid::SetRow(int row) {
  if (row == row_ || !CanBeCurrent(col_, row)) return;
  MoveTo(col_, row);
  Fire(OnClick);
}

bool StringGrid::CanBeCurrent(int col, int row) const {
  return col >= fixedCols_ && col < columnCount() && row >= fixedRows_ && row < rowCount();
}

void StringGrid::MoveTo(int col, int row) {
  row_ = row;
  col_ = col;
  setCurrentCell(row, col);
  scrollToItem(item(row, col));
}

void StringGrid::Fire(const std::function<void()>& handler) {
  if (handler) RunHandler(handler);
}

void StringGrid::StyleRow(int row) {
  for (int col = 0; col < columnCount(); ++col) {
    QTableWidgetItem* cell = item(row, col);
    if (!cell) {
      cell = new QTableWidgetItem;
      setItem(row, col, cell);
    }
    const bool fixed = row < fixedRows_ || col < fixedCols_;
    cell->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    cell->setBackground(fixed ? palette().button() : palette().base());
    cell->setForeground(fixed ? palette().buttonText() : palette().text());
  }
}

int StringGrid::VisibleRows() const {
  return std::max(1, viewport()->height() / std::max(1, rowHeight(0)));
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  pressedOnCell_ = false;
  if (event->button() != Qt::LeftButton) return;
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid() || !CanBeCurrent(index.column(), index.row())) return;
  MoveTo(index.column(), index.row());
  pressedOnCell_ = true;
}

void StringGrid::mouseMoveEvent(QMouseEvent*) {
  // No range selection and no dragging.
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressedOnCell_) return;
  pressedOnCell_ = false;
  Fire(OnClick);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  pressedOnCell_ = false;
  if (event->button() == Qt::LeftButton) Fire(OnDblClick);
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
  const bool control = event->modifiers() & Qt::ControlModifier;
  const int firstRow = fixedRows_, lastRow = rowCount() - 1;
  const int firstCol = fixedCols_, lastCol = columnCount() - 1;
  int row = row_, col = col_;
  switch (event->key()) {
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    case Qt::Key_PageUp: row -= VisibleRows(); break;
    case Qt::Key_PageDown: row += VisibleRows(); break;
    case Qt::Key_Home: col = firstCol; if (control) row = firstRow; break;
    case Qt::Key_End: col = lastCol; if (control) row = lastRow; break;
    default: QWidget::keyPressEvent(event); return;
  }
  row = std::clamp(row, firstRow, lastRow);
  col = std::clamp(col, firstCol, lastCol);
  if (row == row_ && col == col_) return;
  MoveTo(col, row);
  Fire(OnClick);
}

}  // namespace forms

