/*
 * Turns the state's godowns into card rows, filtered by the search text, and gives the name and
 * default mark of a row to the model's callers.
 */
#include "screens/items/godown_cards_model.h"

#include "screens/items/godown_rules.h"

namespace zelk {

std::vector<GodownCardRow> GodownCardsModel::build(const AppProvider& state, const QString& search,
                                                   const QHash<qint64, int>& moved) {
  std::vector<GodownCardRow> rows;
  for (const Godown& godown : state.godowns()) {
    if (!godown_rules::matches(godown, search)) continue;
    const qint64 id = godown.id.value_or(0);
    // Move counts are keyed by id, so a godown without one shows 0, as does an id missing from the
    // map.
    rows.push_back({id, godown.name, godown_rules::addressText(godown), godown.isDefault, id ? moved.value(id) : 0});
  }
  return rows;
}

QVariant GodownCardsModel::cell(const GodownCardRow& row, int, int role) const {
  if (role == Qt::DisplayRole) return row.name;
  if (role == kDefaultRole) return row.isDefault;
  return {};
}

}  // namespace zelk
