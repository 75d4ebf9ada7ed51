// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/WindowPlace.h"

#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace forms {

QRect PlaceBeside(QSize frame, const QRect& anchor, const QRect& available) {
  const QSize size = frame.boundedTo(available.size());
  const int roomRight = available.right() - anchor.right();
  const int roomLeft = anchor.left() - available.left();
  int left;
  if (roomRight >= size.width())
    left = anchor.right() + 1;
  else if (roomLeft >= size.width())
    left = anchor.left() - size.width();
  else
    left = roomRight >= roomLeft ? available.right() + 1 - size.width() : available.left();
  const int top = std::clamp(anchor.top(), available.top(), available.bottom() + 1 - size.height());
  return {QPoint(left, top), size};
}

void OpenBeside(QWidget& window, const QWidget& anchor) {
  const QScreen* screen = anchor.screen();
  if (!screen) return;
  const QRect outer = anchor.frameGeometry(), inner = anchor.geometry();
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom());
  const QRect place = PlaceBeside(window.size().grownBy(frame), outer, screen->availableGeometry());
  window.resize(place.size().shrunkBy(frame));
  window.move(place.topLeft());
}

}  // namespace forms
