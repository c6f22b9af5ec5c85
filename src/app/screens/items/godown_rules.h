#pragma once

#include "models/godown.h"
#include "models/item.h"
#include "models/stock_transfer.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The decisions of the godowns page and its dialogs that need no window.
namespace godown_rules {

// Stock value over the items with stock above 0: purchase price when above 0, else sale price.
double totalStockValue(const std::vector<Item>& items);

// The search of the godowns tab: the trimmed text, in any letter case, within the name or the
// address; an empty text matches every godown.
bool matches(const Godown& godown, const QString& search);

// "1 Active Godown Location", "2 Active Godown Locations".
QString activeLocationsText(int count);

// The address line of a card: the address, or "No address specified" when none or blank.
QString addressText(const Godown& godown);

// The distinct items transferred into each godown (by item id; by name for records without
// one), keyed by the godown's id. Godowns hold no stock: this is what the log has moved there.
QHash<qint64, int> productsMovedIn(const std::vector<StockTransfer>& transfers);

// The message that refuses the dialog's name, none when it may be saved.
std::optional<QString> nameError(const QString& typedName);
// The record the add and edit dialogs save: the name trimmed, a blank address as none, and the
// id and creation time of `base`.
Godown fromForm(const Godown& base, const QString& name, const QString& address, bool isDefault);

// Godowns by position in the state's list.
struct TransferChoice {
  int source = 0;
  int destination = 0;
};
// The preselected godown (by id) as source, else the first; the destination the first godown
// with another id, else the last.
TransferChoice initialChoice(const std::vector<Godown>& godowns, std::optional<qint64> preselected);
// A new source; a destination equal to it moves to the first other godown.
TransferChoice withSource(const std::vector<Godown>& godowns, TransferChoice choice, int source);
// The positions the destination list offers: every godown but the source.
std::vector<int> destinations(const std::vector<Godown>& godowns, int source);

// What the quantity field holds: the trimmed text as a decimal number, 0 when it does not read.
double quantityOf(const QString& text);
// The picker's days: from 1 January 2020 to 1 January 2030, widened to hold today.
std::pair<QDate, QDate> dateRange(const QDate& today);
// The record a confirmed transfer writes; the date as dd/MM/yyyy, blank remarks as none.
StockTransfer transferOf(const Item& item, const Godown& from, const Godown& to, double quantity, const QDate& date,
                         const QString& remarks);
// "Successfully transferred 2.6 Pcs from Main to Shop": the quantity with at least one decimal.
QString doneMessage(const StockTransfer& transfer, const QString& unit);
// A log row's quantity with its fractions: "2.6 units".
QString quantityText(double quantity);
// An entry of the item list: "Rice (Stock: 12.5 Kg)".
QString itemChoiceText(const Item& item);

}  // namespace godown_rules
