#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace zelk {

// A table over a list of records whose columns are given as functions of a record and a role.
// New rows replace the old ones: nothing happens when no cell differs, changed rows are named
// when the count stays, otherwise the model resets.
template <class T>
class RecordTableModel : public QAbstractTableModel {
 public:
  using Cell = std::function<QVariant(const T&, int role)>;
  struct Column {
    QString title;
    Cell cell;
  };

  explicit RecordTableModel(std::vector<Column> columns, QObject* parent = nullptr)
      : QAbstractTableModel(parent), columns_(std::move(columns)) {}

  void setRows(std::vector<T> rows) {
    std::vector<QStringList> texts;
    texts.reserve(rows.size());
    for (const T& row : rows) texts.push_back(textsOf(row));
    if (texts == texts_) {
      rows_ = std::move(rows);
      return;
    }
    if (texts.size() == texts_.size()) {
      rows_ = std::move(rows);
      for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == texts_[i]) continue;
        texts_[i] = texts[i];
        emit dataChanged(index(static_cast<int>(i), 0), index(static_cast<int>(i), columnCount() - 1));
      }
      return;
    }
    beginResetModel();
    rows_ = std::move(rows);
    texts_ = std::move(texts);
    endResetModel();
  }
  const std::vector<T>& rows() const { return rows_; }
  const T& at(int row) const { return rows_.at(static_cast<std::size_t>(row)); }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    return columns_[static_cast<std::size_t>(index.column())].cell(at(index.row()), role);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
    return columns_[static_cast<std::size_t>(section)].title;
  }

 protected:
  // Redraws every row (a flag that all cells read changed).
  void touchAll() {
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }

 private:
  QStringList textsOf(const T& row) const {
    QStringList texts;
    for (const Column& c : columns_) texts << c.cell(row, Qt::DisplayRole).toString();
    return texts;
  }
  std::vector<Column> columns_;
  std::vector<T> rows_;
  std::vector<QStringList> texts_;
};

}  // namespace zelk
