// SPDX-License-Identifier: GPL-3.0-or-later
// Closing a secondary window from the keyboard.
#pragma once

class QWidget;

namespace forms {

// Escape, Ctrl+W and the platform's Close key close window, wherever its focus is.
void CloseOnKeys(QWidget* window);

}  // namespace forms
