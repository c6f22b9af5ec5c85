/*
 * Turns row maps into items and back, makes changed copies, and works out from the stored date
 * texts whether an item has expired or soon will. Expiry and creation dates stay text in the item
 * and are parsed each time they are asked for, so an unreadable date does not stop the item from
 * loading. The expiry questions all go through parsedExpiryDate and compare its result with
 * midnight of a given day.
 */
#include "models/item.h"

#include "models/date_format.h"
#include "models/map_reader.h"

using namespace map_read;

namespace {
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
// The window comes to 60 × 86,400,000 = 5,184,000,000 ms, more than 32 bits hold, so both factors
// are qint64.
constexpr qint64 kSoonDays = 60;

QDateTime midnight(const QDate& day) { return QDateTime(day, QTime(0, 0)); }
}  // namespace

// Missing and null keys take the same defaults as the header's initialisers, so change both
// together. An empty text is a value: no unit gives "Pcs", but a stored "" stays "".
Item Item::fromMap(const RowMap& map) {
  Item i;
  i.id = integer(map, "id");
  i.name = text(map, "name").value_or(QString());
  i.itemCode = text(map, "itemCode");
  i.hsnCode = text(map, "hsnCode");
  i.unit = text(map, "unit").value_or(QStringLiteral("Pcs"));
  i.secondaryUnit = text(map, "secondaryUnit");
  i.conversionRate = number(map, "conversionRate").value_or(1);
  i.salePrice = number(map, "salePrice").value_or(0);
  i.purchasePrice = number(map, "purchasePrice").value_or(0);
  i.taxRate = number(map, "taxRate").value_or(0);
  i.stockQuantity = number(map, "stockQuantity").value_or(0);
  i.lowStockThreshold = number(map, "lowStockThreshold").value_or(5);
  i.category = text(map, "category").value_or(QStringLiteral("General"));
  i.description = text(map, "description");
  i.image = text(map, "image");
  i.mrp = number(map, "mrp").value_or(0);
  i.wholesalePrice = number(map, "wholesalePrice").value_or(0);
  i.serialNumbers = text(map, "serialNumbers");
  i.batchNumber = text(map, "batchNumber");
  i.expiryDate = text(map, "expiryDate");
  i.createdAt = text(map, "createdAt");
  return i;
}

RowMap Item::toMap() const {
  RowMap m = RowMap::object();
  m["name"] = value(name);
  m["itemCode"] = value(itemCode);
  m["hsnCode"] = value(hsnCode);
  m["unit"] = value(unit);
  m["secondaryUnit"] = value(secondaryUnit);
  m["conversionRate"] = conversionRate;
  m["salePrice"] = salePrice;
  m["purchasePrice"] = purchasePrice;
  m["taxRate"] = taxRate;
  m["stockQuantity"] = stockQuantity;
  m["lowStockThreshold"] = lowStockThreshold;
  m["category"] = value(category);
  m["description"] = value(description);
  m["image"] = value(image);
  m["mrp"] = mrp;
  m["wholesalePrice"] = wholesalePrice;
  m["serialNumbers"] = value(serialNumbers);
  m["batchNumber"] = value(batchNumber);
  m["expiryDate"] = value(expiryDate);
  // Other unset fields are written as null, but these two keys are left out altogether when there
  // is nothing to write.
  if (createdAt) m["createdAt"] = value(createdAt);
  if (id) m["id"] = *id;
  return m;
}

Item Item::copyWith(const Changes& c) const {
  // Starting from a full copy carries over the fields that Changes does not list. A field added to
  // Changes has no effect until it gets its own line here.
  Item i = *this;
  i.name = keepOr(c.name, name);
  i.itemCode = c.itemCode.applyTo(itemCode);
  i.hsnCode = c.hsnCode.applyTo(hsnCode);
  i.unit = keepOr(c.unit, unit);
  i.salePrice = keepOr(c.salePrice, salePrice);
  i.purchasePrice = keepOr(c.purchasePrice, purchasePrice);
  i.taxRate = keepOr(c.taxRate, taxRate);
  i.stockQuantity = keepOr(c.stockQuantity, stockQuantity);
  i.category = keepOr(c.category, category);
  i.description = c.description.applyTo(description);
  i.image = c.image.applyTo(image);
  i.mrp = keepOr(c.mrp, mrp);
  i.batchNumber = c.batchNumber.applyTo(batchNumber);
  i.expiryDate = c.expiryDate.applyTo(expiryDate);
  return i;
}

std::optional<QDateTime> Item::parsedExpiryDate() const {
  if (!expiryDate) return std::nullopt;
  const QString trimmed = expiryDate->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return parseIsoDateTime(trimmed);
}

std::optional<QDate> Item::addedOn() const {
  if (!createdAt) return std::nullopt;
  const std::optional<QDateTime> added = parseIsoDateTime(createdAt->trimmed());
  if (!added) return std::nullopt;
  // Convert before taking the date, as the day may differ: 20:00 UTC is already 01:30 of the next
  // day at +05:30.
  return added->toLocalTime().date();
}

bool Item::isExpiredAt(const QDate& today) const {
  const auto expiry = parsedExpiryDate();
  // Strictly before midnight, so an expiry that falls on today's midnight or later in the day has
  // not passed yet.
  return expiry && *expiry < midnight(today);
}

bool Item::isExpiringSoonAt(const QDate& today) const {
  const auto expiry = parsedExpiryDate();
  if (!expiry) return false;
  const QDateTime start = midnight(today);
  if (*expiry < start) return false;
  // A window of 60 × 24 hours, not 60 calendar days, so it ends at the same instant on
  // either side of a clock change.
  return expiry->toMSecsSinceEpoch() < start.toMSecsSinceEpoch() + kSoonDays * kDayMs;
}

// An expiry 36 hours after midnight gives 1 and one 12 hours before it gives 0, so a 0 does not
// tell whether the item has expired; ask isExpiredAt for that.
std::optional<qint64> Item::daysUntilExpiryAt(const QDate& today) const {
  const auto expiry = parsedExpiryDate();
  if (!expiry) return std::nullopt;
  // Integer division truncates toward zero, as a span in whole days does.
  return (expiry->toMSecsSinceEpoch() - midnight(today).toMSecsSinceEpoch()) / kDayMs;
}

// Each of these three reads the clock anew. To judge many items against one day, take the date
// once and use the *At forms.
bool Item::isExpired() const { return isExpiredAt(QDate::currentDate()); }
bool Item::isExpiringSoon() const { return isExpiringSoonAt(QDate::currentDate()); }
std::optional<qint64> Item::daysUntilExpiry() const { return daysUntilExpiryAt(QDate::currentDate()); }
