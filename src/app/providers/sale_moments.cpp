#include "providers/sale_moments.h"

#include "models/date_format.h"
#include "services/inventory_analytics_service.h"

#include <QDateTime>

#include <algorithm>
#include <utility>
#include <vector>

namespace sale_moments {

namespace {

// Sorted (key, moment) pairs into the key's tree of moment counts, each put in at its end.
template <typename Key, typename Tree>
void addSorted(std::vector<std::pair<Key, qint64>>& pairs, const Tree& treeOf) {
  std::sort(pairs.begin(), pairs.end());
  for (size_t i = 0; i < pairs.size();) {
    std::map<qint64, int>& counts = treeOf(pairs[i].first);
    const Key key = pairs[i].first;
    for (; i < pairs.size() && pairs[i].first == key; ++i) ++counts.try_emplace(counts.end(), pairs[i].second, 0)->second;
  }
}

}  // namespace

std::optional<qint64> momentOf(MomentOfDate& moments, const QString& date) {
  auto cached = moments.constFind(date);
  if (cached == moments.cend()) {
    const std::optional<QDateTime> read = parseIsoDateTime(date);
    cached = moments.insert(date, read ? std::optional<qint64>(read->toMSecsSinceEpoch()) : std::nullopt);
  }
  return cached.value();
}

void countAll(const DocumentView& sales, MomentOfDate& moments, ById& byId, ByName& byName) {
  std::vector<std::pair<qint64, qint64>> ids;
  std::vector<std::pair<int, qint64>> names;
  // A line's name text to the index of its key; names that differ only in case or blanks share
  // a key.
  QHash<QString, int> keyOfName;
  QHash<QString, int> indexOfKey;
  std::vector<QString> keys;
  for (const Invoice& document : sales) {
    // Cancelled sales still count: the goods left the shelf when the bill was made.
    if (document.type != InvoiceType::sale || document.items.empty()) continue;
    const std::optional<qint64> sold = momentOf(moments, document.date);
    if (!sold) continue;
    const qint64 moment = *sold;
    for (const InvoiceItem& line : document.items) {
      if (line.itemId) ids.emplace_back(*line.itemId, moment);
      auto named = keyOfName.constFind(line.itemName);
      if (named == keyOfName.cend()) {
        const QString key = InventoryAnalyticsService::saleNameKey(line.itemName);
        auto index = indexOfKey.constFind(key);
        if (index == indexOfKey.cend()) {
          index = indexOfKey.insert(key, int(keys.size()));
          keys.push_back(key);
        }
        named = keyOfName.insert(line.itemName, *index);
      }
      names.emplace_back(*named, moment);
    }
  }
  addSorted(ids, [&byId](qint64 id) -> std::map<qint64, int>& { return byId[id]; });
  addSorted(names, [&byName, &keys](int index) -> std::map<qint64, int>& { return byName[keys[size_t(index)]]; });
}

}  // namespace sale_moments
