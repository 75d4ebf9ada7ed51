// SPDX-License-Identifier: GPL-3.0-or-later
// A horizontal bar chart of Qt Charts, built when the window is opened.
#include "ui/EnvelopeWindow.h"

#include <QBarCategoryAxis>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QValueAxis>

#include "forms/CloseKeys.h"
#include "forms/Text.h"
#include "ledger/Envelopes.h"
#include "ui/Budgdata.h"

namespace ui {

using namespace ledger;

namespace {

// Room for each category's pair of bars and its label.
constexpr int PixelsPerCategory = 34;
constexpr int ChartFrame = 110;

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
  resize(720, 560);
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
  Figures->horizontalHeader()->setStretchLastSection(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll, 3);
  layout->addWidget(Figures, 2);
  QObject::connect(&work, &TBudgetData::BudgetChanged, this, [this] { Refresh(); });
  Refresh();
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
  View->setMinimumHeight(ChartFrame + PixelsPerCategory * static_cast<int>(envelopes.size()));
}

}  // namespace ui
