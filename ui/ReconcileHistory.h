// SPDX-License-Identifier: GPL-3.0-or-later
// The history rows since the last Reconcile row, for the reconcile window: those made in
// Brindlow under one heading, the imported ones under the account their statement came from,
// newest first in each.
#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "ledger/Accounts.h"
#include "ledger/HistoryRow.h"
#include "storage/HistoryStore.h"

namespace ui {

class ReconcileHistory : public QAbstractItemModel {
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
  // How many rows are listed.
  std::size_t RowsListed() const { return listed_; }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Group {
    QString heading;
    // The rows, newest first: below the saved rows' count one of them, from it on the
    // session's.
    std::vector<std::size_t> rows;
  };
  QVariant RowData(const Group& group, int row, int column, int role) const;

  storage::HistoryStore saved_;
  std::vector<ledger::HistoryRow> pending_;
  std::vector<Group> groups_;
  std::optional<std::string> lastReconcile_;
  std::size_t listed_ = 0;
};

}  // namespace ui
