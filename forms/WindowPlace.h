// SPDX-License-Identifier: GPL-3.0-or-later
// Where a secondary window opens: beside the window it belongs to, never past a screen's edge.
#pragma once

#include <QRect>

class QWidget;

namespace forms {

// The frame of a window whose frame is frame in size, opened beside anchor (the frame of the
// window it belongs to) within available (the free area of the screen): to the right of
// anchor where it fits, else to its left, else at the edge of the side with more room, over
// anchor; its top at anchor's top as far as it fits. Shrunk to available where larger.
QRect PlaceBeside(QSize frame, const QRect& anchor, const QRect& available);

// Moves window, about to be shown for the first time, beside anchor on anchor's screen, and
// makes it smaller where the screen is: the frame that the window manager adds to anchor is
// taken to be window's too.
void OpenBeside(QWidget& window, const QWidget& anchor);

}  // namespace forms
