// SPDX-License-Identifier: GPL-3.0-or-later
// The check shared by the chart windows' tests: a window opened with every row of its table
// and its whole chart in view, nothing to scroll.
#pragma once

#include <gtest/gtest.h>

#include <QChartView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

namespace ui {

// The chart view sits in a scroll area, whose viewport is the view's parent.
inline void ExpectAllInView(const QTableView& table, const QChartView& view) {
  const int last = table.model()->rowCount() - 1;
  EXPECT_EQ(table.verticalScrollBar()->maximum(), 0);
  EXPECT_LE(table.rowViewportPosition(last) + table.rowHeight(last), table.viewport()->height());
  const auto* chart = qobject_cast<const QScrollArea*>(view.parentWidget()->parentWidget());
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(chart->horizontalScrollBar()->maximum(), 0);
}

}  // namespace ui
