// SPDX-License-Identifier: GPL-3.0-or-later
// The notice line: shown for a while, announced to screen readers as a notification each time a
// notice comes, also in place of one still shown.
#include "forms/NoticeLine.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <QWidget>

namespace {

// Counts the times a widget comes into view: each time, Qt tells screen readers that it shows,
// which is when Orca speaks a notification (the offscreen platform has no screen reader to ask).
class ShowCounter : public QObject {
 public:
  explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
  int shows = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ++shows;
    return false;
  }
};

TEST(NoticeLine, EachNoticeIsShownAnnouncedAndTakenAwayAfterItsTime) {
  QWidget window;
  auto* line = new forms::NoticeLine(&window, "Notice", {0, 0, 200, 30}, window.font(), 100);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_FALSE(line->isVisible());
  ShowCounter shown(line);
  line->Post(QStringLiteral("More than the 70 left to distribute."));
  EXPECT_TRUE(line->isVisible());
  EXPECT_EQ(line->text(), QStringLiteral("More than the 70 left to distribute."));
  QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(line);
  ASSERT_NE(spoken, nullptr);
  EXPECT_EQ(spoken->role(), QAccessible::Notification);
  EXPECT_EQ(spoken->text(QAccessible::Name),
            QStringLiteral("More than the 70 left to distribute."));
  EXPECT_EQ(shown.shows, 1);
  // The same words again are a notice of their own.
  line->Post(QStringLiteral("More than the 70 left to distribute."));
  EXPECT_EQ(shown.shows, 2);
  EXPECT_TRUE(QTest::qWaitFor([line] { return !line->isVisible(); }, 2000));
  EXPECT_EQ(line->text(), QString());
  line->Post(QStringLiteral("Wrote 1 row to Budget.csv."));
  line->Clear();
  EXPECT_FALSE(line->isVisible());
}

}  // namespace
