// SPDX-License-Identifier: GPL-3.0-or-later
// F10 takes the keyboard to a window's menu bar, as it does in the desktop's own programs.
#pragma once

class QMenuBar;
class QWidget;

namespace forms {

// F10 in window enters bar at its first title: a menu opens with none of its items chosen yet,
// so that a screen reader says the menu's name, and a command on the bar is highlighted. Left and
// Right go from title to title, round the bar; Down goes into the menu; Enter or Space runs a
// command on the bar; Escape, or F10 again, goes back to where the focus was. The access keys
// (Alt+I) work as before. Call once the bar's menus are built.
void EnterMenuBarByF10(QWidget& window, QMenuBar& bar);

}  // namespace forms
