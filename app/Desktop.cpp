// SPDX-License-Identifier: GPL-3.0-or-later
// The icon is the SVG that is installed for the menu entry, built into the program; Qt's SVG
// icon engine draws it at whatever size a task bar or title bar asks for.
#include "app/Desktop.h"

#include <QApplication>
#include <QIcon>

namespace app {

void JoinTheDesktop() {
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/brindlow.svg")));
  QGuiApplication::setDesktopFileName(QStringLiteral(BRINDLOW_DESKTOP_ID));
}

}  // namespace app
