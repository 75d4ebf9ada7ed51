// SPDX-License-Identifier: GPL-3.0-or-later
// One window-wide shortcut, so that no control of the window has to pass the keys on.
#include "forms/CloseKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace forms {

void CloseOnKeys(QWidget* window) {
  QList<QKeySequence> keys = {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
  for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close))
    if (!keys.contains(key)) keys.append(key);
  auto* shortcut = new QShortcut(window);
  shortcut->setKeys(keys);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
}

}  // namespace forms
