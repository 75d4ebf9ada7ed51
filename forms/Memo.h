// SPDX-License-Identifier: GPL-3.0-or-later
// A read-only multi-line text with a vertical scroll bar whose lines wrap at its width.
#pragma once

#include <QPlainTextEdit>
#include <string>
#include <string_view>

namespace forms {

class Memo : public QPlainTextEdit {
 public:
  Memo(QWidget* parent, const char* name, const QRect& place, const QFont& font);

  // Replaces the text with single-byte text whose lines end in LF; the same bytes again
  // keep the caret and the scroll position.
  void SetText(std::string_view bytes);

 private:
  // What was loaded, as bytes: the widget's own plain text turns some characters (the
  // no-break space 0xA0) into others, so it cannot tell whether a text is the same.
  std::string loaded_;
};

}  // namespace forms
