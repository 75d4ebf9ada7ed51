// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's current cell, click and double-click rules and row-count rules, on the real widget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "forms/StringGrid.h"
#include "tests/support/Mouse.h"

namespace {

class StringGridTest : public testing::Test {
 protected:
  void SetUp() override {
    window.resize(500, 300);
    grid = new forms::StringGrid(&window, "Grid", {8, 8, 417, 161}, window.font(),
                                 {4, 5, 0, 1, 64, 15, true});
    grid->OnClick = [this] { ++clicks; };
    grid->OnDblClick = [this] { ++doubleClicks; };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  void Click(int col, int row) {
    const auto [widget, at] = grid->CellCentre(col, row);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
  }
  void DoubleClick(int col, int row) {
    const auto [widget, at] = grid->CellCentre(col, row);
    DoubleClickAt(widget, at);
  }

  QWidget window;
  forms::StringGrid* grid = nullptr;
  int clicks = 0;
  int doubleClicks = 0;
};

TEST_F(StringGridTest, StartsOnTheFirstCellBelowTheFixedRow) {
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Col(), 0);
  EXPECT_EQ(grid->RowCount(), 5);
}

TEST_F(StringGridTest, ClickOnACellMakesItCurrentAndFiresOnce) {
  Click(2, 3);
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(clicks, 1);
  Click(2, 3);  // the current cell again still counts
  EXPECT_EQ(clicks, 2);
}

TEST_F(StringGridTest, ClickOnTheFixedRowFiresNothingAndKeepsTheCurrentCell) {
  Click(1, 2);
  clicks = 0;
  Click(3, 0);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(grid->Col(), 1);
}

TEST_F(StringGridTest, KeyboardMovesFireAClickAndStopAtTheEdges) {
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(clicks, 1);
  QTest::keyClick(grid, Qt::Key_Right);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(clicks, 2);
  QTest::keyClick(grid, Qt::Key_Up);
  QTest::keyClick(grid, Qt::Key_Up);  // the fixed row cannot become current
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(clicks, 3);
  QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(grid->Row(), 4);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(clicks, 4);
}

TEST_F(StringGridTest, SettingRowFiresAClickOnlyForAnotherRow) {
  grid->SetRow(3);
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(clicks, 1);
  grid->SetRow(3);
  EXPECT_EQ(clicks, 1);
  grid->SetRow(0);  // fixed
  grid->SetRow(9);  // past the last row
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(StringGridTest, ShrinkingMovesTheCurrentRowToTheLastWithoutAClick) {
  grid->SetRow(4);
  clicks = 0;
  grid->SetRowCount(3);
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(clicks, 0);
}

TEST_F(StringGridTest, TheHeaderRowStaysInViewWhileTheRowsScroll) {
  grid->SetRowCount(60);
  grid->SetCells(2, 0, "BUDGET");
  grid->SetRow(59);
  EXPECT_GT(grid->verticalScrollBar()->value(), 0);
  const auto [widget, at] = grid->CellCentre(2, 0);
  EXPECT_TRUE(widget->isVisible());
  EXPECT_TRUE(widget->rect().contains(at));
  EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QStringLiteral("BUDGET"));
  EXPECT_EQ(grid->Cells(2, 0), "BUDGET");
}

TEST_F(StringGridTest, ACountNotAboveTheFixedRowsReducesThemForGood) {
  grid->SetCells(1, 0, "HEAD");
  grid->SetRowCount(0);
  EXPECT_EQ(grid->RowCount(), 1);
  EXPECT_EQ(grid->FixedRows(), 0);
  EXPECT_EQ(grid->Row(), 0);
  grid->SetRowCount(4);
  EXPECT_EQ(grid->FixedRows(), 0);
  EXPECT_EQ(grid->Cells(1, 0), "HEAD");
  Click(0, 0);  // the former header row is now an ordinary row
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_FALSE(grid->horizontalHeader()->isVisible());
}

TEST_F(StringGridTest, DoubleClickFiresOnTheHeaderAndBelowTheLastRowWithoutMovingTheCell) {
  Click(2, 3);
  clicks = 0;
  DoubleClick(1, 0);
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(grid->Col(), 2);
  const QPoint belowLastRow(20, grid->viewport()->height() - 3);
  ASSERT_FALSE(grid->indexAt(belowLastRow).isValid());
  DoubleClickAt(grid->viewport(), belowLastRow);
  EXPECT_EQ(doubleClicks, 2);
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(clicks, 0);
}

TEST_F(StringGridTest, DoubleClickOnACellUsesTheCellOfTheFirstPress) {
  DoubleClick(2, 4);
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(grid->Row(), 4);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(clicks, 1);  // the first press and release
}

// Tabbing into the grid must show where the keyboard acts: a frame on the current cell,
// which is highlighted with the focus or without it.
TEST_F(StringGridTest, TheCurrentCellShowsAFocusFrameOnlyWhileTheGridHasTheFocus) {
  auto* other = new QPushButton(QStringLiteral("Other"), &window);
  other->setGeometry(430, 200, 60, 25);
  other->show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  Click(2, 3);
  other->setFocus(Qt::TabFocusReason);
  ASSERT_FALSE(grid->hasFocus());
  const QImage unfocused = grid->viewport()->grab().toImage();
  grid->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(grid->hasFocus());
  const QImage focused = grid->viewport()->grab().toImage();

  ASSERT_EQ(focused.size(), unfocused.size());
  const QRect current = grid->visualItemRect(grid->item(3 - grid->FixedRows(), 2));
  int changedInside = 0, changedOutside = 0;
  for (int y = 0; y < focused.height(); ++y)
    for (int x = 0; x < focused.width(); ++x)
      if (focused.pixel(x, y) != unfocused.pixel(x, y))
        ++(current.contains(x, y) ? changedInside : changedOutside);
  // At least the frame's dots along the cell's two long sides.
  EXPECT_GE(changedInside, current.width() / 2);
  EXPECT_EQ(changedOutside, 0);
}

TEST_F(StringGridTest, CellsHoldSingleByteText) {
  grid->SetCells(0, 2, "Caf\xE9 \x80");
  EXPECT_EQ(grid->Cells(0, 2), "Caf\xE9 \x80");
  EXPECT_EQ(grid->item(1, 0)->text(), QString::fromUtf8("Café €"));  // below the header
}

TEST(StringGridFixedColumns, OnlyTheUnfixedCellCanBeClicked) {
  QWidget window;
  auto* totals = new forms::StringGrid(&window, "Totals", {8, 8, 377, 17}, window.font(),
                                       {4, 1, 3, 0, 64, 15, false});
  int clicks = 0;
  totals->OnClick = [&] { ++clicks; };
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(totals->Col(), 3);
  for (int col = 0; col < 3; ++col)
    QTest::mouseClick(totals->viewport(), Qt::LeftButton, {}, totals->CellCentre(col, 0).second);
  EXPECT_EQ(clicks, 0);
  QTest::mouseClick(totals->viewport(), Qt::LeftButton, {}, totals->CellCentre(3, 0).second);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
