// SPDX-License-Identifier: GPL-3.0-or-later
// The spending window is built when it is opened: it sums the history once, then only the
// session's rows after each command, and changes its table and chart in place.
#include "ui/SpendingWindow.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "forms/Accessibility.h"
#include "forms/Application.h"
#include "forms/CloseKeys.h"
#include "forms/Text.h"
#include "storage/EInOutError.h"
#include "storage/HistoryFile.h"
#include "storage/HistoryJournal.h"
#include "storage/HistorySpending.h"
#include "storage/SpendingCsv.h"
#include "ui/Budgdata.h"
#include "ui/ChartWindowLayout.h"
#include "ui/ReportWindows.h"

namespace ui {

using namespace ledger;
using namespace storage;

namespace {

std::string CurrentMonth(const BudgetState& state) {
  return LocalIsoTime(state.Folder.clock->Now()).substr(0, 7);
}

}  // namespace

QString MonthText(const std::string& month) {
  const QDate first = QDate::fromString(QString::fromStdString(month) + QStringLiteral("-01"),
                                        QStringLiteral("yyyy-MM-dd"));
  // QDate's own month names are English whatever the system's language, as the program is.
  return first.isValid() ? first.toString(QStringLiteral("MMMM yyyy"))
                         : QString::fromStdString(month);
}

SpendingWindow::SpendingWindow(BudgetState& state, TBudgetData& work)
    : QWidget(&work, Qt::Window),
      Month(new QComboBox(this)),
      Export(new QPushButton(QStringLiteral("&Export\u2026"), this)),
      Notice(new forms::NoticeLine(this, "SpendingNotice", {}, font())),
      View(new QChartView(new QChart, this)),
      Figures(new QTableView(this)),
      Status(new QLabel(this)),
      Model(new SpendingModel(this)),
      Budgets(new QBarSet(QString::fromLatin1(SpendingColumns[1]))),
      Spent(new QBarSet(QString::fromLatin1(SpendingColumns[3]))),
      state_(state),
      work_(work),
      categories_(new QBarCategoryAxis),
      values_(new QValueAxis) {
  setObjectName(QStringLiteral("SpendingWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Brindlow: Spending"));
  forms::CloseOnKeys(this);

  Month->setObjectName(QStringLiteral("SpendingMonth"));
  Month->setAccessibleName(QStringLiteral("Month"));
  forms::KeepChoiceDescribed(*Month);
  Export->setObjectName(QStringLiteral("SpendingExport"));
  Export->setAccessibleName(QStringLiteral("Export the month as CSV"));
  Status->setObjectName(QStringLiteral("SpendingStatus"));
  Status->setWordWrap(true);
  Status->hide();

  QChart* chart = View->chart();
  // Spending over its budget is the set's selected bars, drawn in red.
  Spent->setSelectedColor(Qt::red);
  auto* series = new QHorizontalBarSeries;
  series->append(Budgets);
  series->append(Spent);
  chart->addSeries(series);
  // Set once the chart's theme has given the sets its own colours.
  ColourBars(*Budgets, *Spent);
  values_->setLabelFormat(QStringLiteral("%.0f"));
  chart->legend()->setAlignment(Qt::AlignTop);
  View->setObjectName(QStringLiteral("SpendingChart"));
  View->setAccessibleName(QStringLiteral("Budget and spending"));
  View->setRenderHint(QPainter::Antialiasing);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setWidget(View);
  scroll->setAccessibleName(QStringLiteral("Spending chart"));

  // Tab and Shift+Tab leave the table, as from every other control; the arrows move in it.
  Figures->setTabKeyNavigation(false);
  Figures->setObjectName(QStringLiteral("SpendingFigures"));
  Figures->setAccessibleName(QStringLiteral("Spending figures"));
  Figures->setModel(Model);
  Figures->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Figures->setSelectionBehavior(QAbstractItemView::SelectRows);
  Figures->verticalHeader()->hide();

  auto* monthLabel = new QLabel(QStringLiteral("&Month:"), this);
  monthLabel->setBuddy(Month);
  auto* top = new QHBoxLayout;
  top->addWidget(monthLabel);
  top->addWidget(Month);
  top->addSpacing(12);
  top->addWidget(Notice);
  top->addStretch(1);
  top->addWidget(Export);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(Status);
  layout->addWidget(scroll);
  layout->addWidget(Figures);
  setTabOrder(Month, Export);
  setTabOrder(Export, Figures);

  ReadSaved();
  ShowWithSession();
  // The axes join the chart once they hold the first month: an axis in a chart lays out the
  // whole chart again at each new range or list of categories.
  chart->addAxis(categories_, Qt::AlignLeft);
  series->attachAxis(categories_);
  chart->addAxis(values_, Qt::AlignBottom);
  series->attachAxis(values_);
  MakeRoomForLabels(*View, *categories_);
  QObject::connect(Month, &QComboBox::currentIndexChanged, this, [this] { ShowMonth(); });
  forms::On(Export, &QPushButton::clicked, [this] { ExportClick(); });
  QObject::connect(&work, &TBudgetData::BudgetChanged, this, [this] { Refresh(); });

  OpenWithAllInView(*this, *layout, *scroll, *Figures);
}

void SpendingWindow::ReadSaved() {
  all_ = SpendingHistory();
  QString status;
  const HistoryFile file(state_.Folder.path, *state_.Folder.fs);
  savedSize_ = file.Size();
  try {
    // The window keeps the sums, not the rows.
    const SpendingRead read = ReadNewestSpending(file, all_);
    if (read.OlderLeftOut && !read.FirstDay.empty())
      status = QStringLiteral(
                   "History.csv is longer than this window reads: rows before %1 "
                   "are left out.")
                   .arg(QString::fromStdString(read.FirstDay));
  } catch (const EInOutError& error) {
    status = QString::fromStdString(UnreadableHistoryText(error)) +
             QStringLiteral(". The figures hold only the rows of this session.");
  }
  waiting_ = HistoryJournal(state_.Folder.path, *state_.Folder.fs).Waiting();
  all_.Add(waiting_);
  // The session's rows follow, each taken back by the undo that takes it.
  all_.KeepTrackOfRows();
  sessionRows_ = 0;
  Status->setText(status);
  Status->setVisible(!status.isEmpty());
}

bool SpendingWindow::SavedChanged() const {
  // A save moves the session's rows to the journal and on to History.csv.
  return HistoryFile(state_.Folder.path, *state_.Folder.fs).Size() != savedSize_ ||
         HistoryJournal(state_.Folder.path, *state_.Folder.fs).Waiting() != waiting_;
}

void SpendingWindow::Refresh() {
  if (SavedChanged()) ReadSaved();
  ShowWithSession();
}

void SpendingWindow::ShowWithSession() {
  // The session only adds rows at its end, and undo only takes back its last ones.
  const std::vector<HistoryRow>& rows = state_.PendingHistory;
  if (sessionRows_ > rows.size()) {
    all_.TakeBack(sessionRows_ - rows.size());
    sessionRows_ = rows.size();
  }
  for (; sessionRows_ < rows.size(); ++sessionRows_) all_.Add(rows[sessionRows_]);
  const std::string current = CurrentMonth(state_);
  ShowMonths(all_.Months(current), current);
  ShowMonth();
}

// The chooser's months newest first; the month chosen stays chosen, and at first it is the
// current one, which months always holds.
void SpendingWindow::ShowMonths(const std::vector<std::string>& months,
                                const std::string& current) {
  bool same = Month->count() == static_cast<int>(months.size());
  for (int i = 0; same && i < Month->count(); ++i)
    same = Month->itemData(i).toString().toStdString() == months[static_cast<std::size_t>(i)];
  if (same) return;
  const QString chosen =
      Month->count() > 0 ? Month->currentData().toString() : QString::fromStdString(current);
  const QSignalBlocker quiet(Month);
  Month->clear();
  for (const std::string& month : months)
    Month->addItem(MonthText(month), QString::fromStdString(month));
  const int at = Month->findData(chosen);
  Month->setCurrentIndex(at >= 0 ? at : 0);
  forms::DescribeChoice(*Month);
}

void SpendingWindow::ShowMonth() {
  const std::string month = Month->currentData().toString().toStdString();
  FitFigureColumns(Model->Show(all_.Figures(month, state_.Table)));
  const std::vector<SpendingLine>& lines = Model->Lines();

  QChart* chart = View->chart();
  const QString title =
      QStringLiteral("Budget per month and spent in %1; overspent in red").arg(MonthText(month));
  const bool titleChanged = chart->title() != title;
  if (titleChanged) chart->setTitle(title);
  // The categories without the lines of deleted categories and the total; a horizontal bar
  // chart draws its first bar at the bottom, so the last category goes first.
  const int count = static_cast<int>(lines.size()) - 2;
  QStringList labels;
  QList<qreal> budgets, spent;
  QList<int> overspent;
  for (int position = count; position >= 1; --position) {
    const SpendingLine& line = lines[static_cast<std::size_t>(position - 1)];
    const auto budget = static_cast<qreal>(line.BudgetPerMonth.value_or(0));
    if (static_cast<qreal>(line.Spent) > budget) overspent.append(spent.size());
    budgets.append(budget);
    spent.append(static_cast<qreal>(line.Spent));
    // The position keeps equal names apart, which the axis needs.
    labels.append(QStringLiteral("%1. %2").arg(position).arg(forms::ToQString(line.Category)));
  }
  ShowBars(*Budgets, budgets);
  ShowBars(*Spent, spent, overspent);
  qreal low = 0, high = 0;
  for (const QList<qreal>* bars : {&budgets, &spent})
    for (qreal value : *bars) low = std::min(low, value), high = std::max(high, value);
  SpanWholeNumbers(*values_, low, high);
  const bool labelsChanged = labels != categories_->categories();
  if (labelsChanged) categories_->setCategories(labels);
  // Until the axes join the chart, in the constructor, their fonts are not yet the chart's.
  if ((labelsChanged || titleChanged) && !chart->axes().isEmpty())
    MakeRoomForLabels(*View, *categories_);
}

// Fitting a column asks the style for the size of each of its cells, where measuring the texts
// that changed is a fraction of that: a column is fitted again only when its widest text, its
// header's included, is not as wide as when it was last fitted. Only the rows that changed are
// measured again.
void SpendingWindow::FitFigureColumns(const std::vector<int>& changedRows) {
  const QFontMetricsF metrics(Figures->font()), header(Figures->horizontalHeader()->font());
  const int rows = Model->rowCount(), columns = Model->columnCount();
  cellTexts_.resize(static_cast<std::size_t>(columns));
  fittedWidths_.resize(static_cast<std::size_t>(columns), -1);
  for (int col = 0; col < columns; ++col) {
    auto& cells = cellTexts_[static_cast<std::size_t>(col)];
    cells.resize(static_cast<std::size_t>(rows), {QString(), -1.0});
    for (const int row : changedRows) {
      auto& [text, width] = cells[static_cast<std::size_t>(row)];
      if (const QString now = Model->index(row, col).data().toString(); now != text || width < 0) {
        text = now;
        width = metrics.horizontalAdvance(now);
      }
    }
    qreal widest = header.horizontalAdvance(
        Model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString());
    for (const auto& cell : cells) widest = std::max(widest, cell.second);
    if (widest == fittedWidths_[static_cast<std::size_t>(col)]) continue;
    fittedWidths_[static_cast<std::size_t>(col)] = widest;
    Figures->resizeColumnToContents(col);
  }
}

void SpendingWindow::ExportClick() {
  const std::string month = Month->currentData().toString().toStdString();
  const std::vector<SpendingLine>& lines = Model->Lines();
  if (const auto wrote =
          work_.Reporting().WriteExport("Export Spending", "Spending-" + month + ".csv",
                                        FormatSpendingCsv(lines), static_cast<int>(lines.size())))
    Notice->Post(*wrote);
}

}  // namespace ui
