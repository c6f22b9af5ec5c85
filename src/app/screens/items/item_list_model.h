#pragma once

#include "screens/items/item_catalogue.h"
#include "screens/items/item_ledger.h"
#include "screens/parties/row_table_model.h"

namespace zelk {

// The listed items in their order, two columns: the item (name over category) and its stock.
class ItemListModel : public RowTableModel<ItemRow> {
  Q_OBJECT
 public:
  enum Role { IdRole = Qt::UserRole + 1 };
  using RowTableModel::RowTableModel;

  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
  QVariant data(const QModelIndex& index, int role) const override;
  void setSelectedId(qint64 id);

 protected:
  qint64 idOf(const ItemRow& row) const override { return row.id; }
  bool sameRow(const ItemRow& a, const ItemRow& b) const override { return a == b; }

 private:
  qint64 selectedId_ = 0;
};

// The selected item's ledger rows under the column header of the detail pane.
class ItemLedgerModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 7; }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void setRows(std::vector<item_ledger::LedgerRow> rows);
  const std::vector<item_ledger::LedgerRow>& rows() const { return rows_; }

 private:
  std::vector<item_ledger::LedgerRow> rows_;
};

}  // namespace zelk
