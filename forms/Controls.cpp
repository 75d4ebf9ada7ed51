// SPDX-License-Identifier: GPL-3.0-or-later
// Each control keeps Qt's default accessible name, its caption.
#include "forms/Controls.h"

#include <QButtonGroup>
#include <QKeyEvent>

#include "forms/Text.h"

namespace forms {
namespace {

// Qt moves the focus of a button outside a group along the tab order on an arrow key, and the
// next control there may be an exit; a button in a group moves by place among its group only.
class PushButton final : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Left:
      case Qt::Key_Right:
        if (!group()) {
          event->ignore();
          return;
        }
        break;
      default:
        break;
    }
    QPushButton::keyPressEvent(event);
  }
};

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
  auto* button = Place(new PushButton(ToQString(caption), parent), name, place, font);
  // Outside a dialog Qt presses a focused button only on Space; Enter must press it too.
  button->setAutoDefault(true);
  return button;
}

void ArrowGroup(QWidget* owner, std::span<QAbstractButton* const> buttons) {
  auto* group = new QButtonGroup(owner);
  // Only the arrow keys' moves: no button of the group is checkable.
  group->setExclusive(false);
  for (QAbstractButton* button : buttons) group->addButton(button);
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
