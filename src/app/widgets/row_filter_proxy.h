#pragma once

#include <QAbstractProxyModel>

#include <functional>
#include <vector>

namespace zelk {

// The index over a flat model's rows that a view shows: the rows `accepts` lets through, in
// the model's order. It holds only row numbers, so a passbook of many thousand rows filters
// in one pass over them. A reset of the source resets it; changed rows that stay in or out
// pass through as dataChanged.
class RowFilterProxy : public QAbstractProxyModel {
 public:
  explicit RowFilterProxy(QObject* parent = nullptr);

  // Null lets every row through.
  std::function<bool(int sourceRow)> accepts;
  // After the filter's inputs (search text, tab) changed.
  void refilter();

  void setSourceModel(QAbstractItemModel* source) override;
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex&) const override { return {}; }
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
  QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

 private:
  void rebuild();
  void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);

  std::vector<int> shown_;     // source rows, in order
  std::vector<int> position_;  // per source row: its row here, or -1
};

}  // namespace zelk
