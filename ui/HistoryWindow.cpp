// SPDX-License-Identifier: GPL-3.0-or-later
// The history window reads History.csv when it is opened, never at the program's start.
#include "ui/HistoryWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "forms/Accessibility.h"
#include "forms/CloseKeys.h"
#include "forms/ShiftingTable.h"
#include "forms/Text.h"
#include "storage/EInOutError.h"
#include "storage/HistoryFile.h"
#include "storage/HistoryJournal.h"
#include "storage/HistoryStore.h"
#include "ui/Budgdata.h"

namespace ui {

using namespace ledger;
using namespace storage;

namespace {

// The widest text of the columns whose texts are known in advance: a time of the file's form,
// and amounts of 16 bits (a change may span two of them).
constexpr const char* WidestTexts[HistoryModel::ColumnCount] = {"0000-00-00T00:00:00",
                                                                nullptr,
                                                                nullptr,
                                                                "-65535",
                                                                "-32768",
                                                                "-32768",
                                                                nullptr,
                                                                "0000-00-00",
                                                                "A payee's name",
                                                                "A memo of the bank",
                                                                nullptr};
// The choices of the category filter before the categories: all of them, and all of them since
// the last reconcile.
constexpr int AllCategories = 0;
constexpr int SinceLastReconcile = 1;
constexpr int CategoriesFrom = 2;
// Room for a longer name than the widest so far, as a width of so many average characters.
constexpr int CategoryChars = 12;
// The least width of the window, and its height.
constexpr int WindowWidth = 680;
constexpr int WindowHeight = 480;

// The file's rows (of a very long file its newest, with olderLeftOut set and where the older
// ones end, to count them), or none with the reason in failure, then the saved rows that still
// wait in the journal for History.csv to take them.
HistoryStore SavedRows(const BudgetState& state, QString& failure, bool& olderLeftOut,
                       std::uint64_t& olderEnd) {
  HistoryStore rows;
  try {
    StoredHistory read = ReadNewestStored(HistoryFile(state.Folder.path, *state.Folder.fs), false);
    rows = std::move(read.Rows);
    olderLeftOut = read.OlderLeftOut;
    olderEnd = read.OlderEnd;
  } catch (const EInOutError& error) {
    failure = QString::fromStdString(UnreadableHistoryText(error)) + QLatin1Char('.');
  }
  for (const HistoryRow& row : HistoryJournal(state.Folder.path, *state.Folder.fs).Waiting())
    rows.Append(row);
  return rows;
}

}  // namespace

HistoryWindow::HistoryWindow(BudgetState& state, TBudgetData& work)
    : QWidget(&work, Qt::Window),
      CategoryFilter(new QComboBox(this)),
      TextFilter(new QLineEdit(this)),
      Table(new forms::ShiftingTable(this)),
      Status(new QLabel(this)),
      state_(state) {
  setObjectName(QStringLiteral("HistoryWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Brindlow: History"));
  forms::CloseOnKeys(this);

  std::uint64_t olderEnd = 0;
  HistoryStore saved = SavedRows(state, readFailure_, olderLeftOut_, olderEnd);
  for (const std::string& name : saved.Names()) AddName(name);
  FollowSessionNames();
  Model = new HistoryModel(std::move(saved), state.PendingHistory, this);
  Filter = new HistoryFilter(this);
  CategoryFilter->addItem(QStringLiteral("All categories"));
  CategoryFilter->addItem(QStringLiteral("All categories since the last reconcile"));
  ShowCategories();

  CategoryFilter->setObjectName(QStringLiteral("CategoryFilter"));
  CategoryFilter->setAccessibleName(QStringLiteral("Category"));
  forms::KeepChoiceDescribed(*CategoryFilter);
  CategoryFilter->setMinimumContentsLength(20);
  TextFilter->setObjectName(QStringLiteral("TextFilter"));
  TextFilter->setAccessibleName(QStringLiteral("Find"));
  TextFilter->setPlaceholderText(QStringLiteral("Text in any column"));
  TextFilter->setClearButtonEnabled(true);
  // A line edit asks for no room for its placeholder; the clear button takes a square beside it.
  TextFilter->setMinimumWidth(
      TextFilter->fontMetrics().horizontalAdvance(TextFilter->placeholderText()) +
      TextFilter->sizeHint().height() + 2 * TextFilter->fontMetrics().horizontalAdvance(u'x'));
  // Tab and Shift+Tab leave the table, as from every other control; the arrows move in it.
  Table->setTabKeyNavigation(false);
  Table->setObjectName(QStringLiteral("HistoryTable"));
  Table->setAccessibleName(QStringLiteral("History"));
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->verticalHeader()->hide();
  Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows as high as the text needs, so that a window shows as many as it can. Set before the
  // rows are there: set after, the header resizes each of them, one signal a row.
  Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
  // The model itself until a filter or a sort is chosen (UseFilter).
  Table->setModel(Model);
  Table->horizontalHeader()->setStretchLastSection(true);
  // No sort at first: the model's own order is newest first; a click on a header sorts.
  Table->horizontalHeader()->setSortIndicator(-1, Qt::DescendingOrder);
  Table->setSortingEnabled(true);
  Status->setObjectName(QStringLiteral("HistoryStatus"));

  auto* categoryLabel = new QLabel(QStringLiteral("&Category:"), this);
  categoryLabel->setBuddy(CategoryFilter);
  auto* textLabel = new QLabel(QStringLiteral("&Find:"), this);
  textLabel->setBuddy(TextFilter);
  auto* filters = new QHBoxLayout;
  filters->addWidget(categoryLabel);
  filters->addWidget(CategoryFilter);
  filters->addSpacing(12);
  filters->addWidget(textLabel);
  filters->addWidget(TextFilter, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  layout->addWidget(Table, 1);
  layout->addWidget(Status);

  QObject::connect(CategoryFilter, &QComboBox::currentIndexChanged, this, [this] {
    chosenNames_.clear();
    if (const QVariant name = CategoryFilter->currentData(); name.isValid())
      chosenNames_.push_back(name.toByteArray().toStdString());
    FilterByChosenCategory();
  });
  QObject::connect(TextFilter, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!text.isEmpty()) UseFilter();
    Filter->SetText(text);
    ShowStatus();
  });
  QObject::connect(&work, &TBudgetData::BudgetChanged, this, [this] { Refresh(); });
  // A sort is the filter's; the sort mark widens a header.
  QObject::connect(Table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
                   [this](int section, Qt::SortOrder order) {
                     if (section >= 0 && Table->model() != Filter) {
                       UseFilter();
                       Table->horizontalHeader()->setSortIndicator(section, order);
                       Filter->sort(section, order);
                     }
                     FitColumns();
                   });
  ShowStatus();
  // Wide enough for every column, as far as the screen allows; the table scrolls beyond that.
  const int columns = FitColumns() + 2 * Table->frameWidth() +
                      Table->verticalScrollBar()->sizeHint().width() +
                      layout->contentsMargins().left() + layout->contentsMargins().right();
  const int widest = std::max({WindowWidth, columns, sizeHint().width()});
  resize(screen() ? std::min(widest, screen()->availableGeometry().width()) : widest, WindowHeight);
  if (olderLeftOut_) CountOlderRows(olderEnd);
}

void HistoryWindow::CountOlderRows(std::uint64_t end) {
  countingOlder_ = true;
  ShowStatus();
  // The thread reads through the folder's file system while the window goes on, which the
  // system's calls allow; it is joined before the window goes, so its result may name it.
  olderCount_ = std::jthread(
      [this, file = HistoryFile(state_.Folder.path, *state_.Folder.fs), end](std::stop_token stop) {
        std::optional<std::uint64_t> rows;
        try {
          rows = file.CountRowsBefore(end, stop);
        } catch (const EInOutError&) {
          // Then the rows are said to be left out, without their number.
        }
        if (stop.stop_requested()) return;
        QMetaObject::invokeMethod(
            this,
            [this, rows] {
              countingOlder_ = false;
              olderRows_ = rows;
              ShowStatus();
            },
            Qt::QueuedConnection);
      });
}

void HistoryWindow::Refresh() {
  const int widest = WidestName();
  FollowSessionNames();
  Model->Refresh();
  ShowCategories();
  // A rename in the session may join earlier rows to the category chosen, a reconcile end the
  // rows since the last.
  Filter->FollowRenames();
  Filter->FollowReconciles();
  ShowStatus();
  if (WidestName() != widest) FitColumns();
}

int HistoryWindow::WidestName() const { return nameWidths_.empty() ? 0 : *nameWidths_.rbegin(); }

// Each envelope once, under its newest name: its rows under older names are found through the
// Rename rows. A category chosen stays chosen under its newest name, and under an earlier one
// again when an undo takes the newest back.
void HistoryWindow::ShowCategories() {
  const std::vector<std::string> names = Model->CategoryNames();
  bool same = CategoryFilter->count() == static_cast<int>(names.size()) + CategoriesFrom;
  for (int i = 0; same && i < static_cast<int>(names.size()); ++i)
    same = CategoryFilter->itemData(i + CategoriesFrom).toByteArray().toStdString() ==
           names[static_cast<std::size_t>(i)];
  if (same) return;
  std::optional<std::string> keep;
  while (!chosenNames_.empty() && !(keep = Model->NewestNameOf(chosenNames_.back())))
    chosenNames_.pop_back();
  if (keep && *keep != chosenNames_.back()) chosenNames_.push_back(*keep);
  {
    const QSignalBlocker quiet(CategoryFilter);
    const int before = CategoryFilter->currentIndex();
    while (CategoryFilter->count() > CategoriesFrom) CategoryFilter->removeItem(CategoriesFrom);
    // A category's name may be empty (after "Clear All Categories"): its entry says so.
    for (const std::string& name : names)
      CategoryFilter->addItem(name.empty() ? QStringLiteral("(no name)") : forms::ToQString(name),
                              QByteArray::fromStdString(name));
    const int at = keep ? CategoryFilter->findData(QByteArray::fromStdString(*keep))
                   : before == SinceLastReconcile ? SinceLastReconcile
                                                  : AllCategories;
    CategoryFilter->setCurrentIndex(std::max(at, 0));
  }
  forms::DescribeChoice(*CategoryFilter);
  FilterByChosenCategory();
}

// The table shows the model itself until a category, a text or a sort is chosen: the proxy in
// front of it maps every row again whenever the session's rows come in at the top, which in a
// long history costs most of a command's time. Once chosen, the proxy stays.
void HistoryWindow::UseFilter() {
  if (Table->model() == Filter) return;
  Filter->setSourceModel(Model);
  Table->setModel(Filter);
  FitColumns();
}

void HistoryWindow::FilterByChosenCategory() {
  const QVariant name = CategoryFilter->currentData();
  const bool since = CategoryFilter->currentIndex() == SinceLastReconcile;
  if (name.isValid() || since) UseFilter();
  Filter->SetCategory(name.isValid() ? std::optional(name.toByteArray().toStdString())
                                     : std::nullopt);
  Filter->SetSinceLastReconcile(since);
  ShowStatus();
}

// Each column as wide as its widest text in the table's font, upright or in the italics of the
// session's rows, and as its header with the sort mark. Returns their total width.
int HistoryWindow::FitColumns() {
  QFont italic = Table->font();
  italic.setItalic(true);
  const QFontMetricsF upright(Table->font()), slanted(italic);
  const auto width = [&](const QString& text) {
    return static_cast<int>(
        std::ceil(std::max(upright.horizontalAdvance(text), slanted.horizontalAdvance(text))));
  };
  // The item view's margin on either side of a cell's text, the grid line, and a pixel for the
  // rounding of the text's own layout.
  const int margins =
      2 * (Table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Table) + 1) + 2;
  QHeaderView* header = Table->horizontalHeader();
  int total = 0;
  for (int column = 0; column < HistoryModel::ColumnCount; ++column) {
    int widest = 0;
    if (column == HistoryModel::ActionColumn) {
      for (const HistoryAction action : HistoryActions)
        widest = std::max(widest, width(QString::fromLatin1(RowOf(action).columnText)));
    } else if (column == HistoryModel::CategoryColumn) {
      widest = std::max(static_cast<int>(CategoryChars * upright.averageCharWidth()), WidestName());
    } else if (column == HistoryModel::NewNameColumn) {
      widest = WidestName();
    } else {
      widest = width(QString::fromLatin1(WidestTexts[column]));
    }
    const int fit = std::max(widest + margins, header->sectionSizeHint(column));
    // The names' columns fit their widest name, also when that is gone; the others only widen.
    const bool names =
        column == HistoryModel::CategoryColumn || column == HistoryModel::NewNameColumn;
    if (header->sectionSize(column) < fit || (names && header->sectionSize(column) != fit))
      header->resizeSection(column, fit);
    total += header->sectionSize(column);
  }
  return total;
}

// A name the table shows, measured once, upright and in the italics of the session's rows.
// False when it was there already.
bool HistoryWindow::AddName(const std::string& name) {
  if (shownNames_.contains(name)) return false;
  QFont italic = Table->font();
  italic.setItalic(true);
  const QString text = forms::ToQString(name);
  const qreal width = std::max(QFontMetricsF(Table->font()).horizontalAdvance(text),
                               QFontMetricsF(italic).horizontalAdvance(text));
  const int whole = static_cast<int>(std::ceil(width));
  shownNames_.emplace(name, whole);
  nameWidths_.insert(whole);
  return true;
}

// The names of the session's rows not looked at yet, without those that only rows undo took
// back had.
void HistoryWindow::FollowSessionNames() {
  const std::vector<HistoryRow>& rows = state_.PendingHistory;
  while (!sessionNames_.empty() && sessionNames_.back().first >= rows.size()) {
    const auto at = shownNames_.find(sessionNames_.back().second);
    nameWidths_.erase(nameWidths_.find(at->second));
    shownNames_.erase(at);
    sessionNames_.pop_back();
  }
  namesFrom_ = std::min(namesFrom_, rows.size());
  for (; namesFrom_ < rows.size(); ++namesFrom_) {
    const HistoryRow& row = rows[namesFrom_];
    if (AddName(row.Category)) sessionNames_.emplace_back(namesFrom_, row.Category);
    if (row.Action == HistoryAction::Rename && AddName(row.NewName))
      sessionNames_.emplace_back(namesFrom_, row.NewName);
  }
}

void HistoryWindow::ShowStatus() {
  QString text = QStringLiteral("%1 of %2 rows shown")
                     .arg(Table->model() == Filter ? Filter->rowCount() : Model->rowCount())
                     .arg(Model->rowCount());
  if (Table->model() == Filter && Filter->SinceLastReconcile()) {
    const std::optional<std::size_t> reconcile = Filter->ReconcileShownAfter();
    text = (reconcile ? QStringLiteral("Since the reconcile of %1: ")
                            .arg(Model->TimeAtRecorded(*reconcile).replace(u'T', u' '))
                      : QStringLiteral("No reconcile yet: ")) +
           text;
  }
  if (const int unsaved = Model->UnsavedCount(); unsaved == 1)
    text += QStringLiteral("; the 1 in italics is not saved yet");
  else if (unsaved > 1)
    text += QStringLiteral("; the %1 in italics are not saved yet").arg(unsaved);
  if (olderLeftOut_) {
    const QString older = countingOlder_ ? QStringLiteral("its older rows, being counted, are")
                          : !olderRows_  ? QStringLiteral("its older rows are")
                          : *olderRows_ == 1
                              ? QStringLiteral("its 1 older row is")
                              : QStringLiteral("its %1 older rows are").arg(*olderRows_);
    text = QStringLiteral("History.csv is too long to show whole: %1 left out. ").arg(older) + text;
  }
  if (!readFailure_.isEmpty()) text = readFailure_ + QStringLiteral(" ") + text;
  if (!state_.SaveProblem.empty())
    text = QStringLiteral("The last save failed: %1. ").arg(forms::ToQString(state_.SaveProblem)) +
           text;
  Status->setText(text + QStringLiteral("."));
}

}  // namespace ui
