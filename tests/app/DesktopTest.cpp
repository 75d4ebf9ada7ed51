// SPDX-License-Identifier: GPL-3.0-or-later
// Both windows carry the project's icon, and the windows name the menu entry they belong to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <filesystem>

#include "app/Desktop.h"
#include "forms/Application.h"
#include "tests/ui/ScriptedDialogs.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"
#include "ui/Title.h"

namespace {

// How many pixels of an icon drawn at size are not transparent.
int OpaquePixels(const QIcon& icon, int size) {
  const QImage image = icon.pixmap(size, size).toImage();
  int opaque = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 0;
  return opaque;
}

TEST(Desktop, BothWindowsCarryTheProjectsIconAndNameTheirMenuEntry) {
  forms::Application::Reset();
  app::NameTheDesktopEntry();
  EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral(BRINDLOW_DESKTOP_ID));

  // The start window is shown before the icon is set, the work window built after.
  ui::TTitlePage title;
  title.show();
  app::UseProgramIcon();
  ui::BudgetState state(std::filesystem::temp_directory_path());
  ScriptedDialogs dialogs;
  ui::TBudgetData work(state, dialogs);
  const QIcon drawn(QStringLiteral(BRINDLOW_SOURCE_DIR "/packaging/brindlow.svg"));
  for (QWidget* window : {static_cast<QWidget*>(&title), static_cast<QWidget*>(&work)}) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    const QIcon icon = window->windowIcon();
    for (int size : {16, 48}) {
      SCOPED_TRACE(size);
      // Drawn from the SVG, not a generic icon: the same image as the file gives.
      EXPECT_GT(OpaquePixels(icon, size), size * size / 2);
      EXPECT_EQ(icon.pixmap(size, size).toImage(), drawn.pixmap(size, size).toImage());
    }
  }
  forms::Application::Reset();
}

}  // namespace
