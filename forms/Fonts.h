// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts by face and character height in pixels, as the layouts give them.
#pragma once

#include <QFont>
#include <QStringList>

namespace forms {

enum class Weight { Regular, Bold };

// The families that draw a face of the layouts: "Times New Roman" and "Times" in Liberation
// Serif (the same metrics), "System" in Liberation Sans. Both come with fonts-liberation,
// which the project installs; asking for them by name keeps fontconfig from choosing a
// face by whatever else is installed. Throws std::invalid_argument for another face.
QStringList FamiliesOf(const char* face);

QFont FontOf(const char* face, int pixelHeight, Weight weight = Weight::Regular);

// "System", regular, at the given height.
QFont SystemFont(int pixelHeight);

// Menus, dialogs and message boxes draw in "System" at the windows' height.
void UseSystemFontForApplication();

}  // namespace forms
