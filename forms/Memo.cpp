// SPDX-License-Identifier: GPL-3.0-or-later
// The caret stays, so the text can be read and selected from the keyboard.
#include "forms/Memo.h"

#include "forms/Text.h"

namespace forms {

Memo::Memo(QWidget* parent, const char* name, const QRect& place, const QFont& font)
    : QPlainTextEdit(parent) {
  setObjectName(QString::fromLatin1(name));
  setGeometry(place);
  setFont(font);
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setTabChangesFocus(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void Memo::SetText(std::string_view bytes) {
  if (bytes == loaded_) return;
  loaded_ = bytes;
  setPlainText(ToQString(bytes));
}

}  // namespace forms
