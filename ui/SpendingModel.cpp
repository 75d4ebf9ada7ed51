// SPDX-License-Identifier: GPL-3.0-or-later
// The cells of the spending table, the category as stored shown through Windows-1252.
#include "ui/SpendingModel.h"

#include <numeric>

#include "forms/Text.h"

namespace ui {

using namespace ledger;

SpendingModel::SpendingModel(QObject* parent) : QAbstractTableModel(parent) {}

int SpendingModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int SpendingModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(SpendingColumns.size());
}

QVariant SpendingModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto column = static_cast<std::size_t>(index.column());
  if (role == Qt::TextAlignmentRole && column > 0)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  const SpendingLine& line = lines_[static_cast<std::size_t>(index.row())];
  const std::string text = SpendingCell(line, column);
  return column == 0 ? forms::ToQString(text) : QString::fromStdString(text);
}

QVariant SpendingModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= columnCount())
    return {};
  return QString::fromLatin1(SpendingColumns[static_cast<std::size_t>(section)]);
}

std::vector<int> SpendingModel::Show(std::vector<SpendingLine> lines) {
  std::vector<int> changed;
  if (lines.size() != lines_.size()) {
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
    changed.resize(lines_.size());
    std::iota(changed.begin(), changed.end(), 0);
    return changed;
  }
  for (std::size_t row = 0; row < lines.size(); ++row) {
    if (lines[row] == lines_[row]) continue;
    lines_[row] = std::move(lines[row]);
    const int at = static_cast<int>(row);
    changed.push_back(at);
    Q_EMIT dataChanged(index(at, 0), index(at, columnCount() - 1));
  }
  return changed;
}

}  // namespace ui
