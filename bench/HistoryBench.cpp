// SPDX-License-Identifier: GPL-3.0-or-later
// Each side appends to a file of its own and opens its own window on the same History.csv;
// a window counts as open once its table has been painted.
#include "bench/HistoryBench.h"

#include <fcntl.h>
#include <unistd.h>

#include <malloc.h>
#include <QAbstractTableModel>
#include <QAccessible>
#include <QApplication>
#include <QLayout>
#include <QTableView>

#include <array>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bench/PlainFiles.h"
#include "bench/PlainSave.h"
#include "storage/HistoryFile.h"
#include "ui/HistoryWindow.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

constexpr int SortedRows = 100'000;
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

// A field of /proc/self/status in kB, such as "VmRSS".
long StatusKiB(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field) && line[field.size()] == ':')
      return std::stol(line.substr(field.size() + 1));
  throw std::runtime_error("no " + std::string(field) + " in /proc/self/status");
}

// How far the resident size grows above where it stands while open runs, in MiB. The memory
// that earlier runs freed is given back first, so that a run cannot reuse it unseen; the
// kernel's record of the peak starts again at the present size.
template <typename Open>
double PeakGrowthMiB(Open open) {
  malloc_trim(0);
  const long before = StatusKiB("VmRSS");
  std::ofstream("/proc/self/clear_refs") << "5";
  open();
  return static_cast<double>(StatusKiB("VmHWM") - before) / 1024.0;
}

}  // namespace

HistoryBench::HistoryBench(const std::filesystem::path& parent)
    : root_(NewFolder(parent, "bench-history")),
      session_(SampleRows(SessionRows)),
      sessionBytes_(FormatHistoryRows(session_)),
      ourAppends_(root_ / "append-ours"),
      floorAppends_(root_ / "append-floor" / HistoryFileName),
      state_(root_ / "work") {
  for (const auto& folder : {root_ / "work", ourAppends_, floorAppends_.parent_path()})
    std::filesystem::create_directory(folder);
  for (const int rows : OpenedRows) {
    Sample& sample =
        samples_.emplace_back(Sample{rows, root_ / ("window-" + std::to_string(rows)), nullptr});
    std::filesystem::create_directory(sample.folder);
    HistoryFile(sample.folder).Append(SampleRows(rows));
    sample.state = std::make_unique<BudgetState>(sample.folder);
  }
  {
    // The rows of the largest file again and again, written a copy at a time: about 500 MB,
    // synced once, so that their writing back does not fall into the figures after.
    const Sample& largest = samples_.back();
    const std::string bytes = ReadPlainly(HistoryFile(largest.folder).Path());
    const std::string_view rows = std::string_view(bytes).substr(bytes.find('\n') + 1);
    Sample& sample = samples_.emplace_back(
        Sample{LongRows, root_ / ("window-" + std::to_string(LongRows)), nullptr});
    std::filesystem::create_directory(sample.folder);
    const int fd = ::open(HistoryFile(sample.folder).Path().c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) FailSystemCall("open");
    WriteAll(fd, std::string_view(bytes).substr(0, bytes.size() - rows.size()));
    for (int copy = 0; copy < LongRows / largest.rows; ++copy) WriteAll(fd, rows);
    if (::fsync(fd) != 0 || ::close(fd) != 0) FailSystemCall("fsync");
    sample.state = std::make_unique<BudgetState>(sample.folder);
  }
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

HistoryBench::Sample& HistoryBench::SampleOf(int rows) {
  for (Sample& sample : samples_)
    if (sample.rows == rows) return sample;
  throw std::invalid_argument("no history of " + std::to_string(rows) + " rows");
}

void HistoryBench::OursAppend(benchmark::State& run) {
  const HistoryFile history(ourAppends_);
  for (auto _ : run) history.Append(session_);
}

void HistoryBench::FloorAppend(benchmark::State& run) {
  for (auto _ : run) AppendPlainly(floorAppends_, sessionBytes_);
}

void HistoryBench::OpenWindow(Sample& sample) {
  HistoryWindow window(*sample.state, *work_);
  ShowPainted(window, *window.Table);
  const int shown = window.Table->model()->rowCount();
  if (sample.rows == LongRows ? shown == 0 || shown >= sample.rows : shown != sample.rows)
    throw std::runtime_error("the history window does not show the rows it should");
}

void HistoryBench::OpenFloor(const Sample& sample) {
  QWidget window;
  window.resize(680, 480);
  PlainLinesModel model(HistoryFile(sample.folder).Path());
  QTableView table(&window);
  table.resize(window.size());
  table.setModel(&model);
  ShowPainted(window, table);
  if (model.rowCount() - 1 != sample.rows)  // without the header
    throw std::runtime_error("the floor does not show every row");
}

void HistoryBench::OursOpenWindow(benchmark::State& run, int rows) {
  Sample& sample = SampleOf(rows);
  try {
    for (auto _ : run) OpenWindow(sample);
  } catch (const std::runtime_error& error) {
    run.SkipWithError(error.what());
  }
}

void HistoryBench::FloorOpenWindow(benchmark::State& run, int rows) {
  const Sample& sample = SampleOf(rows);
  try {
    for (auto _ : run) OpenFloor(sample);
  } catch (const std::runtime_error& error) {
    run.SkipWithError(error.what());
  }
}

double HistoryBench::OursOpenMemory(int rows) {
  Sample& sample = SampleOf(rows);
  return PeakGrowthMiB([&] { OpenWindow(sample); });
}

double HistoryBench::FloorOpenMemory(int rows) {
  const Sample& sample = SampleOf(rows);
  return PeakGrowthMiB([&] { OpenFloor(sample); });
}

void HistoryBench::SortWithAccessibility(benchmark::State& run) {
  Sample& sample = SampleOf(SortedRows);
  HistoryWindow window(*sample.state, *work_);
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
  if (window.Table->model()->rowCount() != SortedRows)
    run.SkipWithError("the sorted window does not show every row");
}
