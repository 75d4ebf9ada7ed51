// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts by face and character height in pixels, as the layouts give them.
#pragma once

#include <QFont>

namespace forms {

enum class Weight { Regular, Bold };

// "Times New Roman" and "Times" are matched by fontconfig to a metric-compatible serif.
QFont FontOf(const char* face, int pixelHeight, Weight weight = Weight::Regular);

// "System": the desktop's default interface font at the given height.
QFont SystemFont(int pixelHeight);

}  // namespace forms
