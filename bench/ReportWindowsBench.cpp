// SPDX-License-Identifier: GPL-3.0-or-later
// Each run starts from a fresh work window over the same folder, so that the steps and rows of
// earlier runs weigh on no side; the commands run through their controls and the Edit menu, as
// a user gives them.
#include "bench/ReportWindowsBench.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "bench/NoRecovery.h"
#include "bench/PlainFiles.h"
#include "bench/SampleBudget.h"
#include "forms/Dialogs.h"
#include "forms/RadioGroup.h"
#include "forms/StringGrid.h"
#include "storage/HistoryFile.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

constexpr int SavedRows = 1'000'000;
constexpr int SessionDeposits = 1000;
constexpr int TimedDeposits = 100;
constexpr const char* const ReportWindows[] = {"HistoryWindow", "EnvelopeWindow", "SpendingWindow"};

// A year of deposits and expenses over the sample budget's categories, oldest first.
std::vector<HistoryRow> YearOfRows(int count) {
  const CategoryTable table = SampleBudget(0);
  std::vector<HistoryRow> rows;
  rows.reserve(static_cast<std::size_t>(count));
  char time[] = "2026-01-15T08:15:00";
  for (int i = 0; i < count; ++i) {
    const int month = 1 + static_cast<int>(std::int64_t{i} * 12 / count);
    time[5] = static_cast<char>('0' + month / 10);
    time[6] = static_cast<char>('0' + month % 10);
    const bool deposit = i % 3 != 2;
    rows.push_back({time, deposit ? HistoryAction::Deposit : HistoryAction::Expense,
                    table.CatName[static_cast<std::size_t>(1 + i % table.CatCount)],
                    deposit ? 5 + i % 7 : -(3 + i % 11), static_cast<Amount>(i % 2000),
                    Amount{400}});
  }
  return rows;
}

// Answers every amount asked for with the next of its texts in turn; declines every question.
class TakingTurns final : public forms::Dialogs {
 public:
  explicit TakingTurns(std::vector<std::string> answers) : answers_(std::move(answers)) {}

  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&,
                                      const std::string&) override {
    return answers_[next_++ % answers_.size()];
  }
  Answer Confirm(const std::string&) override { return Answer::Cancel; }
  Answer ConfirmYesNo(const std::string&) override { return Answer::No; }
  Answer Offer(const std::string&, const std::string&, const std::string&) override {
    return Answer::No;
  }
  std::optional<std::filesystem::path> SaveFileName(const std::string&,
                                                    const std::filesystem::path&) override {
    return std::nullopt;
  }
  std::vector<std::filesystem::path> OpenFileNames(const std::string&,
                                                   const std::filesystem::path&) override {
    return {};
  }

 private:
  std::vector<std::string> answers_;
  std::size_t next_ = 0;
};

// A work window over the folder with 100 categories, shown, its report windows open or not.
class Session {
 public:
  Session(const std::filesystem::path& folder, bool windowsOpen, std::vector<std::string> answers)
      : state_(WithoutRecovery(folder)), dialogs_(std::move(answers)) {
    state_.Table = SampleBudget(0);
    window_ = std::make_unique<TBudgetData>(state_, dialogs_);
    window_->layout()->activate();
    window_->show();
    if (windowsOpen)
      for (const char* item : {"mnuHistory", "mnuEnvelopes", "mnuSpending"})
        window_->findChild<QAction*>(QString::fromLatin1(item))->trigger();
    QApplication::processEvents();
    for (const char* name : ReportWindows)
      if (windowsOpen != (window_->findChild<QWidget*>(QString::fromLatin1(name)) != nullptr))
        throw std::runtime_error(std::string(name) + " is not as it should be");
    allCategories_ = window_->grpDistribute->findChildren<QRadioButton*>().at(0);
  }

  void Deposit() {
    window_->btnDeposit->click();
    allCategories_->click();
    Drawn();
  }

  // Types the next answer into the balance cell of the current row.
  void EditBalance() {
    forms::StringGrid& grid = *window_->BudData;
    while (grid.Col() < 1) Key(grid, Qt::Key_Right);
    while (grid.Col() > 1) Key(grid, Qt::Key_Left);
    Key(grid, Qt::Key_F2);
    Drawn();
  }

  void UndoOrRedo() {
    QAction* undo = window_->findChild<QAction*>(QStringLiteral("mnuUndo"));
    QAction* redo = window_->findChild<QAction*>(QStringLiteral("mnuRedo"));
    (undo->isEnabled() ? undo : redo)->trigger();
    Drawn();
  }

  const BudgetState& State() const { return state_; }

 private:
  static void Key(QWidget& widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
  }
  // What the command left to draw is drawn before the next, as between a user's commands.
  static void Drawn() { QApplication::processEvents(); }

  BudgetState state_;
  TakingTurns dialogs_;
  std::unique_ptr<TBudgetData> window_;
  QRadioButton* allCategories_;
};

template <typename Command>
void Commands(benchmark::State& run, Session& session, Command command) {
  try {
    for (auto _ : run) command(session);
  } catch (const std::runtime_error& error) {
    run.SkipWithError(error.what());
  }
}

}  // namespace

ReportWindowsBench::ReportWindowsBench(const std::filesystem::path& parent)
    : root_(NewFolder(parent, "bench-report-windows")) {
  HistoryFile(root_).Append(YearOfRows(SavedRows));
}

ReportWindowsBench::~ReportWindowsBench() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void ReportWindowsBench::Deposit(benchmark::State& run, bool windowsOpen) {
  Session session(root_, windowsOpen, {"100"});
  Commands(run, session, [](Session& each) { each.Deposit(); });
  if (session.State().PendingHistory.empty()) run.SkipWithError("the deposits left no rows");
}

void ReportWindowsBench::CellEdit(benchmark::State& run, bool windowsOpen) {
  Session session(root_, windowsOpen, {"123", "456"});
  Commands(run, session, [](Session& each) { each.EditBalance(); });
  if (session.State().PendingHistory.empty()) run.SkipWithError("the edits left no rows");
}

void ReportWindowsBench::Undo(benchmark::State& run, bool windowsOpen) {
  Session session(root_, windowsOpen, {"100"});
  session.Deposit();
  Commands(run, session, [](Session& each) { each.UndoOrRedo(); });
}

ReportWindowsBench::SessionEnds ReportWindowsBench::LongSession() {
  Session session(root_, true, {"400"});
  const auto deposits = [&session](int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) session.Deposit();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count() /
           count;
  };
  SessionEnds ends{};
  ends.first = deposits(TimedDeposits);
  deposits(SessionDeposits - 2 * TimedDeposits);
  ends.last = deposits(TimedDeposits);
  return ends;
}
