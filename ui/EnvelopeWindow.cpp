// SPDX-License-Identifier: GPL-3.0-or-later
// A horizontal bar chart of Qt Charts, built when the window is opened.
#include "ui/EnvelopeWindow.h"

#include <QBarCategoryAxis>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "forms/CloseKeys.h"
#include "forms/Text.h"
#include "ledger/Envelopes.h"
#include "ui/Budgdata.h"

namespace ui {

using namespace ledger;

namespace {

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
// The window's size at least.
constexpr QSize WindowSize(720, 560);

// The table under the chart, rows in position order.
void ShowFigures(QStandardItemModel& figures, const std::vector<Envelope>& envelopes,
                 PeriodDays totalsPeriod) {
  figures.setHorizontalHeaderLabels(
      {QStringLiteral("Category"), QStringLiteral("Balance"),
       QStringLiteral("Budget per %1").arg(forms::ToQString(PeriodLabel(totalsPeriod))),
       QStringLiteral("Days covered")});
  figures.setRowCount(static_cast<int>(envelopes.size()));
  int row = 0;
  for (const Envelope& envelope : envelopes) {
    const QString texts[] = {forms::ToQString(envelope.Name), QString::number(envelope.Balance),
                             QString::number(envelope.BudgetPerTotalsPeriod),
                             DaysText(envelope.DaysCovered)};
    for (int col = 0; col < 4; ++col) figures.setItem(row, col, new QStandardItem(texts[col]));
    ++row;
  }
}

}  // namespace

QString DaysText(std::optional<std::int32_t> days) {
  return !days        ? QStringLiteral("\u2013")
         : *days == 1 ? QStringLiteral("1 day")
                      : QStringLiteral("%1 days").arg(*days);
}

QString EnvelopeLabel(int position, const std::string& name, std::optional<std::int32_t> days) {
  return QStringLiteral("%1. %2: %3").arg(position).arg(forms::ToQString(name), DaysText(days));
}

EnvelopeWindow::EnvelopeWindow(BudgetState& state, TBudgetData& work)
    : QWidget(&work, Qt::Window),
      View(new QChartView(this)),
      Figures(new QTableView(this)),
      state_(state),
      figures_(new QStandardItemModel(0, 4, this)) {
  setObjectName(QStringLiteral("EnvelopeWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Brindlow: Envelopes"));
  forms::CloseOnKeys(this);
  View->setObjectName(QStringLiteral("EnvelopeChart"));
  View->setAccessibleName(QStringLiteral("Envelopes"));
  View->setRenderHint(QPainter::Antialiasing);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setWidget(View);
  scroll->setAccessibleName(QStringLiteral("Envelope chart"));
  Figures->setObjectName(QStringLiteral("EnvelopeFigures"));
  Figures->setAccessibleName(QStringLiteral("Envelope figures"));
  Figures->setModel(figures_);
  Figures->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Figures->setSelectionBehavior(QAbstractItemView::SelectRows);
  Figures->verticalHeader()->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll, 3);
  layout->addWidget(Figures, 2);
  QObject::connect(&work, &TBudgetData::BudgetChanged, this, [this] { Refresh(); });
  Refresh();
  // The whole chart and the whole table in view, as far as the screen allows.
  const int chartWidth = View->minimumWidth() + 2 * scroll->frameWidth() +
                         scroll->verticalScrollBar()->sizeHint().width();
  const int tableWidth = Figures->horizontalHeader()->length() + 2 * Figures->frameWidth() +
                         Figures->verticalScrollBar()->sizeHint().width();
  const int widest = std::max({WindowSize.width(), chartWidth, tableWidth});
  resize(screen() ? std::min(widest, screen()->availableGeometry().width()) : widest,
         WindowSize.height());
}

void EnvelopeWindow::Refresh() {
  const CategoryTable& table = state_.Table;
  const std::vector<Envelope> envelopes = Envelopes(table);

  auto* chart = new QChart;
  chart->setTitle(QStringLiteral("Balance and budget per %1; days each balance lasts")
                      .arg(forms::ToQString(PeriodLabel(table.TotalsPeriod))));
  Balances = new QBarSet(QStringLiteral("Balance"));
  Budgets = new QBarSet(
      QStringLiteral("Budget per %1").arg(forms::ToQString(PeriodLabel(table.TotalsPeriod))));
  // Overdrawn balances are the set's selected bars, drawn in red.
  Balances->setSelectedColor(Qt::red);
  // A horizontal bar chart draws its first bar at the bottom (and its axis cannot be turned
  // round for bars): the last category goes first, so that the first is at the top, as in
  // the work window's grid.
  QStringList labels;
  QList<int> overdrawn;
  for (int position = static_cast<int>(envelopes.size()); position >= 1; --position) {
    const Envelope& envelope = envelopes[static_cast<std::size_t>(position - 1)];
    if (envelope.Balance < 0) overdrawn.append(Balances->count());
    Balances->append(envelope.Balance);
    Budgets->append(envelope.BudgetPerTotalsPeriod);
    labels.append(EnvelopeLabel(position, envelope.Name, envelope.DaysCovered));
  }
  Balances->selectBars(overdrawn);
  ShowFigures(*figures_, envelopes, table.TotalsPeriod);
  Figures->resizeColumnsToContents();

  auto* series = new QHorizontalBarSeries;
  series->append(Balances);
  series->append(Budgets);
  chart->addSeries(series);
  auto* categories = new QBarCategoryAxis;
  categories->append(labels);
  chart->addAxis(categories, Qt::AlignLeft);
  series->attachAxis(categories);
  auto* values = new QValueAxis;
  chart->addAxis(values, Qt::AlignBottom);
  series->attachAxis(values);
  values->applyNiceNumbers();
  values->setLabelFormat(QStringLiteral("%.0f"));
  chart->legend()->setAlignment(Qt::AlignTop);

  // The view owns the chart it shows, but hands back the one it replaces.
  QChart* previous = View->chart();
  View->setChart(chart);
  delete previous;
  // Qt Charts cuts a label short that lacks the room; the view makes room for every text.
  const QFontMetrics labelText(categories->labelsFont());
  int widestLabel = 0;
  for (const QString& label : labels)
    widestLabel = std::max(widestLabel, labelText.horizontalAdvance(label));
  const int line = labelText.lineSpacing();
  View->setMinimumHeight(std::max(ChartFrame, ChartFrameLines * line) +
                         std::max(PixelsPerCategory, LinesPerCategory * line) *
                             static_cast<int>(envelopes.size()));
  View->setMinimumWidth(
      std::max(QFontMetrics(chart->titleFont()).horizontalAdvance(chart->title()),
               static_cast<int>(std::ceil((widestLabel + LabelPadding) / AxisShare))) +
      ChartMargins);
}

}  // namespace ui
