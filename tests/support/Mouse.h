// SPDX-License-Identifier: GPL-3.0-or-later
// A double-click as a window system delivers it: press, release, double-click, release.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

inline void DoubleClickAt(QWidget* widget, const QPoint& at) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, at);
  const QPointF local(at), global(widget->mapToGlobal(at));
  QMouseEvent second(QEvent::MouseButtonDblClick, local, global, Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
  QApplication::sendEvent(widget, &second);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}
