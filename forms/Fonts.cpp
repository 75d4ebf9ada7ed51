// SPDX-License-Identifier: GPL-3.0-or-later
// Character height maps to Qt's pixel size, the height of the em without leading.
#include "forms/Fonts.h"

#include <QApplication>
#include <cstring>
#include <stdexcept>
#include <string>

namespace forms {
namespace {

constexpr int ApplicationFontHeight = 13;

}  // namespace

QStringList FamiliesOf(const char* face) {
  if (std::strcmp(face, "Times New Roman") == 0 || std::strcmp(face, "Times") == 0)
    return {QStringLiteral("Liberation Serif")};
  if (std::strcmp(face, "System") == 0) return {QStringLiteral("Liberation Sans")};
  throw std::invalid_argument(std::string("no installed family for the face ") + face);
}

QFont FontOf(const char* face, int pixelHeight, Weight weight) {
  QFont font(FamiliesOf(face));
  // Should the family be missing after all, fontconfig still picks the right kind of face.
  font.setStyleHint(std::strcmp(face, "System") == 0 ? QFont::SansSerif : QFont::Serif);
  font.setPixelSize(pixelHeight);
  font.setBold(weight == Weight::Bold);
  return font;
}

QFont SystemFont(int pixelHeight) { return FontOf("System", pixelHeight); }

void UseSystemFontForApplication() { QApplication::setFont(SystemFont(ApplicationFontHeight)); }

}  // namespace forms
