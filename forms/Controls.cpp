// SPDX-License-Identifier: GPL-3.0-or-later
// Each control keeps Qt's default accessible name, its caption.
#include "forms/Controls.h"

#include "forms/Text.h"

namespace forms {
namespace {

template <typename Control>
Control* Place(Control* control, const char* name, const QRect& place, const QFont& font) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(place);
  control->setFont(font);
  return control;
}

}  // namespace

QPushButton* Button(QWidget* parent, const char* name, const QRect& place, std::string_view caption,
                    const QFont& font) {
  auto* button = Place(new QPushButton(ToQString(caption), parent), name, place, font);
  // Outside a dialog Qt presses a focused button only on Space; Enter must press it too.
  button->setAutoDefault(true);
  return button;
}

QLabel* Label(QWidget* parent, const char* name, const QRect& place, std::string_view caption,
              const QFont& font) {
  auto* label = Place(new QLabel(ToQString(caption), parent), name, place, font);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name, const QRect& place, const QFont& font) {
  auto* edit = Place(new QLineEdit(parent), name, place, font);
  edit->setReadOnly(true);
  return edit;
}

}  // namespace forms
