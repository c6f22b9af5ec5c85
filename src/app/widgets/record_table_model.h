#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace zelk {

// A table over its own copy of records, the one model of the lists that keep their rows (the
// registers of 100,000 documents stay on positions: RegisterTableModel). A new list is taken
// the way the lists follow the state: nothing differs, nothing happens; the same records in the
// same order, dataChanged for the rows that differ; otherwise a reset (the view restores its
// selection by id). Columns come as a list (a title and a cell function of a record and a
// role) or from a subclass's own data(). data() reads only the records kept here, never the
// state, whose lists have already moved on when a notice arrives.
template <class T>
class RecordTableModel : public QAbstractTableModel {
 public:
  using Cell = std::function<QVariant(const T&, int role)>;
  struct Column {
    QString title;
    Cell cell;
  };

  explicit RecordTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  explicit RecordTableModel(std::vector<Column> columns, QObject* parent = nullptr)
      : QAbstractTableModel(parent), columns_(std::move(columns)) {}

  // True when the model was reset.
  bool setRows(std::vector<T> next) {
    if (next.size() == rows_.size()) {
      bool same = true;
      for (std::size_t i = 0; i < next.size() && same; ++i) same = sameRecord(next[i], rows_[i]);
      if (same) {
        std::vector<int> changed;
        for (std::size_t i = 0; i < next.size(); ++i)
          if (!sameRow(next[i], rows_[i])) changed.push_back(static_cast<int>(i));
        rows_.swap(next);
        const int last = columnCount() - 1;
        for (int row : changed) emit dataChanged(index(row, 0), index(row, last));
        return false;
      }
    }
    beginResetModel();
    rows_ = std::move(next);
    endResetModel();
    return true;
  }
  const std::vector<T>& rows() const { return rows_; }
  const T& at(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
  // Null outside the rows.
  const T* rowAt(int row) const {
    return row >= 0 && row < static_cast<int>(rows_.size()) ? &rows_[static_cast<std::size_t>(row)] : nullptr;
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= static_cast<int>(columns_.size())) return {};
    return columns_[static_cast<std::size_t>(index.column())].cell(at(index.row()), role);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (columns_.empty()) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(columns_.size()))
      return {};
    return columns_[static_cast<std::size_t>(section)].title;
  }

 protected:
  // Whether two records are the same one; by default the one at the same position is.
  virtual bool sameRecord(const T&, const T&) const { return true; }
  // Whether a record shows as before; by default when every column's text is the same.
  virtual bool sameRow(const T& a, const T& b) const {
    for (const Column& c : columns_)
      if (c.cell(a, Qt::DisplayRole).toString() != c.cell(b, Qt::DisplayRole).toString()) return false;
    return true;
  }
  // Redraws every row (a flag that all cells read changed).
  void touchAll() {
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }

 private:
  std::vector<Column> columns_;
  std::vector<T> rows_;
};

}  // namespace zelk
