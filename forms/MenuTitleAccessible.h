// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader hears of a menu's title on a menu bar: its caption and the word "menu".
#pragma once

#include <QAccessible>
#include <QPointer>

class QAction;
class QMenuBar;

namespace forms {

// A title of bar that opens a menu, named "Instructions menu" for "&Instructions". Qt's bridge
// gives a title the role of a menu item and has no role that readers say "menu" for (GTK's
// titles have it), so a title would be read as a bare word, like the commands on the bar
// beside it. Otherwise it is read as Qt reads a title: a menu item that opens its menu.
class MenuTitleAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  MenuTitleAccessible(QMenuBar& bar, QAction& title);

  // The interface for object when it is a title of a menu bar that opens a menu, else null:
  // a factory for QAccessible::installFactory.
  static QAccessibleInterface* For(const QString& className, QObject* object);

  bool isValid() const override;
  QObject* object() const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QString text(QAccessible::Text kind) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  QStringList actionNames() const override;
  void doAction(const QString& name) override;
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QMenuBar> bar_;
  QPointer<QAction> title_;
};

}  // namespace forms
