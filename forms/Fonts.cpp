// SPDX-License-Identifier: GPL-3.0-or-later
// Character height maps to Qt's pixel size, the height of the em without leading.
#include "forms/Fonts.h"

#include <QApplication>

namespace forms {

QFont FontOf(const char* face, int pixelHeight, Weight weight) {
  QFont font(QString::fromLatin1(face));
  font.setStyleHint(QFont::Serif);
  font.setPixelSize(pixelHeight);
  font.setBold(weight == Weight::Bold);
  return font;
}

QFont SystemFont(int pixelHeight) {
  QFont font = QApplication::font();
  font.setPixelSize(pixelHeight);
  return font;
}

}  // namespace forms
