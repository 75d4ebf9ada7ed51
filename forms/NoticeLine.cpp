// SPDX-License-Identifier: GPL-3.0-or-later
// Qt 6.4 sends screen readers no announcement of a text of its own: the line is a notification
// to them, and Orca speaks a notification as it comes into view. So an empty line is hidden,
// and a notice shows it afresh, also in place of one that is still shown.
#include "forms/NoticeLine.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace forms {
namespace {

class NoticeAccessible final : public QAccessibleWidget {
 public:
  explicit NoticeAccessible(NoticeLine* line)
      : QAccessibleWidget(line, QAccessible::Notification) {}
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return static_cast<const QLabel*>(widget())->text();
    return QAccessibleWidget::text(kind);
  }
};

QAccessibleInterface* NoticeInterface(const QString&, QObject* object) {
  auto* line = dynamic_cast<NoticeLine*>(object);
  return line ? new NoticeAccessible(line) : nullptr;
}

}  // namespace

NoticeLine::NoticeLine(QWidget* parent, const char* name, const QRect& place, const QFont& font,
                       int shownMilliseconds)
    : QLabel(parent) {
  static const bool installed = (QAccessible::installFactory(NoticeInterface), true);
  (void)installed;
  setObjectName(QString::fromLatin1(name));
  setGeometry(place);
  setFont(font);
  setWordWrap(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  hide();
  expiry_.setSingleShot(true);
  expiry_.setInterval(shownMilliseconds);
  connect(&expiry_, &QTimer::timeout, this, &NoticeLine::Clear);
}

void NoticeLine::Post(const QString& text) {
  hide();
  setText(text);
  show();
  expiry_.start();
}

void NoticeLine::Clear() {
  expiry_.stop();
  if (isHidden()) return;
  hide();
  clear();
}

}  // namespace forms
