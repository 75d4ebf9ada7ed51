// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own cell text margins would elide the widest period names of the 75-pixel columns,
// and its focus rectangle vanishes on the highlighted current cell; both are drawn here.
// A line of the totals' font is a pixel taller than its cell; centred on a room that starts
// a pixel above the cell, its letters sit clear of the grid line below them.
#include "forms/GridCells.h"

#include <QApplication>
#include <QPainter>

namespace forms {
namespace {
constexpr int TextIndent = 2;
}  // namespace

QRect GridCells::TextRoom(const QRect& cell) { return cell.adjusted(TextIndent, -1, -1, 0); }

void GridCells::paint(QPainter* painter, const QStyleOptionViewItem& given,
                      const QModelIndex& index) const {
  QStyleOptionViewItem option = given;
  initStyleOption(&option, index);
  const QString text = option.text;
  option.text.clear();
  option.state &= ~QStyle::State_HasFocus;
  QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);

  const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                             : QPalette::Inactive;
  const QColor ink = option.palette.color(
      group, option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
  painter->save();
  painter->setClipRect(option.rect);
  painter->setFont(option.font);
  painter->setPen(ink);
  painter->drawText(TextRoom(option.rect), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    text);
  if (given.state & QStyle::State_HasFocus) {
    painter->setPen(QPen(ink, 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

}  // namespace forms
