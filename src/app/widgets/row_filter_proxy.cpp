/*
 * Presents the accepted rows of a flat source model through two arrays that are each other's
 * inverse: shown_ leads from a row here to its source row, position_ leads back. rebuild fills
 * both in one pass and always runs inside a model reset, whether the source changed its structure
 * or refilter was called. Changed data causes a reset only when some row's filter result differs
 * from what position_ records. Columns are passed on unmapped.
 */
#include "widgets/row_filter_proxy.h"

namespace zelk {

RowFilterProxy::RowFilterProxy(QObject* parent) : QAbstractProxyModel(parent) {}

void RowFilterProxy::setSourceModel(QAbstractItemModel* source) {
  beginResetModel();
  // The former source must stop signalling here, or its later changes would reset this proxy for a
  // model it no longer shows.
  if (QAbstractItemModel* old = sourceModel()) disconnect(old, nullptr, this, nullptr);
  QAbstractProxyModel::setSourceModel(source);
  if (source) {
    // Opens the reset before the source drops its rows; the modelReset handler closes it, so the
    // two connections work only as a pair.
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
      // The source has its new rows by now, and the arrays must match them before endResetModel
      // lets the views read again.
      rebuild();
      endResetModel();
    });
    connect(source, &QAbstractItemModel::dataChanged, this, &RowFilterProxy::sourceDataChanged);
    // The models under this proxy reset rather than insert; anything else starts afresh too.
    auto again = [this] { refilter(); };
    connect(source, &QAbstractItemModel::rowsInserted, this, again);
    connect(source, &QAbstractItemModel::rowsRemoved, this, again);
    connect(source, &QAbstractItemModel::rowsMoved, this, again);
    connect(source, &QAbstractItemModel::columnsInserted, this, again);
    connect(source, &QAbstractItemModel::columnsRemoved, this, again);
    connect(source, &QAbstractItemModel::layoutChanged, this, again);
    connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
  }
  rebuild();
  endResetModel();
}

void RowFilterProxy::refilter() {
  beginResetModel();
  rebuild();
  endResetModel();
}

void RowFilterProxy::rebuild() {
  shown_.clear();
  position_.clear();
  const QAbstractItemModel* source = sourceModel();
  if (!source) return;
  const int rows = source->rowCount();
  // Every source row starts as hidden. With five rows of which 1 and 3 pass, shown_ becomes {1, 3}
  // and position_ becomes {-1, 0, -1, 1, -1}.
  position_.assign(static_cast<size_t>(rows), -1);
  shown_.reserve(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    if (accepts && !accepts(r)) continue;
    position_[static_cast<size_t>(r)] = static_cast<int>(shown_.size());
    shown_.push_back(r);
  }
}

void RowFilterProxy::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                       const QList<int>& roles) {
  if (!topLeft.isValid() || !bottomRight.isValid()) return;
  // A row that changed may now pass the filter or fail it.
  for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
    const bool in = position_[static_cast<size_t>(r)] >= 0;
    // One row that crosses the filter shifts the rows after it, so everything is rebuilt, and the
    // reset makes single dataChanged signals needless.
    if (in != (!accepts || accepts(r))) {
      refilter();
      return;
    }
  }
  for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
    const int at = position_[static_cast<size_t>(r)];
    // No row crossed the filter, so position_ still holds; hidden rows have no index here and are
    // passed over.
    if (at >= 0) emit dataChanged(index(at, topLeft.column()), index(at, bottomRight.column()), roles);
  }
}

QModelIndex RowFilterProxy::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return {};
  // The index carries no pointer: its row is enough for mapToSource to look up shown_.
  return createIndex(row, column);
}

int RowFilterProxy::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int RowFilterProxy::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QModelIndex RowFilterProxy::mapToSource(const QModelIndex& proxyIndex) const {
  if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.row() >= rowCount()) return {};
  return sourceModel()->index(shown_[static_cast<size_t>(proxyIndex.row())], proxyIndex.column());
}

QModelIndex RowFilterProxy::mapFromSource(const QModelIndex& sourceIndex) const {
  // A source row beyond position_, such as one just inserted and not yet taken in by rebuild, has
  // no row here.
  if (!sourceIndex.isValid() || sourceIndex.row() >= static_cast<int>(position_.size())) return {};
  const int at = position_[static_cast<size_t>(sourceIndex.row())];
  return at < 0 ? QModelIndex() : index(at, sourceIndex.column());
}

}  // namespace zelk
