// SPDX-License-Identifier: GPL-3.0-or-later
// A horizontal bar chart of Qt Charts, built when the window is opened and changed in place
// after each command.
#include "ui/EnvelopeWindow.h"

#include <QBarCategoryAxis>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <array>

#include "forms/CloseKeys.h"
#include "forms/Text.h"
#include "ledger/Envelopes.h"
#include "ui/Budgdata.h"
#include "ui/ChartWindowLayout.h"

namespace ui {

using namespace ledger;

namespace {

// The table under the chart, rows in position order; a cell's item is kept and its text
// changed only where it differs, so that a screen reader's place in the table stays. The width
// of each text set, in metrics, goes to widths (a column's list per row); says which columns
// changed: a header, a text or the count of rows.
std::array<bool, EnvelopeWindow::FigureColumns> ShowFigures(
    QStandardItemModel& figures, const std::vector<Envelope>& envelopes, const QString& period,
    const QFontMetricsF& metrics,
    std::array<std::vector<qreal>, EnvelopeWindow::FigureColumns>& widths) {
  std::array<bool, EnvelopeWindow::FigureColumns> changed{};
  const QStringList headers = {QStringLiteral("Category"), QStringLiteral("Balance"),
                               QStringLiteral("Budget per %1").arg(period),
                               QStringLiteral("Days covered")};
  for (int col = 0; col < EnvelopeWindow::FigureColumns; ++col)
    if (figures.headerData(col, Qt::Horizontal).toString() != headers[col]) {
      figures.setHeaderData(col, Qt::Horizontal, headers[col]);
      changed[col] = true;
    }
  if (const int rows = static_cast<int>(envelopes.size()); figures.rowCount() != rows) {
    figures.setRowCount(rows);
    for (std::vector<qreal>& column : widths) column.resize(envelopes.size());
    changed.fill(true);
  }
  int row = 0;
  for (const Envelope& envelope : envelopes) {
    const QString texts[] = {forms::ToQString(envelope.Name), QString::number(envelope.Balance),
                             QString::number(envelope.BudgetPerTotalsPeriod),
                             DaysText(envelope.Balance, envelope.DaysCovered)};
    for (int col = 0; col < EnvelopeWindow::FigureColumns; ++col) {
      QStandardItem* item = figures.item(row, col);
      if (item && item->text() == texts[col]) continue;
      if (item) {
        item->setText(texts[col]);
      } else {
        item = new QStandardItem(texts[col]);
        // Figures line up at their last digit, as in the other report windows.
        if (col > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        figures.setItem(row, col, item);
      }
      widths[col][static_cast<std::size_t>(row)] = metrics.horizontalAdvance(texts[col]);
      changed[col] = true;
    }
    ++row;
  }
  return changed;
}

}  // namespace

QString DaysText(Amount balance, std::optional<std::int32_t> days) {
  return balance < 0  ? QStringLiteral("overdrawn")
         : !days      ? QStringLiteral("\u2013")
         : *days == 1 ? QStringLiteral("1 day")
                      : QStringLiteral("%1 days").arg(*days);
}

QString EnvelopeLabel(int position, const Envelope& envelope) {
  return QStringLiteral("%1. %2").arg(position).arg(forms::ToQString(envelope.Name));
}

EnvelopeWindow::EnvelopeWindow(BudgetState& state, TBudgetData& work)
    : QWidget(&work, Qt::Window),
      View(new QChartView(this)),
      Figures(new QTableView(this)),
      Balances(new QBarSet(QStringLiteral("Balance"))),
      Budgets(new QBarSet(QString())),
      state_(state),
      figures_(new QStandardItemModel(0, FigureColumns, this)),
      categories_(new QBarCategoryAxis),
      values_(new QValueAxis) {
  fittedWidths_.fill(-1);
  setObjectName(QStringLiteral("EnvelopeWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Brindlow: Envelopes"));
  forms::CloseOnKeys(this);
  // One chart for the window's life: a command changes its values, which costs a fraction of
  // building the chart again.
  auto* chart = new QChart;
  // Overdrawn balances are the set's selected bars, drawn in red.
  Balances->setSelectedColor(Qt::red);
  auto* series = new QHorizontalBarSeries;
  series->append(Balances);
  series->append(Budgets);
  chart->addSeries(series);
  // Set once the chart's theme has given the sets its own colours.
  ColourBars(*Budgets, *Balances);
  chart->addAxis(categories_, Qt::AlignLeft);
  series->attachAxis(categories_);
  chart->addAxis(values_, Qt::AlignBottom);
  series->attachAxis(values_);
  values_->setLabelFormat(QStringLiteral("%.0f"));
  chart->legend()->setAlignment(Qt::AlignTop);
  View->setChart(chart);
  View->setObjectName(QStringLiteral("EnvelopeChart"));
  View->setAccessibleName(QStringLiteral("Envelopes"));
  // A command changes most bars, so the whole visible chart is drawn again after it: no lines
  // or ticks along the category axis (its labels and the gaps between bars part the
  // categories; every one of those lines is measured at each drawing), square corners, which
  // fill as a plain rectangle, and square bars drawn without antialiasing.
  categories_->setGridLineVisible(false);
  categories_->setLineVisible(false);
  chart->setBackgroundRoundness(0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setWidget(View);
  scroll->setAccessibleName(QStringLiteral("Envelope chart"));
  // Tab and Shift+Tab leave the table, as from every other control; the arrows move in it.
  Figures->setTabKeyNavigation(false);
  Figures->setObjectName(QStringLiteral("EnvelopeFigures"));
  Figures->setAccessibleName(QStringLiteral("Envelope figures"));
  Figures->setModel(figures_);
  Figures->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Figures->setSelectionBehavior(QAbstractItemView::SelectRows);
  Figures->verticalHeader()->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  layout->addWidget(Figures);
  QObject::connect(&work, &TBudgetData::BudgetChanged, this, [this] { Refresh(); });
  Refresh();
  OpenWithAllInView(*this, *layout, *scroll, *Figures);
}

void EnvelopeWindow::Refresh() {
  const CategoryTable& table = state_.Table;
  const std::vector<Envelope> envelopes = Envelopes(table);
  const QString period = forms::ToQString(PeriodInWords(table.TotalsPeriod));
  QChart* chart = View->chart();
  const QString title = QStringLiteral("Balance and budget per %1").arg(period);
  const bool titleChanged = chart->title() != title;
  if (titleChanged) chart->setTitle(title);
  if (const QString label = QStringLiteral("Budget per %1").arg(period); Budgets->label() != label)
    Budgets->setLabel(label);

  // A horizontal bar chart draws its first bar at the bottom (and its axis cannot be turned
  // round for bars): the last category goes first, so that the first is at the top, as in
  // the work window's grid.
  const int count = static_cast<int>(envelopes.size());
  QStringList labels;
  QList<qreal> balances, budgets;
  QList<int> overdrawn;
  for (int position = count; position >= 1; --position) {
    const Envelope& envelope = envelopes[static_cast<std::size_t>(position - 1)];
    if (envelope.Balance < 0) overdrawn.append(balances.size());
    balances.append(envelope.Balance);
    budgets.append(envelope.BudgetPerTotalsPeriod);
    labels.append(EnvelopeLabel(position, envelope));
  }
  ShowBars(*Balances, balances, overdrawn);
  ShowBars(*Budgets, budgets);
  // Bars start at 0.
  qreal low = 0, high = 0;
  for (const QList<qreal>* bars : {&balances, &budgets})
    for (qreal value : *bars) low = std::min(low, value), high = std::max(high, value);
  SpanWholeNumbers(*values_, low, high);
  // Fitting a column asks the style for the size of each of its cells, where measuring the
  // texts that changed is a fraction of that: a column is fitted again only when its widest
  // text, its header's included, is not as wide as when it was last fitted.
  const std::array<bool, FigureColumns> changed =
      ShowFigures(*figures_, envelopes, period, QFontMetricsF(Figures->font()), textWidths_);
  const QFontMetricsF headerText(Figures->horizontalHeader()->font());
  for (int col = 0; col < FigureColumns; ++col) {
    if (!changed[col]) continue;
    const std::vector<qreal>& widths = textWidths_[static_cast<std::size_t>(col)];
    const qreal widest =
        std::max(headerText.horizontalAdvance(figures_->headerData(col, Qt::Horizontal).toString()),
                 widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end()));
    if (widest == fittedWidths_[static_cast<std::size_t>(col)]) continue;
    fittedWidths_[static_cast<std::size_t>(col)] = widest;
    Figures->resizeColumnToContents(col);
  }

  // A label changed alone is redrawn alone, where new categories lay out every label again
  // (about 75 microseconds each). The positions keep every label apart; a label holds no
  // figure, so that the commands that change only figures leave the labels as they are.
  const QStringList old = categories_->categories();
  const bool labelsChanged = labels != old;
  if (labelsChanged) {
    if (old.size() == labels.size()) {
      for (int i = 0; i < labels.size(); ++i)
        if (old[i] != labels[i]) categories_->replace(old[i], labels[i]);
    } else {
      categories_->setCategories(labels);
    }
  }
  if (!labelsChanged && !titleChanged) return;
  MakeRoomForLabels(*View, *categories_);
}

}  // namespace ui
