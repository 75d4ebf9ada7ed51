// SPDX-License-Identifier: GPL-3.0-or-later
// The main of every GUI test: one QApplication on the offscreen platform unless a
// display was asked for, with the program's fonts, palette and accessibility.
#include <gtest/gtest.h>

#include <QApplication>

#include "forms/Accessibility.h"
#include "forms/Fonts.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  forms::UseSystemFontForApplication();
  forms::UseAccessibleDefaults();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
