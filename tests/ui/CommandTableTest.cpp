// SPDX-License-Identifier: GPL-3.0-or-later
// The table of the work window's commands against the window built from it: each row's control
// or menu item is there, in its menu with its caption, and the rows of one control and event
// agree on their handler.
#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <string_view>

#include "tests/ui/WorkWindowFixture.h"
#include "ui/Commands.h"

using namespace ui;

namespace {

class CommandTableTest : public WorkWindowTest {};

TEST_F(CommandTableTest, EveryRowHasItsControlOrMenuItem) {
  Open(MakeTable({{"A", 1, 1, 7}}));
  for (const Command& command : Commands) {
    SCOPED_TRACE(command.control);
    QObject* control = window->findChild<QObject*>(QString::fromLatin1(command.control));
    ASSERT_NE(control, nullptr);
    if (command.menu) {
      auto* action = qobject_cast<QAction*>(control);
      ASSERT_NE(action, nullptr);
      EXPECT_EQ(action->text(), QString::fromUtf8(command.caption));
      QWidget* menu = command.menu->name
                          ? window->findChild<QMenu*>(QString::fromLatin1(command.menu->name))
                          : static_cast<QWidget*>(window->menuBar());
      ASSERT_NE(menu, nullptr);
      EXPECT_TRUE(menu->actions().contains(action));
      continue;
    }
    EXPECT_EQ(command.caption, nullptr);
    if (command.event == Event::DblClick) {
      EXPECT_NE(dynamic_cast<forms::StringGrid*>(control), nullptr);
    } else {
      EXPECT_TRUE(dynamic_cast<forms::StringGrid*>(control) ||
                  dynamic_cast<forms::RadioGroup*>(control) ||
                  dynamic_cast<QAbstractButton*>(control));
    }
  }
}

TEST_F(CommandTableTest, TheRowsOfOneControlAndEventShareTheHandlerAndDifferInWhenTheyRun) {
  for (const Command& a : Commands)
    for (const Command& b : Commands) {
      if (&a == &b || std::string_view(a.control) != b.control || a.event != b.event) continue;
      EXPECT_TRUE(a.handler == b.handler) << a.control;
      EXPECT_NE(a.when, b.when) << a.control;
      EXPECT_NE(a.when, When::Always) << a.control;
    }
}

TEST_F(CommandTableTest, TheEditMenuStandsBeforeReportsAndBankAfter) {
  Open(MakeTable({{"A", 1, 1, 7}}));
  QStringList titles;
  for (QAction* action : window->menuBar()->actions()) titles << action->text();
  EXPECT_EQ(titles, (QStringList{"&Instructions", "&Tutor", "Install", "&ShareWare", "Default Data",
                                 "Close Help", "E&dit", "&Reports", "&Bank"}));
}

}  // namespace
