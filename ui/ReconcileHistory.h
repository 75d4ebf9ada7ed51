// SPDX-License-Identifier: GPL-3.0-or-later
// The history rows since the last Reconcile row, for the reconcile window: those made in
// Brindlow under one heading, the imported ones under the account their statement came from,
// newest first under each. A flat table whose headings are rows of their own, so that a view
// lays out 100,000 rows as cheaply as the history window's.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "ledger/Accounts.h"
#include "ledger/HistoryRow.h"
#include "storage/HistoryStore.h"

namespace ui {

class ReconcileHistory : public QAbstractTableModel {
 public:
  enum Column {
    TimeColumn,
    ActionColumn,
    CategoryColumn,
    AmountColumn,
    BalanceColumn,
    DateColumn,
    PayeeColumn,
    MemoColumn,
    ColumnCount
  };

  // saved: the rows of History.csv in file order; pending: the session's after them.
  ReconcileHistory(storage::HistoryStore saved, const std::vector<ledger::HistoryRow>& pending,
                   const ledger::AccountList& accounts, QObject* parent);

  // The time of the last Reconcile row; nothing when there is none.
  const std::optional<std::string>& LastReconcile() const { return lastReconcile_; }
  // How many history rows are listed, headings not counted.
  std::size_t RowsListed() const { return listed_; }
  // The table's rows that are headings, in order.
  std::vector<int> Headings() const;
  bool IsHeading(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Group {
    QString heading;
    int first;  // the table's row of the heading; its rows follow it
    // The rows, newest first: below the saved rows' count one of them, from it on the
    // session's.
    std::vector<std::size_t> rows;
  };
  // The group a table's row belongs to.
  const Group& GroupOf(int row) const;
  QVariant RowData(std::size_t at, int column, int role) const;

  storage::HistoryStore saved_;
  std::vector<ledger::HistoryRow> pending_;
  std::vector<Group> groups_;
  std::optional<std::string> lastReconcile_;
  std::size_t listed_ = 0;
  int tableRows_ = 0;
};

}  // namespace ui
