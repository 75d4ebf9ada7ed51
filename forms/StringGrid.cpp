// SPDX-License-Identifier: GPL-3.0-or-later
// Built on QTableWidget. A fixed row is its horizontal header, so that it stays in view
// while the rows scroll; the grid's row numbers count from it, the table's rows start
// below it. Fixed columns are ordinary cells drawn like headers. The mouse and keyboard
// handling is our own, since Qt's would move the current cell by other rules.
#include "forms/StringGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "forms/Application.h"
#include "forms/GridCells.h"
#include "forms/Text.h"

namespace forms {

StringGrid::StringGrid(QWidget* parent, const char* name, const QRect& place, const QFont& font,
                       const GridShape& shape)
    : QTableWidget(0, shape.colCount, parent),
      fixedCols_(shape.fixedCols),
      fixedRows_(std::min(shape.fixedRows, 1)),
      row_(fixedRows_),
      col_(shape.fixedCols) {
  setObjectName(QString::fromLatin1(name));
  setGeometry(place);
  setFont(font);
  QHeaderView* header = horizontalHeader();
  header->setFont(font);
  header->setVisible(fixedRows_ == 1);
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setMinimumSectionSize(1);
  header->setDefaultSectionSize(shape.defaultColWidth);
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setFixedHeight(shape.defaultRowHeight);
  header->viewport()->installEventFilter(this);
  for (int col = 0; col < shape.colCount; ++col) setHorizontalHeaderItem(col, new QTableWidgetItem);
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(shape.defaultRowHeight);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(shape.verticalScrollBar ? Qt::ScrollBarAsNeeded
                                                     : Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setShowGrid(true);
  setItemDelegate(new GridCells(this));
  // The current cell stays highlighted when the focus is elsewhere.
  QPalette colours = palette();
  for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
    colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
  setPalette(colours);
  SetRowCount(shape.rowCount);
}

void StringGrid::SetRowCount(int count) {
  count = std::max(count, 1);
  if (count <= fixedRows_) {
    // The header row becomes an ordinary row, for good.
    fixedRows_ = 0;
    insertRow(0);
    for (int col = 0; col < columnCount(); ++col)
      setItem(0, col, new QTableWidgetItem(horizontalHeaderItem(col)->text()));
    StyleRow(0);
    horizontalHeader()->hide();
  }
  const int before = rowCount();
  setRowCount(count - fixedRows_);
  for (int tableRow = before; tableRow < rowCount(); ++tableRow) StyleRow(tableRow);
  row_ = std::clamp(row_, fixedRows_, count - 1);
  setCurrentCell(row_ - fixedRows_, col_);
}

QTableWidgetItem* StringGrid::Item(int col, int row) const {
  if (row < fixedRows_) return horizontalHeaderItem(col);
  return item(row - fixedRows_, col);
}

std::string StringGrid::Cells(int col, int row) const {
  const QTableWidgetItem* cell = Item(col, row);
  return cell ? FromQString(cell->text()) : std::string();
}

void StringGrid::SetCells(int col, int row, std::string_view text) {
  if (QTableWidgetItem* cell = Item(col, row)) cell->setText(ToQString(text));
}

void StringGrid::SetColumnName(int col, std::string_view name) {
  if (QTableWidgetItem* header = horizontalHeaderItem(col)) header->setText(ToQString(name));
}

void StringGrid::SetCellName(int col, int row, const QString& name) {
  if (QTableWidgetItem* cell = Item(col, row); cell && cell->data(Qt::AccessibleTextRole) != name)
    cell->setData(Qt::AccessibleTextRole, name);
}

void StringGrid::SetRow(int row) {
  if (row == row_ || !CanBeCurrent(col_, row)) return;
  MoveTo(col_, row);
  Fire(OnClick);
}

std::pair<QWidget*, QPoint> StringGrid::CellCentre(int col, int row) const {
  if (row < fixedRows_) {
    const QHeaderView* header = horizontalHeader();
    return {header->viewport(),
            QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2,
                   header->height() / 2)};
  }
  return {viewport(), visualItemRect(item(row - fixedRows_, col)).center()};
}

bool StringGrid::CanBeCurrent(int col, int row) const {
  return col >= fixedCols_ && col < columnCount() && row >= fixedRows_ && row < RowCount();
}

void StringGrid::MoveTo(int col, int row) {
  row_ = row;
  col_ = col;
  setCurrentCell(row - fixedRows_, col);
  scrollToItem(item(row - fixedRows_, col));
}

void StringGrid::Fire(const std::function<void()>& handler) {
  if (handler) RunHandler(this, handler);
}

void StringGrid::StyleRow(int tableRow) {
  for (int col = 0; col < columnCount(); ++col) {
    QTableWidgetItem* cell = item(tableRow, col);
    if (!cell) {
      cell = new QTableWidgetItem;
      setItem(tableRow, col, cell);
    }
    const bool fixed = col < fixedCols_;
    cell->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    cell->setBackground(fixed ? palette().button() : palette().base());
    cell->setForeground(fixed ? palette().buttonText() : palette().text());
  }
}

int StringGrid::VisibleRows() const {
  return std::max(1, viewport()->height() / std::max(1, rowHeight(0)));
}

// The header row takes no press, but a double-click on it counts like one on the cells.
bool StringGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == horizontalHeader()->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        setFocus(Qt::MouseFocusReason);
        pressedOnCell_ = false;
        return true;
      case QEvent::MouseButtonDblClick:
        mouseDoubleClickEvent(static_cast<QMouseEvent*>(event));
        return true;
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
        return true;
      default:
        break;
    }
  }
  return QTableWidget::eventFilter(watched, event);
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  pressedOnCell_ = false;
  if (event->button() != Qt::LeftButton) return;
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid()) return;
  const int row = index.row() + fixedRows_;
  if (!CanBeCurrent(index.column(), row)) return;
  MoveTo(index.column(), row);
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

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (hasFocus())
    QTableWidget::currentChanged(current, previous);
  else
    QAbstractItemView::currentChanged(current, previous);
}

void StringGrid::selectionChanged(const QItemSelection& selected,
                                  const QItemSelection& deselected) {
  if (hasFocus())
    QTableWidget::selectionChanged(selected, deselected);
  else
    QAbstractItemView::selectionChanged(selected, deselected);
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
  const bool control = event->modifiers() & Qt::ControlModifier;
  const int firstRow = fixedRows_, lastRow = RowCount() - 1;
  const int firstCol = fixedCols_, lastCol = columnCount() - 1;
  int row = row_, col = col_;
  switch (event->key()) {
    case Qt::Key_Up:
      --row;
      break;
    case Qt::Key_Down:
      ++row;
      break;
    case Qt::Key_Left:
      --col;
      break;
    case Qt::Key_Right:
      ++col;
      break;
    case Qt::Key_PageUp:
      row -= VisibleRows();
      break;
    case Qt::Key_PageDown:
      row += VisibleRows();
      break;
    case Qt::Key_Home:
      col = firstCol;
      if (control) row = firstRow;
      break;
    case Qt::Key_End:
      col = lastCol;
      if (control) row = lastRow;
      break;
    case Qt::Key_Space:
      Fire(OnClick);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
      // A grid without an edit takes them as a click: its current cell is chosen by key.
      Fire(OnDblClick ? OnDblClick : OnClick);
      return;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  row = std::clamp(row, firstRow, lastRow);
  col = std::clamp(col, firstCol, lastCol);
  if (row == row_ && col == col_) return;
  MoveTo(col, row);
  Fire(OnClick);
}

}  // namespace forms
