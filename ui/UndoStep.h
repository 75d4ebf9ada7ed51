// SPDX-License-Identifier: GPL-3.0-or-later
// One undo step of the work window: the session as it was before a command and as the
// command left it, and how many of the session's history rows the command added.
#pragma once

#include <QUndoCommand>
#include <cstdint>
#include <memory>
#include <vector>

#include "ledger/HistoryRow.h"
#include "ui/Commands.h"
#include "ui/SessionSnapshot.h"

namespace ui {

class UndoRecorder;

class UndoStep : public QUndoCommand {
 public:
  // Pushed once the command has run and its rows were added to the session's: the first
  // redo, which the stack calls on the push, leaves everything as it is. Snapshots are
  // shared with the neighbouring steps.
  UndoStep(UndoRecorder& recorder, const QString& name, Flow flow,
           std::shared_ptr<const SessionSnapshot> before,
           std::shared_ptr<const SessionSnapshot> after, std::size_t rows,
           std::uint64_t changes = 1);

  void undo() override;
  void redo() override;
  // The part of a deposit or expense that continues the step of its total joins it; the step
  // keeps the total's name.
  int id() const override;
  bool mergeWith(const QUndoCommand* other) override;

  // What the step adds to the memory of the session: the snapshot it leads to, and its rows
  // while it is undone. Those of a step that is done are in the session's.
  std::size_t Bytes() const;
  std::size_t Rows() const { return rows_; }

 private:
  UndoRecorder& recorder_;
  std::shared_ptr<const SessionSnapshot> before_;
  std::shared_ptr<const SessionSnapshot> after_;
  std::size_t rows_;
  // The changes it stands for: one, or the dropped changes it restored.
  std::uint64_t changes_;
  // The rows taken out of the session by the undo, for the redo to put back.
  std::vector<ledger::HistoryRow> undone_;
  // A deposit or expense whose first distribution is still to come joins this step.
  bool open_;
  bool joins_;
  bool pushed_ = false;
};

}  // namespace ui
