// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of the work window's commands and the history rows they leave: a snapshot of
// the session before and after each command; a command that changed the budget is one step,
// and its rows are what changed from one snapshot to the other. Each such change, an undo and
// a redo too, is kept for recovery before it returns.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ledger/HistoryRow.h"

class QMenu;
class QString;
class QObject;
class QUndoStack;
namespace forms {
class StringGrid;
}

namespace ui {

struct BudgetState;
struct Command;
class SessionSnapshot;

class UndoRecorder {
 public:
  // Steps beyond this many are forgotten, the oldest first; their rows stay to be saved.
  static constexpr int UndoLimit = 1000;

  // Records the commands that change state, which grid and totals show. After each undo and
  // redo has put a snapshot back, restored runs (the window shows its step again). The undo
  // stack is a child of parent.
  UndoRecorder(BudgetState& state, forms::StringGrid& grid, forms::StringGrid& totals,
               std::function<void()> restored, QObject* parent);
  ~UndoRecorder();

  // Where the result of each command, undo and redo is told in words (ui/ResultText.h).
  void TellResultsTo(std::function<void(const QString&)> tell) { tell_ = std::move(tell); }
  void Tell(const QString& text) const;

  // Runs changed with the number of changes in effect (those brought back at the start, and
  // those of the steps done and not taken back: the changes an exit without a save drops) now
  // and whenever that number changes.
  void WhenChangesChange(std::function<void(std::uint64_t)> changed);

  // The "Undo" and "Redo" items, named after the step they take back or do again.
  void AddItems(QMenu& menu);

  // Runs a command between two snapshots: when it changed the budget, its history rows join
  // the session's and it becomes a step.
  void Record(const std::function<void()>& run);
  // Which command Record runs, its name and history action: the first handler to run within
  // it says so, before it changes anything. A command without one makes a step without a
  // name or rows.
  void Begin(const Command& command);
  // Within Record: the running command's step is called name rather than by its row of the
  // table ("Import of 42 lines").
  void NameStep(std::string name) { stepName_ = std::move(name); }
  // Within Record: the running command's step stands for that many changes rather than one
  // (the dropped changes restored).
  void StepStandsFor(std::uint64_t changes) { stepChanges_ = changes; }

  // For the steps: put a snapshot back; take a step's rows out of the session and back in.
  void Restore(const std::shared_ptr<const SessionSnapshot>& snapshot);
  std::vector<ledger::HistoryRow> TakeRows(std::size_t count);
  void PutRows(std::vector<ledger::HistoryRow> rows);
  // For the steps: a step taken back or done again takes its changes out of those in effect or
  // puts them back; a step that joined the one before it adds none.
  void TakeBackChanges(std::uint64_t changes);
  void PutBackChanges(std::uint64_t changes);
  void StepJoined() { stepJoined_ = true; }

 private:
  std::shared_ptr<const SessionSnapshot> TakeSnapshot();

  BudgetState& state_;
  forms::StringGrid& grid_;
  forms::StringGrid& totals_;
  std::function<void()> restored_;
  std::function<void(const QString&)> tell_;
  QUndoStack* stack_;
  const Command* command_ = nullptr;
  std::optional<std::string> stepName_;
  std::uint64_t stepChanges_ = 1;
  bool stepJoined_ = false;
  std::uint64_t changesInEffect_;
  std::function<void(std::uint64_t)> changesChanged_;
  // The snapshot of the last step's end, shared with the next step that starts from it.
  std::shared_ptr<const SessionSnapshot> lastSnapshot_;
};

}  // namespace ui
