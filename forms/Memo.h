// SPDX-License-Identifier: GPL-3.0-or-later
// A read-only multi-line text with a vertical scroll bar whose lines wrap at its width.
#pragma once

#include <QPlainTextEdit>

namespace forms {

class Memo : public QPlainTextEdit {
 public:
  Memo(QWidget* parent, const char* name, const QRect& place, const QFont& font);

  // Replaces the text; the same text again keeps the caret and the scroll position.
  void SetText(const QString& text);
};

}  // namespace forms
