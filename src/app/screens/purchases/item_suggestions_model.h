#pragma once

#include "models/item.h"
#include "widgets/item_roles.h"

#include <QAbstractListModel>

#include <vector>

namespace zelk {

// The suggestions under a row's item name: the new-item option first, then the catalogue
// items whose name contains the typed text, in catalogue order.
class ItemSuggestionsModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { CatalogueIndexRole = roles::kRowIndexRole };  // -1 for the new-item option
  explicit ItemSuggestionsModel(const std::vector<Item>& catalogue, QObject* parent = nullptr);

  void setQuery(const QString& typed);
  const QString& query() const { return query_; }
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const std::vector<Item>& catalogue_;
  QString query_;
  std::vector<int> matches_;
};

}  // namespace zelk
