#pragma once

#include "screens/expenses/expense_register_rows.h"

#include <QAbstractTableModel>

#include <vector>

namespace zelk {

// The register's listed expenses (already filtered and sorted), for the desktop table and the
// mobile list alike.
class ExpenseRegisterModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { Date, Voucher, Type, Category, PaidTo, Mode, Reference, Amount, Actions, ColumnCount };
  enum Role { IdRole = Qt::UserRole + 1, SortRole, RowRole };

  using QAbstractTableModel::QAbstractTableModel;

  // Nothing differs: nothing happens; same ids in the same order: dataChanged for the rows that
  // differ; otherwise a reset.
  void setRows(std::vector<ExpenseRow> rows);
  const std::vector<ExpenseRow>& rows() const { return rows_; }
  const ExpenseRow* rowAt(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::vector<ExpenseRow> rows_;
};

// The category breakdown: one row per category, largest first.
class ExpenseCategoryModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { Name, Share, Sum, ColumnCount };
  enum Role { ShareRole = Qt::UserRole + 1 };
  using QAbstractTableModel::QAbstractTableModel;
  void setCategories(std::vector<CategoryShare> categories);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  std::vector<CategoryShare> categories_;
};

}  // namespace zelk
