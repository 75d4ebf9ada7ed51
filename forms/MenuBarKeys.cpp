// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar by keyboard from F10: Qt's style here gives the bar no keyboard mode of its own.
#include "forms/MenuBarKeys.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QTimer>

namespace forms {
namespace {

class MenuBarKeys final : public QObject {
 public:
  MenuBarKeys(QWidget& window, QMenuBar& bar) : QObject(&bar), bar_(bar) {
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), &window);
    connect(f10, &QShortcut::activated, this, [this] { entered_ ? Leave() : Enter(); });
    bar_.installEventFilter(this);
    for (QMenu* menu : bar_.findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
      menu->installEventFilter(this);
    // A menu's command chosen: the command puts the focus where it wants it, except on the bar.
    connect(&bar_, &QMenuBar::triggered, this, [this] {
      if (!entered_) return;
      entered_ = false;
      QTimer::singleShot(0, this, [this] { GiveBackFocus(); });
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!entered_) return false;
    if (watched == &bar_ && event->type() == QEvent::FocusOut) {
      // Elsewhere by the mouse, or into a menu that a title opened.
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
          !QApplication::activePopupWidget())
        entered_ = false;
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto* menu = qobject_cast<QMenu*>(watched);
    switch (key) {
      case Qt::Key_Left:
      case Qt::Key_Right:
        // Into and out of a submenu as Qt does; these menus have none.
        if (menu && menu->activeAction() && menu->activeAction()->menu()) return false;
        Highlight(Next(key == Qt::Key_Right ? 1 : -1));
        return true;
      case Qt::Key_Escape:
        Leave();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space:
        if (menu || !bar_.activeAction()) return false;
        Run(bar_.activeAction());
        return true;
      default:
        return false;
    }
  }

 private:
  void Enter() {
    const QList<QAction*> titles = Titles();
    if (titles.isEmpty()) return;
    returnTo_ = QApplication::focusWidget();
    entered_ = true;
    Highlight(titles.front());
  }

  void Highlight(QAction* title) {
    if (!title) return;
    // A command is highlighted on the bar, which takes the keys; a menu opens, and takes them.
    if (!title->menu()) bar_.setFocus(Qt::MenuBarFocusReason);
    bar_.setActiveAction(title);
  }

  void Run(QAction* command) {
    entered_ = false;
    bar_.setActiveAction(nullptr);
    GiveBackFocus();
    command->trigger();
  }

  void Leave() {
    entered_ = false;
    if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
    bar_.setActiveAction(nullptr);
    GiveBackFocus();
  }

  void GiveBackFocus() {
    if (QApplication::focusWidget() == &bar_ || !QApplication::focusWidget()) {
      if (returnTo_)
        returnTo_->setFocus(Qt::MenuBarFocusReason);
      else
        bar_.clearFocus();
    }
  }

  QList<QAction*> Titles() const {
    QList<QAction*> titles;
    for (QAction* title : bar_.actions())
      if (title->isVisible() && !title->isSeparator()) titles.push_back(title);
    return titles;
  }

  QAction* Next(int step) const {
    const QList<QAction*> titles = Titles();
    if (titles.isEmpty()) return nullptr;
    const qsizetype at = titles.indexOf(bar_.activeAction());
    const qsizetype count = titles.size();
    return titles.at(at < 0 ? 0 : ((at + step) % count + count) % count);
  }

  QMenuBar& bar_;
  QPointer<QWidget> returnTo_;
  bool entered_ = false;
};

}  // namespace

void EnterMenuBarByF10(QWidget& window, QMenuBar& bar) { new MenuBarKeys(window, bar); }

}  // namespace forms
