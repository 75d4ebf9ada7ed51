// SPDX-License-Identifier: GPL-3.0-or-later
// The history as a table for the history window: the session's unsaved rows, then the rows of
// History.csv, newest first; and the filter by category, by text and since the last reconcile
// in front of it.
#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <optional>
#include <string>
#include <vector>

#include "ledger/HistoryRow.h"
#include "ledger/NewestNames.h"
#include "storage/HistoryStore.h"

namespace ui {

class HistoryModel : public QAbstractTableModel {
 public:
  enum Column {
    TimeColumn,
    ActionColumn,
    CategoryColumn,
    AmountColumn,
    BalanceColumn,
    TotalColumn,
    // Of a Rename: the name it gave.
    NewNameColumn,
    // Of a line of the bank's, or of an entry given a date and note.
    DateColumn,
    PayeeColumn,
    MemoColumn,
    ImportColumn,
    ColumnCount
  };
  // What the columns sort by: the order in which the rows were recorded for the time (the
  // clock may go back, the record does not), numbers as numbers.
  static constexpr int SortRole = Qt::UserRole;
  // Whether a row is in History.csv already.
  static constexpr int SavedRole = Qt::UserRole + 1;

  // saved: the rows of History.csv in file order. pending: the session's rows, which must
  // outlive the model; Refresh takes in what was added or dropped since.
  HistoryModel(storage::HistoryStore saved, const std::vector<ledger::HistoryRow>& pending,
               QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void Refresh();

  // The envelope a row is about, the same for all its rows across renames
  // (ledger::EnvelopeTrail), and the one that last bore a name.
  int EnvelopeAt(int row) const;
  std::optional<int> EnvelopeNamed(const std::string& name) const;
  // The name each envelope bore last, each name once, in byte order: the categories to choose
  // from. And the newest name of the envelope that last bore name.
  std::vector<std::string> CategoryNames() const;
  std::optional<std::string> NewestNameOf(const std::string& name) const;
  // Where the newest Reconcile row is in recorded order (the file's rows in file order, then
  // the session's); nothing when there is none.
  std::optional<std::size_t> LastReconcile() const;
  // A row's place in recorded order.
  std::size_t RecordedAt(int row) const { return static_cast<std::size_t>(rowCount() - 1 - row); }
  // The time of a row as History.csv writes it.
  QString TimeAt(int row) const;
  QString TimeAtRecorded(std::size_t recorded) const {
    return TimeAt(rowCount() - 1 - static_cast<int>(recorded));
  }
  bool IsSaved(int row) const { return row >= pendingShown_; }
  int UnsavedCount() const { return pendingShown_; }

 private:
  // What a row shows but its time, wherever it is kept.
  struct Fields {
    ledger::HistoryAction action;
    const std::string& category;
    std::int32_t change;
    ledger::Amount balance;
    std::optional<std::int32_t> total;
    const std::string& newName;
    const std::string& date;
    const std::string& payee;
    const std::string& memo;
    const std::string& import;
  };
  Fields FieldsAt(int row) const;
  // A time as a person says it: "4 January 2027, 11:25"; a text that is no time as it is.
  static QString SpokenTime(const QString& time);
  // Where a row of the table is: in the session's rows, or else in the store.
  const ledger::HistoryRow* PendingAt(int row) const;
  std::size_t SavedAt(int row) const;
  // Numbers the envelopes when a filter first asks for them, not when the window opens, and
  // then only those of rows not yet numbered.
  void FollowEnvelopes() const;
  // Forgets what followed from the session's rows from rows on, which undo took back.
  void ForgetSessionRowsFrom(std::size_t rows);
  // The saved rows' newest names are followed by the names' numbers, which costs a fraction of
  // following their texts; the session's rows after them, each once.
  const ledger::NewestNames<std::string>& Newest() const;

  storage::HistoryStore saved_;
  const std::vector<ledger::HistoryRow>& pending_;
  int pendingShown_ = 0;
  // The envelopes of the rows in recorded order and the trail after the rows numbered; the
  // newest names after the rows followed, and how many of the session's those are: caches of
  // what the rows give, filled on demand. With each, its state before each of the session's
  // rows that moved a name or brought one no envelope bore, by the row's place, to go back to
  // when undo takes that row.
  mutable std::vector<int> savedEnvelopes_, pendingEnvelopes_;
  mutable ledger::EnvelopeTrail trail_;
  mutable std::vector<std::pair<std::size_t, ledger::EnvelopeTrail>> beforeTrail_;
  mutable bool savedFollowed_ = false;
  mutable ledger::NewestNames<std::string> newest_;
  mutable std::size_t newestFollowed_ = 0;
  mutable std::vector<std::pair<std::size_t, ledger::NewestNames<std::string>>> beforeNewest_;
  mutable bool savedNewestFollowed_ = false;
  // The newest Reconcile row of the file's, once looked for: the file's rows never change.
  mutable std::optional<std::optional<std::size_t>> savedReconcile_;
};

class HistoryFilter : public QSortFilterProxyModel {
 public:
  explicit HistoryFilter(QObject* parent);

  // Only the rows of the category of that name (as stored), under each name it has had;
  // every row for nothing.
  void SetCategory(std::optional<std::string> name);
  // After the rows changed: filters every row again when the name chosen has come to stand
  // for another envelope (a rename joins earlier rows to it), otherwise only the new rows are.
  void FollowRenames();
  // Only the rows that show text in one of their columns, ignoring case; every row for "".
  void SetText(const QString& text);
  // Only the rows after the newest Reconcile row; every row while there is none.
  void SetSinceLastReconcile(bool since);
  // After the rows changed: filters every row again when a Reconcile row came or went.
  void FollowReconciles();
  // The newest Reconcile row's place in recorded order while only the rows after it are shown.
  std::optional<std::size_t> ReconcileShownAfter() const { return reconcile_; }
  bool SinceLastReconcile() const { return sinceReconcile_; }

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  std::optional<int> EnvelopeChosen() const;

  std::optional<std::string> category_;
  // The envelope that the name chosen stands for; nothing when none is chosen or no row has it.
  std::optional<int> envelope_;
  QString text_;
  bool sinceReconcile_ = false;
  // The newest Reconcile row's place in recorded order while sinceReconcile_ is set.
  std::optional<std::size_t> reconcile_;
};

}  // namespace ui
