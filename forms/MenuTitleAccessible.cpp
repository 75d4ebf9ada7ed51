// SPDX-License-Identifier: GPL-3.0-or-later
// The accessible interface of a menu's title on a menu bar, named with the word "menu".
#include "forms/MenuTitleAccessible.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace forms {

MenuTitleAccessible::MenuTitleAccessible(QMenuBar& bar, QAction& title)
    : bar_(&bar), title_(&title) {}

QAccessibleInterface* MenuTitleAccessible::For(const QString&, QObject* object) {
  auto* title = qobject_cast<QAction*>(object);
  if (!title || !title->menu()) return nullptr;
  for (QObject* holder : title->associatedObjects())
    if (auto* bar = qobject_cast<QMenuBar*>(holder); bar && bar->actions().contains(title))
      return new MenuTitleAccessible(*bar, *title);
  return nullptr;
}

bool MenuTitleAccessible::isValid() const { return bar_ && title_; }

QObject* MenuTitleAccessible::object() const { return title_; }

QAccessibleInterface* MenuTitleAccessible::childAt(int x, int y) const {
  QAccessibleInterface* menu = child(0);
  return menu && menu->rect().contains(x, y) ? menu : nullptr;
}

QAccessibleInterface* MenuTitleAccessible::parent() const {
  return QAccessible::queryAccessibleInterface(bar_);
}

QAccessibleInterface* MenuTitleAccessible::child(int index) const {
  return index == 0 && title_ ? QAccessible::queryAccessibleInterface(title_->menu()) : nullptr;
}

int MenuTitleAccessible::childCount() const { return title_ && title_->menu() ? 1 : 0; }

int MenuTitleAccessible::indexOfChild(const QAccessibleInterface* child) const {
  return child && title_ && child->object() == title_->menu() ? 0 : -1;
}

QString MenuTitleAccessible::text(QAccessible::Text kind) const {
  if (!title_) return {};
  switch (kind) {
    case QAccessible::Name:
      return QStringLiteral("%1 menu").arg(QString(title_->text()).remove(QLatin1Char('&')));
    case QAccessible::Accelerator: {
      // The access key, as a reader says it: "Alt+I".
      const QKeySequence key = QKeySequence::mnemonic(title_->text());
      return key.toString(QKeySequence::NativeText);
    }
    default:
      return {};
  }
}

QRect MenuTitleAccessible::rect() const {
  if (!isValid()) return {};
  const QRect place = bar_->actionGeometry(title_);
  return place.translated(bar_->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role MenuTitleAccessible::role() const { return QAccessible::MenuItem; }

QAccessible::State MenuTitleAccessible::state() const {
  QAccessible::State state;
  if (!isValid()) return state;
  state.invisible = !bar_->isVisible() || !title_->isVisible();
  state.disabled = !title_->isEnabled();
  state.focusable = true;
  state.focused = bar_->activeAction() == title_;
  state.hasPopup = true;
  return state;
}

void* MenuTitleAccessible::interface_cast(QAccessible::InterfaceType type) {
  return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                              : nullptr;
}

QStringList MenuTitleAccessible::actionNames() const {
  return isValid() ? QStringList{showMenuAction()} : QStringList{};
}

void MenuTitleAccessible::doAction(const QString& name) {
  if (!isValid() || name != showMenuAction() || !title_->isEnabled()) return;
  if (title_->menu()->isVisible())
    title_->menu()->hide();
  else
    bar_->setActiveAction(title_);
}

}  // namespace forms
