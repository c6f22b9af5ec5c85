/*
 * Works out what the godowns page and its dialogs show, accept and save, as free functions that
 * keep no state. Ids are optional in godowns and items, but a transfer record holds 0 for a
 * missing one: transferOf writes that 0, and productsMovedIn reads a 0 item id as a record to
 * count by name. Transfer choices are positions in the godown list, not ids, so a choice holds
 * only for the list it was made from.
 */
#include "screens/items/godown_rules.h"

#include "models/date_format.h"
#include "services/inventory_analytics_service.h"
#include "utils/money_format.h"
#include "utils/number_field.h"

#include <QSet>

namespace godown_rules {

// A negative stock adds nothing, so it cannot pull the total down: items valued at 500 and 200
// beside a third with stock -3 give 700.
double totalStockValue(const std::vector<Item>& items) {
  double total = 0;
  for (const Item& item : items)
    if (item.stockQuantity > 0) total += InventoryAnalyticsService::stockValue(item);
  return total;
}

bool matches(const Godown& godown, const QString& search) {
  const QString query = search.trimmed();
  if (query.isEmpty()) return true;
  return godown.name.contains(query, Qt::CaseInsensitive) ||
         (godown.address && godown.address->contains(query, Qt::CaseInsensitive));
}

QString activeLocationsText(int count) {
  return QString::number(count) + QStringLiteral(" Active Godown Location") + (count == 1 ? QString() : QStringLiteral("s"));
}

QString addressText(const Godown& godown) {
  if (!godown.address || godown.address->trimmed().isEmpty()) return QStringLiteral("No address specified");
  return *godown.address;
}

// The sets drop repeats: three transfers of item 7 into godown 2 count as 1. The two passes add
// up, so one more record there without an item id makes it 2.
QHash<qint64, int> productsMovedIn(const std::vector<StockTransfer>& transfers) {
  QHash<qint64, QSet<qint64>> ids;
  QHash<qint64, QSet<QString>> names;
  for (const StockTransfer& t : transfers) {
    if (t.itemId)
      ids[t.toGodownId].insert(t.itemId);
    else
      names[t.toGodownId].insert(t.itemName);
  }
  QHash<qint64, int> counts;
  for (auto it = ids.cbegin(); it != ids.cend(); ++it) counts[it.key()] += int(it.value().size());
  for (auto it = names.cbegin(); it != names.cend(); ++it) counts[it.key()] += int(it.value().size());
  return counts;
}

std::optional<QString> nameError(const QString& typedName) {
  if (typedName.trimmed().isEmpty()) return QStringLiteral("Please enter Godown Name");
  return std::nullopt;
}

Godown fromForm(const Godown& base, const QString& name, const QString& address, bool isDefault) {
  Godown godown = base;
  godown.name = name.trimmed();
  const QString place = address.trimmed();
  godown.address = place.isEmpty() ? std::nullopt : std::optional<QString>(place);
  godown.isDefault = isDefault;
  return godown;
}

namespace {

// Falls back to the last position when no godown has another id, so a list of one gives 0. The
// list must not be empty, which both callers make sure of first.
int firstOther(const std::vector<Godown>& godowns, int source) {
  for (int i = 0; i < int(godowns.size()); ++i)
    if (godowns[i].id != godowns[source].id) return i;
  return int(godowns.size()) - 1;
}

}  // namespace

TransferChoice initialChoice(const std::vector<Godown>& godowns, std::optional<qint64> preselected) {
  TransferChoice choice;
  if (godowns.empty()) return choice;
  // An id that is not in the list leaves the source at 0, the first godown.
  if (preselected) {
    for (int i = 0; i < int(godowns.size()); ++i)
      if (godowns[i].id == preselected) choice.source = i;
  }
  choice.destination = firstOther(godowns, choice.source);
  return choice;
}

// A source out of range changes nothing. With three godowns and the choice 0 to 1, picking source
// 1 moves the destination to 0, while picking 2 leaves it at 1.
TransferChoice withSource(const std::vector<Godown>& godowns, TransferChoice choice, int source) {
  if (source < 0 || source >= int(godowns.size())) return choice;
  choice.source = source;
  if (godowns[choice.destination].id == godowns[source].id) choice.destination = firstOther(godowns, source);
  return choice;
}

std::vector<int> destinations(const std::vector<Godown>& godowns, int source) {
  std::vector<int> out;
  for (int i = 0; i < int(godowns.size()); ++i)
    if (i != source && godowns[i].id != godowns[source].id) out.push_back(i);
  return out;
}

double quantityOf(const QString& text) { return readTypedNumber(text.trimmed()).value_or(0); }

// An invalid today leaves the fixed range; 5 March 2031 moves the last day to 5 March 2031.
std::pair<QDate, QDate> dateRange(const QDate& today) {
  QDate first(2020, 1, 1);
  QDate last(2030, 1, 1);
  if (today.isValid() && today < first) first = today;
  if (today.isValid() && today > last) last = today;
  return {first, last};
}

StockTransfer transferOf(const Item& item, const Godown& from, const Godown& to, double quantity, const QDate& date,
                         const QString& remarks) {
  StockTransfer t;
  t.itemId = item.id.value_or(0);
  t.itemName = item.name;
  t.fromGodownId = from.id.value_or(0);
  t.fromGodownName = from.name;
  t.toGodownId = to.id.value_or(0);
  t.toGodownName = to.name;
  t.quantity = quantity;
  t.date = formatDayMonthYear(date);
  const QString notes = remarks.trimmed();
  if (!notes.isEmpty()) t.notes = notes;
  return t;
}

QString doneMessage(const StockTransfer& transfer, const QString& unit) {
  return QStringLiteral("Successfully transferred ") + shortestDecimal(transfer.quantity) + ' ' + unit +
         QStringLiteral(" from ") + transfer.fromGodownName + QStringLiteral(" to ") + transfer.toGodownName;
}

// The leading :: reaches the global quantityText; without it this function would call itself
// without end.
QString quantityText(double quantity) { return ::quantityText(quantity) + QStringLiteral(" units"); }

QString itemChoiceText(const Item& item) {
  return item.name + QStringLiteral(" (Stock: ") + ::quantityText(item.stockQuantity) + ' ' + item.unit + ')';
}

}  // namespace godown_rules
