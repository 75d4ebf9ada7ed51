// SPDX-License-Identifier: GPL-3.0-or-later
// A line of a window for a short notice, such as why an entry was refused: shown for a few
// seconds or until the next command, and announced by screen readers as a notification.
#pragma once

#include <QLabel>
#include <QTimer>

namespace forms {

class NoticeLine : public QLabel {
 public:
  // How long a notice stays, unless the window takes it away before.
  static constexpr int ShownMilliseconds = 8000;

  NoticeLine(QWidget* parent, const char* name, const QRect& place, const QFont& font,
             int shownMilliseconds = ShownMilliseconds);

  // Shows text in place of any notice before it and has screen readers announce it.
  void Post(const QString& text);
  // Takes the notice away; nothing when none is shown.
  void Clear();

 private:
  QTimer expiry_;
};

}  // namespace forms
