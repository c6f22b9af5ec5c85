#pragma once

#include "models/item.h"
#include "screens/store/store_catalog.h"
#include "widgets/item_roles.h"

#include <QAbstractListModel>

#include <vector>

namespace zelk {

// One row of the store's catalogue, with every text it shows, so that painting reads nothing
// of the state.
struct StoreCatalogRow {
  qint64 id = -1;
  QString name;
  QString priceLine;
  QString stockBadge;
  QString stateLabel;
  bool visible = false;
  bool autoDisabled = false;
  bool outOfStock = false;
  bool lowStock = false;
  bool operator==(const StoreCatalogRow&) const = default;
};

// The rows for the positions `rows` of `items`.
std::vector<StoreCatalogRow> storeCatalogRows(const std::vector<Item>& items, const std::vector<int>& rows,
                                              const StoreStockRules& rules, const ManuallyHiddenItems& hidden);

// The catalogue rows the search and the chip let through. A new set of rows with the same ids
// in the same order changes only the rows that differ.
class StoreCatalogModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { IdRole = roles::kIdRole, StateLabelRole, StockBadgeRole, VisibleRole, AutoDisabledRole };

  explicit StoreCatalogModel(QObject* parent = nullptr);

  void setRows(std::vector<StoreCatalogRow> rows);
  const StoreCatalogRow* rowAt(int row) const;
  int rowOfId(qint64 id) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  std::vector<StoreCatalogRow> rows_;
};

}  // namespace zelk
