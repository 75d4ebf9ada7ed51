// SPDX-License-Identifier: GPL-3.0-or-later
// Who the program is to the desktop: the menu entry its windows belong to, and their icon.
#pragma once

namespace app {

// The desktop entry that task bars and Wayland compositors match the windows to. Before any
// window exists, since a window takes it when it is created.
void NameTheDesktopEntry();

// The icon of every window, drawn from the project's SVG. The program sets it once the start
// window is on screen: loading Qt's SVG engine would otherwise hold that window back.
void UseProgramIcon();

}  // namespace app
