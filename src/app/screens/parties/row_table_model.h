#pragma once

#include <QAbstractTableModel>

#include <vector>

namespace zelk {

// A table over its own copy of rows that takes a new list the way the lists follow the
// state: nothing differs, nothing happens; the same ids in the same order, dataChanged for the
// rows that differ; otherwise a reset (the view restores its selection by id).
template <class Row>
class RowTableModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  const std::vector<Row>& rows() const { return rows_; }
  const Row* rowAt(int row) const { return row >= 0 && row < int(rows_.size()) ? &rows_[row] : nullptr; }

  // True when the model was reset.
  bool setRows(std::vector<Row> next) {
    if (next.size() == rows_.size()) {
      bool sameIds = true;
      for (size_t i = 0; i < next.size() && sameIds; ++i) sameIds = idOf(next[i]) == idOf(rows_[i]);
      if (sameIds) {
        const int last = columnCount() - 1;
        for (size_t i = 0; i < next.size(); ++i) {
          if (sameRow(next[i], rows_[i])) continue;
          rows_[i] = std::move(next[i]);
          emit dataChanged(index(int(i), 0), index(int(i), last));
        }
        return false;
      }
    }
    beginResetModel();
    rows_ = std::move(next);
    endResetModel();
    return true;
  }

 protected:
  virtual qint64 idOf(const Row& row) const = 0;
  virtual bool sameRow(const Row& a, const Row& b) const = 0;

 private:
  std::vector<Row> rows_;
};

}  // namespace zelk
