/*
 * Reads store orders straight from their JSON objects and derives the statuses, chip filters,
 * amounts and texts shown for them. Nothing here keeps state or changes an order. Members are read
 * through numberOf and orderText, which take numbers and strings alike and come back empty for an
 * absent key, so the callers supply the defaults. The status tests compare exact upper-case text,
 * so a raw status has to pass through orderStatusOf before isOpenStatus, orderPassesChip or
 * orderTone sees it.
 */
#include "screens/store/store_orders.h"

#include "utils/money_format.h"

#include <QDateTime>
#include <QLocale>

namespace zelk {
namespace {

// Drops only a closing ".0": "2.0" becomes "2", while "1.5" and "1.05" stay whole.
QString plainNumber(double value) {
  const QString text = shortestDecimal(value);
  return text.endsWith(QLatin1String(".0")) ? text.chopped(2) : text;
}

std::optional<double> numberOf(const RowMap& map, const char* key) {
  // The presence test has to come first, because indexing a const JSON object with an absent key
  // is undefined.
  if (!map.is_object() || !map.contains(key)) return std::nullopt;
  const RowMap& value = map[key];
  if (value.is_number()) return value.get<double>();
  // A number sent as text counts too; text that readDecimal rejects yields nullopt, so the
  // caller's fallback applies.
  if (value.is_string()) return readDecimal(QString::fromStdString(value.get<std::string>()));
  return std::nullopt;
}

}  // namespace

QString orderText(const RowMap& map, const char* key) {
  if (!map.is_object() || !map.contains(key)) return {};
  const RowMap& value = map[key];
  if (value.is_null()) return {};
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  // Integers are taken before the general number case, which would match them too: passing through
  // double would lose digits of an id above 2^53.
  if (value.is_number_integer()) return QString::number(value.get<qint64>());
  if (value.is_number()) return plainNumber(value.get<double>());
  // What is left is a boolean, a list or an object, shown as its JSON text.
  return QString::fromStdString(value.dump());
}

QString orderStatusOf(const RowMap& order) {
  if (!order.is_object() || !order.contains("orderStatus") || order["orderStatus"].is_null()) return QStringLiteral("NEW");
  return orderText(order, "orderStatus").toUpper();
}

bool isCancelledStatus(const QString& status) {
  return status == QLatin1String("CANCELLED") || status == QLatin1String("CANCELED") ||
         status == QLatin1String("REJECTED");
}

// Works by exclusion, so a status unknown to this code counts as open.
bool isOpenStatus(const QString& status) {
  return status != QLatin1String("CONVERTED_TO_SALE") && status != QLatin1String("DELIVERED") &&
         !isCancelledStatus(status);
}

int openOrderCount(const RowList& orders) {
  int n = 0;
  for (const RowMap& order : orders) n += isOpenStatus(orderStatusOf(order));
  return n;
}

QString orderChipValue(OrderChip chip) {
  switch (chip) {
    case OrderChip::all: return QStringLiteral("ALL");
    case OrderChip::pending: return QStringLiteral("PENDING");
    case OrderChip::delivered: return QStringLiteral("DELIVERED");
    case OrderChip::converted: return QStringLiteral("CONVERTED");
    case OrderChip::cancelled: return QStringLiteral("CANCELLED");
  }
  return QStringLiteral("ALL");
}

bool orderPassesChip(const QString& status, OrderChip chip) {
  switch (chip) {
    // An unknown status passes here too, but passes none of the other chips.
    case OrderChip::all: return !isCancelledStatus(status);
    case OrderChip::pending:
      return status == QLatin1String("NEW") || status == QLatin1String("PREPARING") ||
             status == QLatin1String("OUT_FOR_DELIVERY");
    case OrderChip::delivered: return status == QLatin1String("DELIVERED");
    case OrderChip::converted: return status == QLatin1String("CONVERTED_TO_SALE");
    case OrderChip::cancelled: return isCancelledStatus(status);
  }
  return false;
}

// The counts overlap, since active takes in the pending, delivered and converted orders. Statuses
// NEW, DELIVERED and REJECTED give active 2, pending 1, delivered 1, converted 0 and cancelled 1.
OrderChipCounts orderChipCounts(const RowList& orders) {
  OrderChipCounts counts;
  for (const RowMap& order : orders) {
    const QString status = orderStatusOf(order);
    counts.active += orderPassesChip(status, OrderChip::all);
    counts.pending += orderPassesChip(status, OrderChip::pending);
    counts.delivered += orderPassesChip(status, OrderChip::delivered);
    counts.converted += orderPassesChip(status, OrderChip::converted);
    counts.cancelled += orderPassesChip(status, OrderChip::cancelled);
  }
  return counts;
}

// Returns indexes into `orders`, ascending and without repeats, so two results over the same list
// can be compared to see whether the visible rows changed. They go stale once the list is
// replaced.
std::vector<int> ordersOfChip(const RowList& orders, OrderChip chip) {
  std::vector<int> rows;
  for (int i = 0; i < int(orders.size()); ++i)
    if (orderPassesChip(orderStatusOf(orders[size_t(i)]), chip)) rows.push_back(i);
  return rows;
}

QString orderStatusBadgeText(const QString& status) {
  if (status == QLatin1String("PREPARING")) return QStringLiteral("Preparing");
  if (status == QLatin1String("OUT_FOR_DELIVERY")) return QStringLiteral("Out for Delivery");
  if (status == QLatin1String("DELIVERED")) return QStringLiteral("Delivered");
  if (status == QLatin1String("CONVERTED_TO_SALE")) return QStringLiteral("Invoiced");
  if (isCancelledStatus(status)) return QStringLiteral("Cancelled");
  return QStringLiteral("New Order");
}

OrderTone orderTone(const QString& status) {
  if (status == QLatin1String("DELIVERED")) return OrderTone::delivered;
  if (status == QLatin1String("CONVERTED_TO_SALE")) return OrderTone::invoiced;
  if (isCancelledStatus(status)) return OrderTone::cancelled;
  return OrderTone::open;
}

bool isOrderPaid(const RowMap& order) {
  return orderText(order, "paymentMethod") == QLatin1String("ONLINE_UPI") ||
         orderText(order, "paymentStatus") == QLatin1String("PAID");
}

bool canConvertOrder(const QString& status) { return status != QLatin1String("CONVERTED_TO_SALE"); }

// Going through orderText makes a numeric id 17 and the text "17" the same id.
QString orderIdOf(const RowMap& order) {
  const QString id = orderText(order, "id");
  return id.isEmpty() ? orderText(order, "orderNo") : id;
}

QString orderNumberOf(const RowMap& order) {
  const QString number = orderText(order, "orderNo");
  return number.isEmpty() ? QStringLiteral("ORD") : number;
}

QString orderCustomerOf(const RowMap& order) {
  const QString name = orderText(order, "customerName");
  return name.isEmpty() ? QStringLiteral("Customer") : name;
}

QString orderAmountText(double amount) { return formatRupees(amount, u"₹"); }

double orderGrandTotal(const RowMap& order) { return numberOf(order, "grandTotal").value_or(0.0); }

// A quantity of 0 is a value and is kept; only an absent or unreadable one moves on to `qty`, and
// then to 1.
double orderLineQuantity(const RowMap& line) {
  if (const std::optional<double> q = numberOf(line, "quantity")) return *q;
  return numberOf(line, "qty").value_or(1.0);
}

// A stated total wins even when it differs from the product. Without one, price 40 and quantity
// 1.5 give 60; without a price the line comes to 0.
double orderLineTotal(const RowMap& line) {
  if (const std::optional<double> total = numberOf(line, "total")) return *total;
  return numberOf(line, "price").value_or(0.0) * orderLineQuantity(line);
}

QString orderLineLabel(const RowMap& line) {
  return plainNumber(orderLineQuantity(line)) + QStringLiteral("× ") + orderText(line, "name");
}

QString formatOrderTime(const RowMap& order) {
  // The choice goes by the key's presence, not by whether its value can be read as a time.
  const char* key = order.is_object() && order.contains("createdAt") ? "createdAt" : "date";
  if (!order.is_object() || !order.contains(key)) return {};
  const QString text = orderText(order, key);
  const QDateTime when = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
  if (!when.isValid()) return text;
  // A time with a UTC mark or offset is shifted to the local zone: five and a half hours ahead of
  // UTC, 10:00Z shows as 03:30 PM. A time without either is already taken as local.
  return QLocale().toString(when.toLocalTime(), QStringLiteral("dd MMM, hh:mm AP"));
}

QString orderWhatsAppText(const RowMap& order) {
  // The four values go into one arg call, which fills all places in a single pass; with chained
  // calls a "%2" inside a customer name would be replaced as well.
  return QStringLiteral("Namaste %1! We received your order #%2 for %3. Status: %4.")
      .arg(orderCustomerOf(order), orderNumberOf(order), orderAmountText(orderGrandTotal(order)),
           orderStatusOf(order));
}

}  // namespace zelk
