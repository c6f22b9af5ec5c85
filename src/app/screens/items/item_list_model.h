#pragma once

#include "screens/items/item_ledger.h"
#include "screens/shared/item_catalogue.h"
#include "widgets/item_roles.h"
#include "widgets/record_table_model.h"

#include <QCache>
#include <QPixmap>

namespace zelk {

// The listed items in their order: the item (thumbnail, name over category), its stock and
// the "Item Options" mark.
class ItemListModel : public RecordTableModel<ItemRow> {
  Q_OBJECT
 public:
  enum Role { IdRole = roles::kIdRole };
  enum Column { ItemColumn, StockColumn, OptionsColumn };
  using RecordTableModel::RecordTableModel;

  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
  QVariant data(const QModelIndex& index, int role) const override;
  void setSelectedId(qint64 id);

 protected:
  bool sameRecord(const ItemRow& a, const ItemRow& b) const override { return a.id == b.id; }
  bool sameRow(const ItemRow& a, const ItemRow& b) const override { return a == b; }

 private:
  // Pictures are decoded when a row is drawn, once per picture text.
  QPixmap thumbnailOf(const ItemRow& row) const;
  QPixmap placeholderPixmap() const;

  qint64 selectedId_ = 0;
  mutable QCache<QString, QPixmap> thumbnails_{400};
  mutable QPixmap placeholder_;
};

// The selected item's ledger rows under the column header of the detail pane.
class ItemLedgerModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 7; }
  enum Role { RowIndexRole = Qt::UserRole + 1 };
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void setRows(std::vector<item_ledger::LedgerRow> rows);
  const std::vector<item_ledger::LedgerRow>& rows() const { return rows_; }

 private:
  std::vector<item_ledger::LedgerRow> rows_;
};

}  // namespace zelk
