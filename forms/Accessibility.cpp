// SPDX-License-Identifier: GPL-3.0-or-later
// The style's own palette keeps everything but the few colours that fall short of 4.5:1.
#include "forms/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QTimer>

#include "forms/LineEditAccessible.h"
#include "forms/MenuTitleAccessible.h"

namespace forms {
namespace {

// Qt gives a top-level widget of no more special class the role of a client area, which
// screen readers skip as a filler: such a window would be read without its title.
QAccessibleInterface* PlainWindow(const QString& className, QObject* object) {
  if (className != QLatin1String("QWidget") || !object || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (widget->windowType() != Qt::Window) return nullptr;
  return new QAccessibleWidget(widget, QAccessible::Window);
}

// The bridge to the screen reader connects a moment after the start, over the session bus; a
// window that became active before, and the focus in it, would never be heard of. Once it is
// connected, the active window and its focus are told again (a reader drops a repeat of what
// it has already heard).
class RetellFocusOnConnect : public QAccessible::ActivationObserver {
 public:
  void accessibilityActiveChanged(bool active) override {
    // Later, once the bridge has registered the program with the reader.
    if (active) QTimer::singleShot(0, qApp, RetellFocus);
  }

 private:
  static void RetellFocus() {
    QWidget* window = QApplication::activeWindow();
    if (!window || !QAccessible::isActive()) return;
    QAccessible::State activated;
    activated.active = true;
    QAccessibleStateChangeEvent activation(window, activated);
    QAccessible::updateAccessibility(&activation);
    if (QWidget* focus = QApplication::focusWidget()) {
      QAccessibleEvent focused(focus, QAccessible::Focus);
      QAccessible::updateAccessibility(&focused);
    }
  }
};

}  // namespace

void UseAccessibleDefaults() {
  QPalette colours = QApplication::palette();
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    // White on it is 5.4:1; the style's lighter blue gives 3.7:1.
    colours.setColor(group, QPalette::Highlight, QColor(0x26, 0x6f, 0xa0));
    colours.setColor(group, QPalette::HighlightedText, Qt::white);
    // The style draws the placeholder as half-transparent text, 3.9:1 on white.
    colours.setColor(group, QPalette::PlaceholderText, QColor(0x70, 0x70, 0x70));
    // Instead of magenta, 3.1:1 on white.
    colours.setColor(group, QPalette::LinkVisited, QColor(0x80, 0x00, 0x80));
  }
  QApplication::setPalette(colours);
  QAccessible::installFactory(PlainWindow);
  ReadLineEditsWhole();
  static RetellFocusOnConnect retell;
  QAccessible::installActivationObserver(&retell);
}

void SetWarning(QLabel& label, bool warning) {
  QPalette colours = QApplication::palette(&label);
  if (warning) {
    const bool darkBackground = colours.color(QPalette::Window).lightnessF() < 0.5;
    // 8.4:1 on white and 7.3:1 on the style's light grey; 8.7:1 on black.
    const QColor red = darkBackground ? QColor(0xff, 0x80, 0x80) : QColor(0xa0, 0x00, 0x00);
    for (auto group : {QPalette::Active, QPalette::Inactive})
      colours.setColor(group, QPalette::WindowText, red);
  }
  label.setPalette(colours);
}

void NameMenus(QMenuBar& bar) {
  static const bool titlesNamed = (QAccessible::installFactory(MenuTitleAccessible::For), true);
  (void)titlesNamed;
  bar.setAccessibleName(QStringLiteral("Menu"));
  for (QMenu* menu : bar.findChildren<QMenu*>())
    menu->setAccessibleName(QString(menu->title()).remove(QLatin1Char('&')));
}

void KeepChoiceDescribed(QComboBox& box) {
  QObject::connect(&box, &QComboBox::currentTextChanged, &box, [&box] { DescribeChoice(box); });
  DescribeChoice(box);
}

void DescribeChoice(QComboBox& box) {
  if (box.accessibleDescription() != box.currentText())
    box.setAccessibleDescription(box.currentText());
}

}  // namespace forms
