// SPDX-License-Identifier: GPL-3.0-or-later
// The restore runs under the form layer's handler guard, so that nothing of it crosses the
// event loop and the grid clicks it causes count as part of it, not as commands.
#include "ui/UndoStep.h"

#include "forms/Application.h"
#include "ui/ResultText.h"
#include "ui/UndoRecorder.h"

namespace ui {

namespace {

constexpr int DepositOrExpense = 1;

}  // namespace

UndoStep::UndoStep(UndoRecorder& recorder, const QString& name, Flow flow,
                   std::shared_ptr<const SessionSnapshot> before,
                   std::shared_ptr<const SessionSnapshot> after, std::size_t rows,
                   std::uint64_t changes)
    : QUndoCommand(name),
      recorder_(recorder),
      before_(std::move(before)),
      after_(std::move(after)),
      rows_(rows),
      changes_(changes),
      open_(flow == Flow::Starts || flow == Flow::Continues),
      joins_(flow == Flow::Continues || flow == Flow::Ends) {}

void UndoStep::undo() {
  forms::RunHandler([this] {
    undone_ = recorder_.TakeRows(rows_);
    recorder_.TakeBackChanges(changes_);
    recorder_.Restore(before_);
    recorder_.Tell(UndoneText(text()));
  });
}

void UndoStep::redo() {
  if (!pushed_) {
    pushed_ = true;
    return;
  }
  forms::RunHandler([this] {
    recorder_.PutRows(std::move(undone_));
    undone_.clear();
    recorder_.PutBackChanges(changes_);
    recorder_.Restore(after_);
    recorder_.Tell(RedoneText(text()));
  });
}

int UndoStep::id() const { return joins_ || open_ ? DepositOrExpense : -1; }

bool UndoStep::mergeWith(const QUndoCommand* other) {
  const auto* next = static_cast<const UndoStep*>(other);
  if (!open_ || !next->joins_) return false;
  after_ = next->after_;
  rows_ += next->rows_;
  open_ = next->open_;
  recorder_.StepJoined();
  return true;
}

std::size_t UndoStep::Bytes() const {
  std::size_t bytes = sizeof(*this) + after_->Bytes();
  for (const ledger::HistoryRow& row : undone_) bytes += sizeof(row);
  return bytes;
}

}  // namespace ui
