/*
 * Feeds a suggestion list from typed text: row 0 offers a new item and the rows below it show
 * matching catalogue items. setQuery stores the text and the matching catalogue positions within
 * one model reset, and data reads names and prices from the catalogue through those positions. The
 * catalogue is held by reference, so it must outlive the model, and setQuery must run again after
 * it changes.
 */
#include "screens/purchases/item_suggestions_model.h"

#include "screens/purchases/purchase_editor.h"
#include "utils/money_format.h"

namespace zelk {

ItemSuggestionsModel::ItemSuggestionsModel(const std::vector<Item>& catalogue, QObject* parent)
    : QAbstractListModel(parent), catalogue_(catalogue) {
  setQuery(QString());
}

void ItemSuggestionsModel::setQuery(const QString& typed) {
  beginResetModel();
  query_ = typed;
  matches_ = purchase::itemSuggestions(catalogue_, typed);
  endResetModel();
}

int ItemSuggestionsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(matches_.size()) + 1;
}

QVariant ItemSuggestionsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (index.row() == 0) {
    if (role == Qt::DisplayRole) return QStringLiteral("⊕ ") + purchase::newItemOptionLabel(query_);
    if (role == Qt::EditRole) return query_;  // choosing the option never puts its label into the field
    if (role == CatalogueIndexRole) return -1;
    return {};
  }
  // The option takes row 0, so row 3 reads matches_[2].
  const int at = matches_[index.row() - 1];
  // Guards against a catalogue that has shrunk since the last setQuery.
  if (at >= static_cast<int>(catalogue_.size())) return {};
  const Item& item = catalogue_[at];
  switch (role) {
    case Qt::DisplayRole: {
      // Without a purchase price above 0 the sale price is shown.
      const double price = item.purchasePrice > 0 ? item.purchasePrice : item.salePrice;
      QString text = item.name;
      if (!item.category.isEmpty()) text += QStringLiteral("  ·  ") + item.category;
      return text + QStringLiteral("   ") + formatRupees(price, u"₹");
    }
    case Qt::EditRole: return item.name;
    case CatalogueIndexRole: return at;
    default: return {};
  }
}

}  // namespace zelk

#include "moc_item_suggestions_model.cpp"
