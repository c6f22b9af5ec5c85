#pragma once

#include "screens/expenses/expense_register_rows.h"
#include "widgets/item_roles.h"

#include <QAbstractTableModel>
#include <QSet>

#include <vector>

namespace zelk {

// The register's listed expenses, for the desktop table and the mobile list alike: positions
// (already filtered and sorted) into a list of rows the page owns and reads once per change.
class ExpenseRegisterModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { Date, Voucher, Type, Category, PaidTo, Mode, Reference, Amount, Actions, ColumnCount };
  enum Role { IdRole = roles::kIdRole, SortRole = roles::kSortRole, RowRole };

  using QAbstractTableModel::QAbstractTableModel;

  // Lists the rows of `store` at `listed`; `store` outlives the model or the next call. The
  // same ids in the same order keep the view as it is and repaint only the rows of `edited`;
  // any other list, or `whole` (every row was read again), resets the model.
  void setListed(const std::vector<ExpenseRow>* store, std::vector<int> listed, const QSet<qint64>& edited = {},
                 bool whole = false);
  // A list of its own, for callers without a store.
  void setRows(std::vector<ExpenseRow> rows);
  // Copies of the listed rows, in order (for the exports).
  std::vector<ExpenseRow> rows() const;
  const ExpenseRow* rowAt(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::vector<ExpenseRow> own_;
  const std::vector<ExpenseRow>* store_ = &own_;
  std::vector<int> listed_;
  std::vector<qint64> listedIds_;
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
