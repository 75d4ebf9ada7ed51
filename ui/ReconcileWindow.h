// SPDX-License-Identifier: GPL-3.0-or-later
// The reconcile window of the Bank menu: a balance and its date typed for each account as the
// bank shows it, the accounts' total against the envelopes' and the difference as they are
// typed, and the history rows since the last reconcile. "Done" ends a reconcile that agrees;
// "Record the difference..." books what does not agree into an envelope first.
#pragma once

#include <QDialog>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ledger/Accounts.h"
#include "ledger/CategoryTable.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace ui {

struct BudgetState;
class ReconcileHistory;

// What the person settled on: the accounts with the balances typed, their total, the
// difference from the envelopes and, when it is not 0, where it goes (a category's position,
// or ledger::AllEnvelopes).
struct Reconciled {
  ledger::AccountList Accounts;
  std::int32_t Total = 0;
  std::int64_t Difference = 0;
  int Envelope = 0;
};

// Makes the change; returns why it was refused, the window staying open.
using ReconcileApply = std::function<std::optional<std::string>(const Reconciled&)>;

class ReconcileWindow : public QDialog {
 public:
  // Over state's accounts, budget and history; today bounds the dates, row is the category
  // picked in the work window, offered first for the difference.
  ReconcileWindow(QWidget* parent, const BudgetState& state, std::chrono::year_month_day today,
                  int row, ReconcileApply apply);

  std::vector<QLineEdit*> Balances;
  std::vector<QLineEdit*> Dates;
  QLabel* Difference;
  QPushButton* DoneButton;
  QPushButton* RecordButton;
  QTableView* Changes;
  QLabel* ChangesStatus;
  ReconcileHistory* History;

 private:
  // Checks what is typed and shows the difference, or why it cannot be worked out.
  void Recompute();
  void Done();
  void Record();

  const ledger::CategoryTable& table_;
  const ledger::AccountList& accounts_;
  std::chrono::year_month_day today_;
  int row_;
  ReconcileApply apply_;
  std::optional<Reconciled> reconciled_;
  // A screen reader hears the difference once the typing pauses, not at each key.
  QTimer announce_;
};

// The window in which the difference is given an envelope: the categories, and for a deposit
// "All Categories" first; the one picked in the work window is chosen at first.
class DifferenceDialog : public QDialog {
 public:
  DifferenceDialog(QWidget* parent, const ledger::CategoryTable& table, std::int64_t difference,
                   int row, std::function<std::optional<std::string>(int)> book);

  QListWidget* Envelopes;
  QLabel* Refusal;

 private:
  void Book();

  std::vector<int> positions_;
  std::function<std::optional<std::string>(int)> book_;
};

}  // namespace ui
