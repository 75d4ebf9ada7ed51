// SPDX-License-Identifier: GPL-3.0-or-later
// Each side appends to a file of its own and opens its own window on the same History.csv;
// a window counts as open once its table has been painted.
#include "bench/HistoryBench.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractTableModel>
#include <QAccessible>
#include <QApplication>
#include <QLayout>
#include <QTableView>
#include <array>
#include <string_view>

#include "bench/PlainFiles.h"
#include "storage/HistoryFile.h"
#include "ui/HistoryWindow.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

constexpr int HistoryRows = 100'000;
// A session: a deposit shared to twenty categories and a few expenses.
constexpr int SessionRows = 25;

std::vector<HistoryRow> SampleRows(int count) {
  std::vector<HistoryRow> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const bool deposit = i % 4 != 3;
    rows.push_back({"2026-03-02T08:15:00",
                    deposit ? HistoryAction::Deposit : HistoryAction::Expense,
                    "Category " + std::to_string(i % 20), deposit ? 50 + i % 7 : -(20 + i % 11),
                    static_cast<Amount>(i % 2000), Amount{1000}});
  }
  return rows;
}

void AppendPlainly(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) FailSystemCall("open");
  WriteAll(fd, bytes);
  if (::fsync(fd) != 0) FailSystemCall("fsync");
  if (::close(fd) != 0) FailSystemCall("close");
}

// The least a table of the file can be: its lines split at every comma, each cell made into
// text only when the view asks for it.
class PlainLinesModel : public QAbstractTableModel {
 public:
  explicit PlainLinesModel(const std::filesystem::path& path) {
    bytes_ = ReadPlainly(path);
    std::string_view rest = bytes_;
    for (std::size_t end; (end = rest.find("\r\n")) != std::string_view::npos;
         rest.remove_prefix(end + 2)) {
      Line line{};
      std::string_view text = rest.substr(0, end);
      for (std::size_t field = 0; field < line.size(); ++field) {
        const std::size_t comma = std::min(text.find(','), text.size());
        line[field] = text.substr(0, comma);
        text.remove_prefix(std::min(comma + 1, text.size()));
      }
      lines_.push_back(line);
    }
  }
  int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(lines_.size()); }
  int columnCount(const QModelIndex& = {}) const override { return 6; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    const std::string_view field =
        lines_[lines_.size() - 1 - static_cast<std::size_t>(index.row())][index.column()];
    return QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()));
  }

 private:
  using Line = std::array<std::string_view, 6>;
  std::string bytes_;
  std::vector<Line> lines_;
};

// Shows window and paints table at once, as the first frame on the screen would. Laid out
// before its native window exists: the offscreen platform cannot take size hints and would
// print a notice for each one sent to a shown window.
void ShowPainted(QWidget& window, QTableView& table) {
  if (window.layout()) window.layout()->activate();
  window.show();
  table.viewport()->repaint();
  QApplication::processEvents();
}

}  // namespace

HistoryBench::HistoryBench(const std::filesystem::path& parent)
    : root_(NewFolder(parent, "bench-history")),
      windowFolder_(root_ / "window"),
      session_(SampleRows(SessionRows)),
      sessionBytes_(FormatHistoryRows(session_)),
      ourAppends_(root_ / "append-ours"),
      floorAppends_(root_ / "append-floor" / HistoryFileName),
      state_(windowFolder_) {
  for (const auto& folder : {windowFolder_, ourAppends_, floorAppends_.parent_path()})
    std::filesystem::create_directory(folder);
  HistoryFile(windowFolder_).Append(SampleRows(HistoryRows));
  // Both appends start from a file with its header, so that each append is the same work.
  HistoryFile(ourAppends_).Append(session_);
  AppendPlainly(floorAppends_, std::string(HistoryHeader) + "\r\n");
  work_ = std::make_unique<TBudgetData>(state_, dialogs_);
}

HistoryBench::~HistoryBench() {
  work_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void HistoryBench::OursAppend(benchmark::State& run) {
  const HistoryFile history(ourAppends_);
  for (auto _ : run) history.Append(session_);
}

void HistoryBench::FloorAppend(benchmark::State& run) {
  for (auto _ : run) AppendPlainly(floorAppends_, sessionBytes_);
}

void HistoryBench::OursOpenWindow(benchmark::State& run) {
  int rows = 0;
  for (auto _ : run) {
    HistoryWindow window(state_, *work_);
    ShowPainted(window, *window.Table);
    rows = window.Table->model()->rowCount();
  }
  if (rows != HistoryRows) run.SkipWithError("the history window does not show every row");
}

void HistoryBench::FloorOpenWindow(benchmark::State& run) {
  int rows = 0;
  for (auto _ : run) {
    QWidget window;
    window.resize(680, 480);
    PlainLinesModel model(HistoryFile(windowFolder_).Path());
    QTableView table(&window);
    table.resize(window.size());
    table.setModel(&model);
    ShowPainted(window, table);
    rows = model.rowCount() - 1;  // without the header
  }
  if (rows != HistoryRows) run.SkipWithError("the floor does not show every row");
}

void HistoryBench::SortWithAccessibility(benchmark::State& run) {
  HistoryWindow window(state_, *work_);
  ShowPainted(window, *window.Table);
  // On the offscreen platform no AT-SPI bridge passes the table's events on to a screen
  // reader: this is what Qt's own accessibility costs a sort.
  QAccessible::setActive(true);
  // The accessible table is made when a screen reader first asks for it.
  QAccessible::queryAccessibleInterface(window.Table);
  Qt::SortOrder order = Qt::AscendingOrder;
  for (auto _ : run) {
    window.Table->sortByColumn(HistoryModel::AmountColumn, order);
    QApplication::processEvents();
    order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  }
  QAccessible::setActive(false);
  if (window.Table->model()->rowCount() != HistoryRows)
    run.SkipWithError("the sorted window does not show every row");
}
