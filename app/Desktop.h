// SPDX-License-Identifier: GPL-3.0-or-later
// Who the program is to the desktop: its window icon and the menu entry its windows belong to.
#pragma once

namespace app {

// The icon of every window, drawn from the project's SVG, and the desktop entry that task
// bars and Wayland compositors match the windows to. Needs the QApplication.
void JoinTheDesktop();

}  // namespace app
