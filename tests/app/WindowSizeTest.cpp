// SPDX-License-Identifier: GPL-3.0-or-later
// The work window's size is kept in the user's settings and comes back at the next start.
#include "app/WindowSize.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTest>
#include <QWidget>
#include <filesystem>

#include "tests/support/Files.h"

namespace {

class WindowSize : public testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(folder); }
  // The settings file as the next start reads it.
  QSettings Settings() const {
    return QSettings(QString::fromStdString((folder / "brindlow.conf").string()),
                     QSettings::IniFormat);
  }
  std::filesystem::path folder = FreshFolder("window-size");
};

TEST_F(WindowSize, WithoutAKeptSizeTheWindowKeepsItsOwn) {
  QWidget window;
  window.resize(553, 393);
  QSettings settings = Settings();
  app::RestoreWindowSize(window, settings);
  EXPECT_EQ(window.size(), QSize(553, 393));
  EXPECT_FALSE(window.windowState() & Qt::WindowMaximized);
}

TEST_F(WindowSize, ALargerOrMaximisedWindowComesBackAsItWasLeft) {
  {
    QWidget window;
    window.resize(700, 500);
    QSettings settings = Settings();
    app::KeepWindowSize(window, settings);
  }
  QWidget larger;
  QSettings settings = Settings();
  app::RestoreWindowSize(larger, settings);
  EXPECT_EQ(larger.size(), QSize(700, 500));
  EXPECT_FALSE(larger.windowState() & Qt::WindowMaximized);

  larger.show();
  larger.showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return larger.isMaximized(); }));
  app::KeepWindowSize(larger, settings);
  settings.sync();
  QWidget maximised;
  QSettings again = Settings();
  app::RestoreWindowSize(maximised, again);
  EXPECT_TRUE(maximised.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(again.value(QStringLiteral("WorkWindow/size")).toSize(), QSize(700, 500));
}

// The window keeps its place where the size fits there, and moves as far as it must; a size
// larger than the screen is cut to it (below the title bar that the window manager adds).
TEST_F(WindowSize, AKeptSizeStaysOnTheScreen) {
  const QRect screen = QWidget().screen()->availableGeometry();
  QSettings settings = Settings();
  for (const QSize kept : {QSize(600, 400), QSize(780, 700), QSize(5000, 4000)}) {
    SCOPED_TRACE(kept.width());
    settings.setValue(QStringLiteral("WorkWindow/size"), kept);
    QWidget window;
    window.move(52, 59);
    app::RestoreWindowSize(window, settings);
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    EXPECT_EQ(window.size(), kept.boundedTo(screen.size() - QSize(0, titleBar)));
    EXPECT_LE(window.x() + window.width(), screen.right() + 1);
    EXPECT_LE(window.y() + titleBar + window.height(), screen.bottom() + 1);
    EXPECT_GE(window.x(), screen.left());
    EXPECT_GE(window.y(), screen.top());
    if (kept.width() == 600) {
      EXPECT_EQ(window.pos(), QPoint(52, 59));
    }
  }
}

}  // namespace
