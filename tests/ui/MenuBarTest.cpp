// SPDX-License-Identifier: GPL-3.0-or-later
// The work window's menu bar by keyboard from F10, and what a screen reader hears of it.
#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/WorkWindowFixture.h"

namespace {

class MenuBarTest : public WorkWindowTest {
 protected:
  void SetUp() override {
    WorkWindowTest::SetUp();
    Open(MakeTable({{"Food", 40, 100, 7}, {"Rent", -5, 300, 30}}));
    ShowWindow();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // A key as a person presses it: to the open menu, else to the focus.
  static void Key(Qt::Key key) {
    QWidget* popup = QApplication::activePopupWidget();
    QTest::keyClick(popup ? popup : QApplication::focusWidget(), key);
  }

  // What a reader says after each key: the name of the title or item that has the focus, the
  // one the bar reports its arrival at. (The offscreen platform sends no events to listen to.)
  static std::vector<std::string> Arrivals(const std::vector<Qt::Key>& keys) {
    std::vector<std::string> said;
    for (Qt::Key key : keys) {
      Key(key);
      QWidget* popup = QApplication::activePopupWidget();
      std::string name =
          FocusedChild(popup ? popup : QApplication::activeWindow()->findChild<QMenuBar*>());
      if (name.empty() && popup)
        name = FocusedChild(QApplication::activeWindow()->findChild<QMenuBar*>());
      said.push_back(name.empty() ? "(nothing)" : name);
    }
    return said;
  }
  static std::string FocusedChild(QWidget* holder) {
    QAccessibleInterface* object = QAccessible::queryAccessibleInterface(holder);
    for (int i = 0; object && i < object->childCount(); ++i)
      if (object->child(i)->state().focused)
        return object->child(i)->text(QAccessible::Name).toStdString();
    return {};
  }
};

TEST_F(MenuBarTest, TheTitlesAreReadAsMenusAndTheCommandsOnTheBarAsMenuItems) {
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window->menuBar());
  ASSERT_EQ(bar->role(), QAccessible::MenuBar);
  std::vector<std::pair<std::string, QAccessible::Role>> titles;
  for (int i = 0; i < bar->childCount(); ++i)
    titles.emplace_back(bar->child(i)->text(QAccessible::Name).toStdString(),
                        bar->child(i)->role());
  const auto item = QAccessible::MenuItem;
  EXPECT_EQ(titles,
            (std::vector<std::pair<std::string, QAccessible::Role>>{{"Instructions menu", item},
                                                                    {"Tutor", item},
                                                                    {"Install", item},
                                                                    {"ShareWare menu", item},
                                                                    {"Default Data menu", item},
                                                                    {"Close Help", item},
                                                                    {"Edit menu", item},
                                                                    {"Reports menu", item},
                                                                    {"Bank menu", item}}));
  // Each menu hangs under its title, whose one child it is.
  for (int i = 0; i < bar->childCount(); ++i) {
    QAccessibleInterface* title = bar->child(i);
    EXPECT_EQ(bar->indexOfChild(title), i);
    auto* action = qobject_cast<QAction*>(title->object());
    ASSERT_NE(action, nullptr);
    if (!action->menu()) {
      EXPECT_EQ(title->childCount(), 0);
      continue;
    }
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(action->menu());
    ASSERT_EQ(title->childCount(), 1);
    EXPECT_EQ(title->child(0), menu);
    EXPECT_EQ(title->indexOfChild(menu), 0);
    EXPECT_EQ(menu->parent(), title);
    EXPECT_EQ(title->parent(), bar);
  }
}

TEST_F(MenuBarTest, F10ArrivesAtEachTitleInTurnWithRightAndLeftAndEscapeGoesBack) {
  QWidget* before = QApplication::focusWidget();
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(
      Arrivals({Qt::Key_F10, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                Qt::Key_Left, Qt::Key_Left}),
      (std::vector<std::string>{"Instructions menu", "Tutor", "Install", "ShareWare menu",
                                "Default Data menu", "Close Help", "Edit menu", "Reports menu",
                                "Bank menu", "Instructions menu", "Bank menu", "Reports menu"}));
  // A title's menu is open, none of its items chosen until Down.
  QMenu* reportsMenu = window->findChild<QMenu*>(QStringLiteral("mnuReports"));
  EXPECT_EQ(QApplication::activePopupWidget(), reportsMenu);
  EXPECT_EQ(reportsMenu->activeAction(), nullptr);
  EXPECT_EQ(Arrivals({Qt::Key_Down}), (std::vector<std::string>{"History…"}));
  Key(Qt::Key_Escape);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(window->menuBar()->activeAction(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), before);
  // From a command on the bar, which has the keys itself, as well.
  Arrivals({Qt::Key_F10, Qt::Key_Right});
  EXPECT_EQ(QApplication::focusWidget(), window->menuBar());
  Key(Qt::Key_Escape);
  EXPECT_EQ(window->menuBar()->activeAction(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST_F(MenuBarTest, EnterRunsACommandOnTheBarOrOfAMenuFromF10) {
  Arrivals({Qt::Key_F10, Qt::Key_Right});
  Key(Qt::Key_Return);
  EXPECT_TRUE(window->memoDisplay->isVisible());
  EXPECT_EQ(window->memoDisplay->accessibleName(), QStringLiteral("Tutor"));
  EXPECT_EQ(window->menuBar()->activeAction(), nullptr);
  EXPECT_NE(QApplication::focusWidget(), window->menuBar());
  Arrivals({Qt::Key_F10, Qt::Key_Down, Qt::Key_Down});
  Key(Qt::Key_Return);
  EXPECT_EQ(window->memoDisplay->accessibleName(), QStringLiteral("Money Availability"));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_NE(QApplication::focusWidget(), window->menuBar());
}

}  // namespace
