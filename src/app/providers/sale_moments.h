#pragma once

#include "models/document_view.h"

#include <QHash>
#include <QString>

#include <map>
#include <optional>

// When each item last left the shelf, as moments of sale counted per item id and per item name
// key: the inventory's dead-stock figures read them, and every write moves them by its lines.
namespace sale_moments {

using ById = QHash<qint64, std::map<qint64, int>>;
using ByName = QHash<QString, std::map<qint64, int>>;
// The moment of a stored date text, read once per text.
using MomentOfDate = QHash<QString, std::optional<qint64>>;

// The moment a sale's stored date names, read once per date text; none when unreadable.
std::optional<qint64> momentOf(MomentOfDate& moments, const QString& date);

// Counts every line of the sales of a full load. Gives what counting each sale in turn gives,
// without a name key and two tree insertions per line of 400,000: the keys are made once per
// distinct name and each item's moments are put in in order.
void countAll(const DocumentView& sales, MomentOfDate& moments, ById& byId, ByName& byName);

}  // namespace sale_moments
