#pragma once

#include "models/item.h"
#include "widgets/item_roles.h"

#include <QAbstractListModel>

#include <vector>

namespace zelk {

// The counter's product tiles: the catalogue's items in the state's order, narrowed by the
// search text (name or item code containing it, case and surrounding blanks ignored).
class PosCatalogModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { IdRole = roles::kIdRole, PriceRole, StockRole, UnitRole, LowStockRole };

  struct Tile {
    qint64 id = 0;
    QString name;
    QString lowerName;
    QString lowerCode;
    double price = 0;
    double stock = 0;
    double lowStock = 0;
    QString unit;
    bool operator==(const Tile&) const = default;
  };

  using QAbstractListModel::QAbstractListModel;

  // Takes the catalogue again; rows whose item changed in place are updated, anything else resets.
  void setItems(const std::vector<Item>& items);
  void setQuery(const QString& query);
  int allCount() const { return static_cast<int>(tiles_.size()); }
  static bool passes(const Tile& tile, const QString& lowerQuery);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<int> filtered() const;

  std::vector<Tile> tiles_;
  std::vector<int> shown_;
  QString query_;
};

}  // namespace zelk
