// SPDX-License-Identifier: GPL-3.0-or-later
// Rows are kept as read; the texts of a cell are made only when a view asks for them, so
// that 100,000 rows cost no more than their own storage.
#include "ui/HistoryModel.h"

#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <algorithm>
#include <limits>

#include "forms/Text.h"

namespace ui {

using namespace ledger;

namespace {

QString NumberText(std::int32_t value) { return QString::number(value); }

bool MovesNames(const HistoryRow& row) {
  return row.Action == HistoryAction::Rename || row.Action == HistoryAction::Delete;
}

}  // namespace

HistoryModel::HistoryModel(storage::HistoryStore saved, const std::vector<HistoryRow>& pending,
                           QObject* parent)
    : QAbstractTableModel(parent),
      saved_(std::move(saved)),
      pending_(pending),
      pendingShown_(static_cast<int>(pending.size())) {}

void HistoryModel::FollowEnvelopes() const {
  if (!savedFollowed_) {
    savedEnvelopes_.reserve(saved_.Size());
    for (std::size_t i = 0; i < saved_.Size(); ++i)
      savedEnvelopes_.push_back(
          trail_.Follow(saved_.Action(i), saved_.Category(i), saved_.NewName(i)));
    savedFollowed_ = true;
  }
  // Only the session's rows not yet followed: the envelopes of earlier rows never change.
  for (std::size_t i = pendingEnvelopes_.size(); i < static_cast<std::size_t>(pendingShown_); ++i) {
    const HistoryRow& row = pending_[i];
    if (MovesNames(row) || !trail_.Bearing(row.Category)) beforeTrail_.emplace_back(i, trail_);
    pendingEnvelopes_.push_back(trail_.Follow(row));
  }
}

void HistoryModel::ForgetSessionRowsFrom(std::size_t rows) {
  // The trails as they were before the first row taken back that moved a name or began an
  // envelope.
  if (pendingEnvelopes_.size() > rows) pendingEnvelopes_.resize(rows);
  while (!beforeTrail_.empty() && beforeTrail_.back().first >= rows) {
    trail_ = std::move(beforeTrail_.back().second);
    beforeTrail_.pop_back();
  }
  if (newestFollowed_ > rows) newestFollowed_ = rows;
  while (!beforeNewest_.empty() && beforeNewest_.back().first >= rows) {
    newest_ = std::move(beforeNewest_.back().second);
    beforeNewest_.pop_back();
  }
}

int HistoryModel::EnvelopeAt(int row) const {
  FollowEnvelopes();
  if (row < pendingShown_)
    return pendingEnvelopes_[static_cast<std::size_t>(pendingShown_ - 1 - row)];
  return savedEnvelopes_[SavedAt(row)];
}

std::optional<int> HistoryModel::EnvelopeNamed(const std::string& name) const {
  FollowEnvelopes();
  return trail_.LastNamed(name);
}

const NewestNames<std::string>& HistoryModel::Newest() const {
  if (!savedNewestFollowed_) {
    NewestNames<std::uint32_t> numbers;
    for (std::size_t i = 0; i < saved_.Size(); ++i) {
      const HistoryAction action = saved_.Action(i);
      numbers.Follow(action, saved_.CategoryNumber(i),
                     action == HistoryAction::Rename ? saved_.NewNameNumber(i) : 0);
    }
    newest_ =
        numbers.Map<std::string>([this](std::uint32_t number) { return saved_.Names()[number]; });
    savedNewestFollowed_ = true;
  }
  for (; newestFollowed_ < static_cast<std::size_t>(pendingShown_); ++newestFollowed_) {
    const HistoryRow& row = pending_[newestFollowed_];
    if (MovesNames(row) || !newest_.Bears(row.Category))
      beforeNewest_.emplace_back(newestFollowed_, newest_);
    newest_.Follow(row.Action, row.Category, row.NewName);
  }
  return newest_;
}

std::vector<std::string> HistoryModel::CategoryNames() const {
  std::vector<std::string> names = Newest().All();
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::optional<std::string> HistoryModel::NewestNameOf(const std::string& name) const {
  return Newest().NewestOf(name);
}

std::optional<std::size_t> HistoryModel::LastReconcile() const {
  for (std::size_t i = static_cast<std::size_t>(pendingShown_); i > 0; --i)
    if (pending_[i - 1].Action == HistoryAction::Reconcile) return saved_.Size() + i - 1;
  if (!savedReconcile_) {
    savedReconcile_.emplace();
    for (std::size_t i = saved_.Size(); i > 0; --i)
      if (saved_.Action(i - 1) == HistoryAction::Reconcile) {
        *savedReconcile_ = i - 1;
        break;
      }
  }
  return *savedReconcile_;
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : pendingShown_ + static_cast<int>(saved_.Size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

const HistoryRow* HistoryModel::PendingAt(int row) const {
  if (row >= pendingShown_) return nullptr;
  return &pending_[static_cast<std::size_t>(pendingShown_ - 1 - row)];
}

std::size_t HistoryModel::SavedAt(int row) const {
  return saved_.Size() - 1 - static_cast<std::size_t>(row - pendingShown_);
}

HistoryModel::Fields HistoryModel::FieldsAt(int row) const {
  if (const HistoryRow* pending = PendingAt(row))
    return {pending->Action, pending->Category, pending->Change, pending->Balance,
            pending->Total,  pending->NewName,  pending->Date,   pending->Payee,
            pending->Memo,   pending->Import};
  const std::size_t at = SavedAt(row);
  return {saved_.Action(at), saved_.Category(at), saved_.Change(at), saved_.Balance(at),
          saved_.Total(at),  saved_.NewName(at),  saved_.Date(at),   saved_.Payee(at),
          saved_.Memo(at),   saved_.Import(at)};
}

QString HistoryModel::SpokenTime(const QString& time) {
  const QDateTime at = QDateTime::fromString(time, Qt::ISODate);
  return at.isValid() ? QLocale::c().toString(at, QStringLiteral("d MMMM yyyy, hh:mm")) : time;
}

QString HistoryModel::TimeAt(int row) const {
  const HistoryRow* pending = PendingAt(row);
  return QString::fromStdString(pending ? pending->Time : saved_.Time(SavedAt(row)));
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Fields row = FieldsAt(index.row());
  const bool saved = IsSaved(index.row());
  // A rename changes no balance; its new name has a column of its own. A reconcile is of no
  // envelope: it has only its total.
  const bool renamed = row.action == HistoryAction::Rename;
  const bool reconciled = row.action == HistoryAction::Reconcile;
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case TimeColumn:
          return TimeAt(index.row());
        case ActionColumn:
          return QString::fromLatin1(RowOf(row.action).columnText);
        case CategoryColumn:
          return forms::ToQString(row.category);
        case AmountColumn:
          return renamed || reconciled ? QString() : NumberText(row.change);
        case BalanceColumn:
          return reconciled ? QString() : NumberText(row.balance);
        case TotalColumn:
          return row.total ? NumberText(*row.total) : QString();
        case NewNameColumn:
          return renamed ? forms::ToQString(row.newName) : QString();
        case DateColumn:
          return QString::fromStdString(row.date);
        case PayeeColumn:
          return QString::fromStdString(row.payee);
        case MemoColumn:
          return QString::fromStdString(row.memo);
        case ImportColumn:
          return QString::fromStdString(row.import);
      }
      return {};
    case SortRole:
      switch (index.column()) {
        case TimeColumn: {
          // Recorded order: the file's rows in file order, then the session's.
          const int position = rowCount() - 1 - index.row();
          return position;
        }
        case AmountColumn:
          return row.change;
        case BalanceColumn:
          return row.balance;
        case TotalColumn:
          return row.total ? QVariant(static_cast<int>(*row.total))
                           : QVariant(std::numeric_limits<int>::min());
        default:
          return data(index, Qt::DisplayRole);
      }
    case Qt::AccessibleTextRole:
      // A screen reader would spell out "2027-01-04T11:25:07" digit by digit.
      if (index.column() == TimeColumn) return SpokenTime(TimeAt(index.row()));
      return {};
    case SavedRole:
      return saved;
    case Qt::TextAlignmentRole:
      if (index.column() >= AmountColumn && index.column() <= TotalColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    case Qt::FontRole:
      if (saved) return {};
      {
        QFont italic;
        italic.setItalic(true);
        return italic;
      }
    case Qt::ToolTipRole:
      if (saved) return {};
      return QStringLiteral("Not saved yet: \" Exit with Save\" writes it to History.csv");
    default:
      return {};
  }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const names[ColumnCount] = {"Time",    "Action", "Category", "Amount",
                                                 "Balance", "Total",  "New name", "Date",
                                                 "Payee",   "Memo",   "Import"};
  return section >= 0 && section < ColumnCount ? QString::fromLatin1(names[section]) : QVariant();
}

void HistoryModel::Refresh() {
  // The session only adds rows at its end, and undo only drops its last ones: both happen at
  // the top of the newest-first order, and no row shown changes.
  const int now = static_cast<int>(pending_.size());
  if (now > pendingShown_) {
    beginInsertRows({}, 0, now - pendingShown_ - 1);
    pendingShown_ = now;
    endInsertRows();
  } else if (now < pendingShown_) {
    beginRemoveRows({}, 0, pendingShown_ - now - 1);
    pendingShown_ = now;
    ForgetSessionRowsFrom(static_cast<std::size_t>(now));
    endRemoveRows();
  }
}

HistoryFilter::HistoryFilter(QObject* parent) : QSortFilterProxyModel(parent) {
  setSortRole(HistoryModel::SortRole);
}

void HistoryFilter::SetCategory(std::optional<std::string> name) {
  // Chosen again after the names changed: the rows stay those of the same envelope, which
  // FollowRenames follows.
  if (name == category_) return;
  category_ = std::move(name);
  envelope_ = EnvelopeChosen();
  invalidateFilter();
}

std::optional<int> HistoryFilter::EnvelopeChosen() const {
  if (!category_) return std::nullopt;
  return static_cast<const HistoryModel*>(sourceModel())->EnvelopeNamed(*category_);
}

void HistoryFilter::FollowRenames() {
  // A row's envelope never changes; the rows of the name chosen do only when the name has come
  // to stand for another envelope.
  if (!category_) return;
  const std::optional<int> now = EnvelopeChosen();
  if (now == envelope_) return;
  envelope_ = now;
  invalidateFilter();
}

void HistoryFilter::SetText(const QString& text) {
  text_ = text;
  invalidateFilter();
}

void HistoryFilter::SetSinceLastReconcile(bool since) {
  if (since == sinceReconcile_) return;
  sinceReconcile_ = since;
  reconcile_ =
      since ? static_cast<const HistoryModel*>(sourceModel())->LastReconcile() : std::nullopt;
  invalidateFilter();
}

void HistoryFilter::FollowReconciles() {
  if (!sinceReconcile_) return;
  const std::optional<std::size_t> now =
      static_cast<const HistoryModel*>(sourceModel())->LastReconcile();
  if (now == reconcile_) return;
  reconcile_ = now;
  invalidateFilter();
}

bool HistoryFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  const auto* model = static_cast<const HistoryModel*>(sourceModel());
  if (reconcile_ && model->RecordedAt(sourceRow) <= *reconcile_) return false;
  if (category_ && std::optional(model->EnvelopeAt(sourceRow)) != envelope_) return false;
  if (text_.isEmpty()) return true;
  for (int column = 0; column < HistoryModel::ColumnCount; ++column) {
    const QString shown = model->index(sourceRow, column, sourceParent).data().toString();
    if (shown.contains(text_, Qt::CaseInsensitive)) return true;
  }
  return false;
}

}  // namespace ui
