/*
 * Vets the amounts of an online order before a sale is made of it. The total and each line's
 * numbers go through one shared test, and the first failure ends the check with a message that
 * names the order.
 */
#include "screens/shared/online_order_checks.h"

#include <QVariantList>

#include <cmath>
#include <optional>

namespace zelk {

namespace {

std::optional<double> finiteNumber(const QVariant& value) {
  bool ok = false;
  const double v = value.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

QString onlineOrderNumber(const QVariantMap& order) {
  const QVariant number = order.value(QStringLiteral("orderNo"));
  return number.isNull() || !number.isValid() ? QStringLiteral("ORD") : number.toString();
}

QString orderConversionProblem(const QVariantMap& order) {
  const QString problem =
      QStringLiteral("Order #%1 has an amount that is not a valid number, so it cannot become a sale.")
          .arg(onlineOrderNumber(order));
  // A present value must be readable and not negative: "12abc" and "-1" are bad, "0" passes.
  const auto bad = [](const QVariantMap& map, const QString& key) {
    const QVariant v = map.value(key);
    if (!v.isValid() || v.isNull()) return false;  // absent: the editor's default
    const auto number = finiteNumber(v);
    return !number || *number < 0;
  };
  if (bad(order, QStringLiteral("grandTotal"))) return problem;
  // A missing `items` gives an empty list, so the total alone decides.
  for (const QVariant& entry : order.value(QStringLiteral("items")).toList()) {
    const QVariantMap item = entry.toMap();
    for (const char* key : {"quantity", "qty", "price", "taxRate"})
      if (bad(item, QString::fromLatin1(key))) return problem;
  }
  return {};
}

}  // namespace zelk
