// SPDX-License-Identifier: GPL-3.0-or-later
// A row's texts are made only when the view asks for them.
#include "ui/ReconcileHistory.h"

#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <algorithm>

#include "forms/Text.h"
#include "ledger/Reconcile.h"

namespace ui {

using namespace ledger;

namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ReconcileHistory::ReconcileHistory(storage::HistoryStore saved,
                                   const std::vector<HistoryRow>& pending,
                                   const AccountList& accounts, QObject* parent)
    : QAbstractTableModel(parent), saved_(std::move(saved)) {
  const std::size_t savedCount = saved_.Size();
  // The rows after the last Reconcile row, which may be the session's or a saved one.
  std::size_t first = 0;
  for (std::size_t i = pending.size(); i-- > 0;)
    if (pending[i].Action == HistoryAction::Reconcile) {
      first = savedCount + i + 1;
      lastReconcile_ = pending[i].Time;
      break;
    }
  if (!lastReconcile_)
    for (std::size_t i = savedCount; i-- > 0;)
      if (saved_.Action(i) == HistoryAction::Reconcile) {
        first = i + 1;
        lastReconcile_ = saved_.Time(i);
        break;
      }
  const std::size_t pendingFrom = std::max(first, savedCount);
  pending_.assign(pending.begin() + static_cast<std::ptrdiff_t>(pendingFrom - savedCount),
                  pending.end());

  // Group 0 holds the rows made here; 1 + k those of account k; the last those imported from
  // an account no longer in the list.
  std::vector<std::vector<std::size_t>> rows(accounts.size() + 2);
  const auto take = [&](std::size_t at, const std::string& import) {
    if (import.empty()) return rows[0].push_back(at);
    const std::optional<std::size_t> account = AccountOfImport(import, accounts);
    rows[account ? 1 + *account : accounts.size() + 1].push_back(at);
  };
  for (std::size_t i = savedCount + pending_.size(); i-- > first;) {
    if (i >= pendingFrom)
      take(savedCount + (i - pendingFrom), pending_[i - pendingFrom].Import);
    else
      take(i, saved_.Import(i));
  }
  const auto add = [this](const QString& heading, std::vector<std::size_t> list) {
    if (list.empty()) return;
    listed_ += list.size();
    const int rowsOfGroup = static_cast<int>(list.size());
    groups_.push_back(
        {heading + QStringLiteral(": %1 %2")
                       .arg(list.size())
                       .arg(list.size() == 1 ? QStringLiteral("row") : QStringLiteral("rows")),
         tableRows_, std::move(list)});
    tableRows_ += 1 + rowsOfGroup;
  };
  add(QStringLiteral("Entered in Brindlow"), std::move(rows[0]));
  for (std::size_t k = 0; k < accounts.size(); ++k)
    add(QStringLiteral("Imported from %1").arg(Utf8(accounts[k].Name)), std::move(rows[1 + k]));
  add(QStringLiteral("Imported from other accounts"), std::move(rows.back()));
}

std::vector<int> ReconcileHistory::Headings() const {
  std::vector<int> rows;
  for (const Group& group : groups_) rows.push_back(group.first);
  return rows;
}

const ReconcileHistory::Group& ReconcileHistory::GroupOf(int row) const {
  // The last group that starts at or before the row; there are few of them.
  const auto after = std::upper_bound(groups_.begin(), groups_.end(), row,
                                      [](int r, const Group& group) { return r < group.first; });
  return *(after - 1);
}

bool ReconcileHistory::IsHeading(int row) const {
  return row >= 0 && row < tableRows_ && GroupOf(row).first == row;
}

int ReconcileHistory::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : tableRows_;
}

int ReconcileHistory::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReconcileHistory::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= tableRows_) return {};
  const Group& group = GroupOf(index.row());
  if (group.first == index.row()) {
    if (role == Qt::FontRole) {
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    if (index.column() != 0 || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
      return {};
    return group.heading;
  }
  return RowData(group.rows[static_cast<std::size_t>(index.row() - group.first - 1)],
                 index.column(), role);
}

QVariant ReconcileHistory::RowData(std::size_t at, int column, int role) const {
  const bool saved = at < saved_.Size();
  const HistoryRow* pending = saved ? nullptr : &pending_[at - saved_.Size()];
  if (role == Qt::TextAlignmentRole) {
    if (column == AmountColumn || column == BalanceColumn)
      return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  switch (column) {
    case TimeColumn: {
      const QString time = Utf8(saved ? saved_.Time(at) : pending->Time);
      if (role == Qt::DisplayRole) return time;
      // A screen reader would spell out "2027-01-04T11:25:07" digit by digit.
      const QDateTime when = QDateTime::fromString(time, Qt::ISODate);
      return when.isValid() ? QLocale::c().toString(when, QStringLiteral("d MMMM yyyy, hh:mm"))
                            : time;
    }
    case ActionColumn:
      return QString::fromLatin1(
          RowOf(saved ? saved_.Action(at) : pending->Action).columnText.data());
    case CategoryColumn:
      return forms::ToQString(saved ? saved_.Category(at) : pending->Category);
    case AmountColumn:
      // A rename changes no balance.
      if ((saved ? saved_.Action(at) : pending->Action) == HistoryAction::Rename) return {};
      return QString::number(saved ? saved_.Change(at) : pending->Change);
    case BalanceColumn:
      return QString::number(saved ? saved_.Balance(at) : pending->Balance);
    case DateColumn:
      return Utf8(saved ? saved_.Date(at) : pending->Date);
    case PayeeColumn:
      return Utf8(saved ? saved_.Payee(at) : pending->Payee);
    case MemoColumn:
      return Utf8(saved ? saved_.Memo(at) : pending->Memo);
    default:
      return {};
  }
}

QVariant ReconcileHistory::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const names[ColumnCount] = {"Time",    "Action", "Category", "Amount",
                                                 "Balance", "Date",   "Payee",    "Memo"};
  return section >= 0 && section < ColumnCount ? QString::fromLatin1(names[section]) : QVariant();
}

}  // namespace ui
