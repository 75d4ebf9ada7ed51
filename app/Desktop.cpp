// SPDX-License-Identifier: GPL-3.0-or-later
// The icon is the SVG that is installed for the menu entry, built into the program; Qt's SVG
// icon engine draws it at whatever size a task bar or title bar asks for, and a window that
// is already shown takes a new application icon at once.
#include "app/Desktop.h"

#include <QApplication>
#include <QIcon>

namespace app {

void NameTheDesktopEntry() {
  QGuiApplication::setDesktopFileName(QStringLiteral(BRINDLOW_DESKTOP_ID));
}

void UseProgramIcon() { QApplication::setWindowIcon(QIcon(QStringLiteral(":/brindlow.svg"))); }

}  // namespace app
