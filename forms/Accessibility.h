// SPDX-License-Identifier: GPL-3.0-or-later
// What every window of the program needs to be read by everyone: colours with enough
// contrast, windows that screen readers announce as windows, and combo boxes whose choice they
// read.
#pragma once

class QComboBox;
class QLabel;
class QMenuBar;

namespace forms {

// Sets the application's palette so that every text has at least 4.5:1 contrast against
// its background, the highlight included, has plain top-level widgets announced as windows,
// and has the focus told again once a screen reader connects. Call once, after the
// QApplication exists and before any window is built.
void UseAccessibleDefaults();

// Names bar "Menu", each menu on it after its title without the access key's "&" (Qt would name
// a menu after a window title that it never has), and each title that opens a menu "Instructions
// menu" (forms/MenuTitleAccessible.h). Call once the menus are built, before they are read.
void NameMenus(QMenuBar& bar);

// Has box's description say the item chosen in it, now and at each change of it: Orca reads a
// combo box's chosen item from a selection that Qt 6.4 does not give it, and so says only the
// box's label. Where the items are changed with the box's signals blocked, call DescribeChoice
// once they are unblocked.
void KeepChoiceDescribed(QComboBox& box);
void DescribeChoice(QComboBox& box);

// Writes label's text in the warning colour, or back in the palette's own: a red with at least
// 4.5:1 contrast against the window's background, dark on a light one and light on a dark one.
void SetWarning(QLabel& label, bool warning);

}  // namespace forms
