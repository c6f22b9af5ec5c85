/*
 * Holds the catalogue as tiles and shows those that match the search. tiles_ is the full list and
 * shown_ holds the positions in it that pass query_, so the two must always change together. Both
 * setItems and setQuery rebuild shown_ through filtered.
 */
#include "screens/sales/pos_catalog_model.h"

namespace zelk {

bool PosCatalogModel::passes(const Tile& tile, const QString& lowerQuery) {
  // The query must already be in lower case, as setQuery stores it; an empty one lets every tile
  // through.
  return lowerQuery.isEmpty() || tile.lowerName.contains(lowerQuery) || tile.lowerCode.contains(lowerQuery);
}

std::vector<int> PosCatalogModel::filtered() const {
  std::vector<int> out;
  out.reserve(tiles_.size());
  for (int i = 0; i < static_cast<int>(tiles_.size()); ++i)
    if (passes(tiles_[i], query_)) out.push_back(i);
  return out;
}

void PosCatalogModel::setItems(const std::vector<Item>& items) {
  std::vector<Tile> next;
  next.reserve(items.size());
  for (const Item& item : items) {
    Tile t;
    // An item without an id gets 0.
    t.id = item.id.value_or(0);
    t.name = item.name;
    // Lower-case copies are made once here, so a search does not convert each name again on every
    // key.
    t.lowerName = item.name.toLower();
    t.lowerCode = item.itemCode.value_or(QString()).toLower();
    t.price = item.salePrice;
    t.stock = item.stockQuantity;
    t.lowStock = item.lowStockThreshold;
    t.unit = item.unit;
    next.push_back(std::move(t));
  }
  if (next == tiles_) return;
  std::vector<int> nextShown;
  {
    // filtered reads tiles_, so the new tiles are swapped in for that one call and out again. The
    // view must still find the old rows when the reset begins.
    std::swap(tiles_, next);
    nextShown = filtered();
    std::swap(tiles_, next);
  }
  // In-place updates need the same visible positions and the same ids in the same order; a price
  // change qualifies, a reordered list does not.
  bool sameRows = nextShown == shown_ && next.size() == tiles_.size();
  for (size_t i = 0; sameRows && i < next.size(); ++i) sameRows = next[i].id == tiles_[i].id;
  if (sameRows) {
    std::vector<int> changed;
    // Collected before the move below empties `next`, and announced only once the new tiles are in
    // place.
    for (int row = 0; row < static_cast<int>(shown_.size()); ++row)
      if (!(tiles_[shown_[row]] == next[shown_[row]])) changed.push_back(row);
    tiles_ = std::move(next);
    for (int row : changed) emit dataChanged(index(row), index(row));
    return;
  }
  beginResetModel();
  tiles_ = std::move(next);
  shown_ = std::move(nextShown);
  endResetModel();
}

void PosCatalogModel::setQuery(const QString& query) {
  // " Tea " and "tea" give the same query, so the second causes no reset.
  const QString lower = query.trimmed().toLower();
  if (lower == query_) return;
  beginResetModel();
  query_ = lower;
  shown_ = filtered();
  endResetModel();
}

int PosCatalogModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant PosCatalogModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(shown_.size())) return {};
  const Tile& t = tiles_[shown_[index.row()]];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return t.name;
    case IdRole: return t.id;
    case PriceRole: return t.price;
    case StockRole: return t.stock;
    case UnitRole: return t.unit;
    case LowStockRole: return t.stock <= t.lowStock;
    default: return {};
  }
}

}  // namespace zelk

#include "moc_pos_catalog_model.cpp"
