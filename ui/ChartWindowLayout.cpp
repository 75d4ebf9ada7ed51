// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ChartWindowLayout.h"

#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The window's size at least.
constexpr QSize LeastSize(720, 560);

// Room for each category's pair of bars and its label, at least, and two lines of the labels'
// font, so that a label never has less height than its text.
constexpr int PixelsPerCategory = 34;
constexpr int LinesPerCategory = 2;
// Room for the title, the legend, the value axis and the margins: at least, and in lines of the
// labels' font.
constexpr int ChartFrame = 110;
constexpr int ChartFrameLines = 7;
// Qt Charts gives the axis beside the plot at most this share of the chart's width and cuts
// its labels short to fit.
constexpr double AxisShare = 0.4;
// The chart's margins and the view's frame on either side of the title and the plot, and the
// room beside a label.
constexpr int ChartMargins = 120;
constexpr int LabelPadding = 10;

}  // namespace

void ColourBars(QBarSet& budgets, QBarSet& amounts) {
  budgets.setColor(QColor(BudgetBarColour));
  amounts.setColor(QColor(AmountBarColour));
}

void ShowBars(QBarSet& bars, const QList<qreal>& values, const QList<int>& selected) {
  bool same = bars.count() == values.size();
  for (int i = 0; same && i < bars.count(); ++i) same = bars.at(i) == values[i];
  if (!same) {
    bars.deselectAllBars();
    bars.remove(0, bars.count());
    bars.append(values);
  }
  if (bars.selectedBars() != selected) {
    bars.deselectAllBars();
    bars.selectBars(selected);
  }
}

void MakeRoomForLabels(QChartView& view, QBarCategoryAxis& categories) {
  const QChart* chart = view.chart();
  const QStringList labels = categories.categories();
  const QFontMetrics labelText(categories.labelsFont());
  int widestLabel = 0;
  for (const QString& label : labels)
    widestLabel = std::max(widestLabel, labelText.horizontalAdvance(label));
  const int line = labelText.lineSpacing();
  view.setMinimumHeight(std::max(ChartFrame, ChartFrameLines * line) +
                        std::max(PixelsPerCategory, LinesPerCategory * line) *
                            static_cast<int>(labels.size()));
  view.setMinimumWidth(
      std::max(QFontMetrics(chart->titleFont()).horizontalAdvance(chart->title()),
               static_cast<int>(std::ceil((widestLabel + LabelPadding) / AxisShare))) +
      ChartMargins);
}

void SpanWholeNumbers(QValueAxis& axis, qreal low, qreal high) {
  QValueAxis nice;
  // A span of one unit at least, so that there is a step between two ticks.
  nice.setRange(low, std::max(high, low + 1));
  nice.applyNiceNumbers();
  qreal min = nice.min(), max = nice.max();
  int ticks = nice.tickCount();
  if ((max - min) / (ticks - 1) < 1) {
    min = std::floor(min);
    max = std::ceil(max);
    ticks = static_cast<int>(max - min) + 1;
  }
  if (min != axis.min() || max != axis.max() || ticks != axis.tickCount()) {
    axis.setRange(min, max);
    axis.setTickCount(ticks);
  }
}

void OpenWithAllInView(QWidget& window, QBoxLayout& layout, QScrollArea& chart, QTableView& table) {
  const QWidget* view = chart.widget();
  const int chartWidth =
      view->minimumWidth() + 2 * chart.frameWidth() + chart.verticalScrollBar()->sizeHint().width();
  const int tableWidth = table.horizontalHeader()->length() + 2 * table.frameWidth() +
                         table.verticalScrollBar()->sizeHint().width() +
                         layout.contentsMargins().left() + layout.contentsMargins().right();
  const int widest =
      std::max({LeastSize.width(), chartWidth, tableWidth, window.sizeHint().width()});
  // The chart and the table share the height in proportion to the height of all they hold, so
  // that a window of the height of both holds each whole. The window's height is theirs in
  // place of what they ask the layout for.
  const int chartHeight = view->minimumHeight() + 2 * chart.frameWidth();
  const int tableHeight = table.horizontalHeader()->sizeHint().height() +
                          table.verticalHeader()->length() + 2 * table.frameWidth();
  layout.setStretchFactor(&chart, chartHeight);
  layout.setStretchFactor(&table, tableHeight);
  const auto asked = [](const QWidget& widget) {
    return widget.sizeHint().expandedTo(widget.minimumSizeHint()).height();
  };
  const int tallest = std::max(LeastSize.height(), window.sizeHint().height() - asked(chart) -
                                                       asked(table) + chartHeight + tableHeight);
  // A window manager's title bar comes on top; the style's stands in for it until the window
  // is shown.
  const QSize room = window.screen()
                         ? window.screen()->availableGeometry().size() -
                               QSize(0, window.style()->pixelMetric(QStyle::PM_TitleBarHeight))
                         : QSize(widest, tallest);
  window.resize(std::min(widest, room.width()), std::min(tallest, room.height()));
}

}  // namespace ui
