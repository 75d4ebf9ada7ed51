// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up floor: a bare Qt Widgets program that shows one window of the start window's
// size with two push buttons, and nothing else.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  // The caption the probe waits for, as for our start window.
  window.setWindowTitle(QStringLiteral("Title Page"));
  window.resize(435, 300);
  auto* exitButton = new QPushButton(QStringLiteral("Exit"), &window);
  exitButton->setGeometry(312, 232, 97, 33);
  auto* continueButton = new QPushButton(QStringLiteral("Continue"), &window);
  continueButton->setGeometry(168, 232, 97, 33);
  window.show();
  return QApplication::exec();
}
