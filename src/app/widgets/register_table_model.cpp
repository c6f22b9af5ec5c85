/*
 * Serves a flat table to Qt views from a list of source positions, asking the page's callbacks for
 * each cell when a view wants it. setColumns installs columns and callbacks and leaves the list
 * empty, so rows appear only after a later setListed. setListed keeps ids_ parallel to listed_ and
 * compares the new ids with the old ones to choose between repainting a few rows and a full reset.
 */
#include "widgets/register_table_model.h"

#include <QHash>

#include <algorithm>

namespace zelk {

RegisterTableModel::RegisterTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void RegisterTableModel::setColumns(std::vector<Column> columns, Cell cell, IdOf idOf) {
  beginResetModel();
  columns_ = std::move(columns);
  cell_ = std::move(cell);
  idOf_ = std::move(idOf);
  listed_.clear();
  ids_.clear();
  endResetModel();
}

void RegisterTableModel::setListed(std::vector<int> listed, const std::vector<int>& editedSources, bool whole) {
  std::vector<qint64> ids;
  ids.reserve(listed.size());
  // Without an id callback the position itself serves as the id.
  for (int source : listed) ids.push_back(idOf_ ? idOf_(source) : source);
  // Equal ids may still sit at other positions: ids {7, 9} can move from sources {0, 1} to {1, 2},
  // so listed_ is replaced even when nothing is repainted.
  if (!whole && ids == ids_) {
    listed_ = std::move(listed);
    if (editedSources.empty() || listed_.empty()) return;
    // The rows are in the order of their sources, so each edited source is found by halving.
    const int last = columnCount() - 1;
    for (int source : editedSources) {
      // This needs listed_ in ascending order. With {2, 5, 9}, source 5 gives row 1, while 6 lands
      // on the 9 and is skipped.
      const auto at = std::lower_bound(listed_.begin(), listed_.end(), source);
      if (at == listed_.end() || *at != source) continue;
      const int row = static_cast<int>(at - listed_.begin());
      emit dataChanged(index(row, 0), index(row, last));
    }
    return;
  }
  beginResetModel();
  listed_ = std::move(listed);
  ids_ = std::move(ids);
  endResetModel();
}

int RegisterTableModel::rowOfId(qint64 id) const {
  for (size_t i = 0; i < ids_.size(); ++i)
    if (ids_[i] == id) return static_cast<int>(i);
  return -1;
}

int RegisterTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(listed_.size());
}

int RegisterTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RegisterTableModel::data(const QModelIndex& index, int role) const {
  // sourceAt and idAt index their vectors unchecked, so a stale index has to stop here.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const int source = sourceAt(index.row());
  if (role == IdRole) return QVariant::fromValue<qint64>(idAt(index.row()));
  if (role == SourceRole) return source;
  if (role == Qt::TextAlignmentRole) {
    // A valid answer from the callback overrides the column's alignment for that one cell.
    const QVariant own = cell_ ? cell_(source, index.column(), role) : QVariant();
    return own.isValid() ? own : QVariant(columns_[static_cast<size_t>(index.column())].align);
  }
  return cell_ ? cell_(source, index.column(), role) : QVariant();
}

QVariant RegisterTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) return columns_[static_cast<size_t>(section)].header;
  if (role == Qt::TextAlignmentRole) return QVariant(columns_[static_cast<size_t>(section)].align);
  return {};
}

}  // namespace zelk

#include "moc_register_table_model.cpp"
