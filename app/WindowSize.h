// SPDX-License-Identifier: GPL-3.0-or-later
// The work window's size as the user left it, kept in the user's settings (never in the data
// folder, which holds only the budget's files) for the next start.
#pragma once

class QSettings;
class QWidget;

namespace app {

// Gives window the size kept in settings, as far as its screen holds it, moved up and left where
// it would run past the screen's edge; maximises it when it was left so. Without a kept size
// the window keeps the size and place it has.
void RestoreWindowSize(QWidget& window, QSettings& settings);

// Keeps window's size in settings: its size before it was maximised, and whether it was.
void KeepWindowSize(const QWidget& window, QSettings& settings);

}  // namespace app
