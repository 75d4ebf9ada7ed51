// SPDX-License-Identifier: GPL-3.0-or-later
// A step's rows are the last of the session's while it is done, since steps are taken back
// and done again in order; a save takes the session's rows, so that a step from before it
// finds none of its own left to take back.
#include "ui/UndoRecorder.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QUndoStack>

#include "forms/StringGrid.h"
#include "ledger/BalanceChanges.h"
#include "ledger/EntryNotes.h"
#include "storage/Clock.h"
#include "ui/BudgetState.h"
#include "ui/Commands.h"
#include "ui/ResultText.h"
#include "ui/SessionSnapshot.h"
#include "ui/UndoStep.h"

namespace ui {

using namespace ledger;

namespace {

// The total entered for the deposit or expense that a part of it belongs to.
std::optional<Amount> TotalOf(std::optional<HistoryAction> action, const SessionSnapshot& before) {
  if (action == HistoryAction::Deposit) return before.DepositAmount();
  if (action == HistoryAction::Expense) return before.ExpenseAmount();
  return std::nullopt;
}

}  // namespace

UndoRecorder::UndoRecorder(BudgetState& state, forms::StringGrid& grid, forms::StringGrid& totals,
                           std::function<void()> restored, QObject* parent)
    : state_(state),
      grid_(grid),
      totals_(totals),
      restored_(std::move(restored)),
      stack_(new QUndoStack(parent)),
      changesInEffect_(state.Recovery.ChangesBroughtBack()) {
  stack_->setUndoLimit(UndoLimit);
}

UndoRecorder::~UndoRecorder() = default;

void UndoRecorder::AddItems(QMenu& menu) {
  QAction* undo = stack_->createUndoAction(&menu, QStringLiteral("&Undo"));
  undo->setObjectName(QStringLiteral("mnuUndo"));
  undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  QAction* redo = stack_->createRedoAction(&menu, QStringLiteral("&Redo"));
  redo->setObjectName(QStringLiteral("mnuRedo"));
  redo->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  // The menu bar's shortcuts work wherever the focus is in the window.
  menu.addAction(undo);
  menu.addAction(redo);
}

void UndoRecorder::Record(const std::function<void()>& run) {
  command_ = nullptr;
  stepName_.reset();
  stepChanges_ = 1;
  std::shared_ptr<const SessionSnapshot> before = TakeSnapshot();
  // Rows a handler adds itself (restored dropped changes) belong to its step too.
  const std::size_t rowsBefore = state_.PendingHistory.size();
  run();
  const Command* command = std::exchange(command_, nullptr);
  const std::optional<std::string> named = std::exchange(stepName_, std::nullopt);
  std::shared_ptr<const SessionSnapshot> after = TakeSnapshot();
  // A row of its own is a change too: a reconcile that finds the bank agreeing writes one.
  const std::size_t rowsAdded =
      state_.PendingHistory.size() - std::min(rowsBefore, state_.PendingHistory.size());
  if (!before->BudgetDiffers(*after) && rowsAdded == 0) return;
  std::vector<HistoryRow> rows;
  if (command && command->action)
    rows = CommandChanges(before->Table(), after->Table(), *command->action,
                          TotalOf(command->action, *before),
                          storage::LocalIsoTime(state_.Folder.clock->Now()));
  state_.PendingHistory.insert(state_.PendingHistory.end(), rows.begin(), rows.end());
  const QString name = named     ? QString::fromStdString(*named)
                       : command ? QString::fromUtf8(command->step)
                                 : QString();
  // A step that names itself says what it did in its name: "Import of 42 lines."
  const QString result = named     ? name + QLatin1Char('.')
                         : command ? ResultText(*command, *before, *after)
                                   : QString();
  stepJoined_ = false;
  stack_->push(new UndoStep(*this, name, command ? command->flow : Flow::None, std::move(before),
                            after, rowsAdded + rows.size(), stepChanges_));
  if (!stepJoined_) PutBackChanges(stepChanges_);
  state_.Recovery.Keep(state_, changesInEffect_);
  Tell(result);
  lastSnapshot_ = std::move(after);
}

void UndoRecorder::WhenChangesChange(std::function<void(std::uint64_t)> changed) {
  changesChanged_ = std::move(changed);
  changesChanged_(changesInEffect_);
}

void UndoRecorder::TakeBackChanges(std::uint64_t changes) {
  changesInEffect_ -= std::min(changes, changesInEffect_);
  if (changesChanged_) changesChanged_(changesInEffect_);
}

void UndoRecorder::PutBackChanges(std::uint64_t changes) {
  changesInEffect_ += changes;
  if (changesChanged_) changesChanged_(changesInEffect_);
}

void UndoRecorder::Tell(const QString& text) const {
  if (tell_ && !text.isEmpty()) tell_(text);
}

void UndoRecorder::Begin(const Command& command) {
  if (!command_) command_ = &command;
}

std::shared_ptr<const SessionSnapshot> UndoRecorder::TakeSnapshot() {
  SessionSnapshot now(state_, grid_, totals_);
  if (lastSnapshot_ && *lastSnapshot_ == now) return lastSnapshot_;
  return std::make_shared<const SessionSnapshot>(std::move(now));
}

void UndoRecorder::Restore(const std::shared_ptr<const SessionSnapshot>& snapshot) {
  SessionState& session = state_;
  const std::vector<EntryNote> notes = session.Notes;
  snapshot->RestoreTo(session, grid_, totals_);
  ApplyNotes(notes, session.Notes, state_.PendingHistory);
  // Moving the row is a click, which sets the period target: the target comes back after.
  grid_.SetRow(snapshot->Row());
  session.PeriodTarget = snapshot->PeriodTarget();
  lastSnapshot_ = snapshot;
  state_.Recovery.Keep(state_, changesInEffect_);
  restored_();
}

std::vector<HistoryRow> UndoRecorder::TakeRows(std::size_t count) {
  std::vector<HistoryRow>& pending = state_.PendingHistory;
  const auto first = pending.end() - static_cast<std::ptrdiff_t>(std::min(count, pending.size()));
  std::vector<HistoryRow> rows(std::make_move_iterator(first),
                               std::make_move_iterator(pending.end()));
  pending.erase(first, pending.end());
  return rows;
}

void UndoRecorder::PutRows(std::vector<HistoryRow> rows) {
  state_.PendingHistory.insert(state_.PendingHistory.end(), std::make_move_iterator(rows.begin()),
                               std::make_move_iterator(rows.end()));
}

}  // namespace ui
