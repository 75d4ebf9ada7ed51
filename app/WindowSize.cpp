// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowSize.h"

#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace app {
namespace {

constexpr char SizeKey[] = "WorkWindow/size";
constexpr char MaximizedKey[] = "WorkWindow/maximized";

}  // namespace

void RestoreWindowSize(QWidget& window, QSettings& settings) {
  QSize size = settings.value(QLatin1String(SizeKey)).toSize();
  if (size.isValid()) {
    if (const QScreen* screen = window.screen()) {
      // The window manager's title bar comes on top; the style's stands in for it until the
      // window is shown. The window moves up and left as far as it must to stay on screen.
      const QRect room = screen->availableGeometry();
      const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
      size = size.boundedTo(room.size() - QSize(0, titleBar));
      window.move(
          std::max(std::min(window.x(), room.right() + 1 - size.width()), room.left()),
          std::max(std::min(window.y(), room.bottom() + 1 - titleBar - size.height()), room.top()));
    }
    window.resize(size);
  }
  if (settings.value(QLatin1String(MaximizedKey), false).toBool())
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void KeepWindowSize(const QWidget& window, QSettings& settings) {
  const bool maximized = window.isMaximized();
  settings.setValue(QLatin1String(SizeKey),
                    maximized ? window.normalGeometry().size() : window.size());
  settings.setValue(QLatin1String(MaximizedKey), maximized);
}

}  // namespace app
